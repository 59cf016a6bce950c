#pragma once

#include "exam/ExamSession.h"
#include "study/PracticeChoice.h"
#include "widgets/Dialog.h"

#include <QTimer>

#include <functional>
#include <memory>

class Study;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QuestionView;

// Practice: the candidate chooses questions (an exam type's set or the whole
// bank, chapters, which of them, how many), then answers them one at a time
// on an ExamSession with the practice rules, each answer judged at once and
// kept in the progress store, then sees right and wrong per chapter.
class TfrmPractice : public TDialog
{
    Q_OBJECT

public:
    explicit TfrmPractice(Study& study, QWidget* parent = nullptr);
    ~TfrmPractice() override;

    enum Page
    {
        ChooserPage,
        RoundPage,
        SummaryPage
    };

    // The chooser.
    QComboBox* cmbSource = nullptr;
    QListWidget* lstChapters = nullptr;
    QComboBox* cmbFilter = nullptr;
    QComboBox* cmbCount = nullptr;
    QPushButton* btnStart = nullptr;
    QLabel* lblChoice = nullptr;
    // The round.
    QLabel* lblRound = nullptr;
    QuestionView* View = nullptr;
    QPushButton* btnConfirm = nullptr;
    QPushButton* btnNext = nullptr;
    QCheckBox* chkBookmark = nullptr;
    // The end of the round.
    QLabel* lblSummary = nullptr;
    QTableWidget* tblSummary = nullptr;
    QPushButton* btnAgainWrong = nullptr;
    QPushButton* btnNewChoice = nullptr;
    QTimer Timer1;

    ExamSession Session{SessionRules::practice()};

    // The next showing starts a round on exactly these questions, in this
    // order, instead of the chooser (as "Εξάσκηση στα λάθη" does).
    void startOn(const QList<int>& ids) { m_startOn = ids; }

    Page page() const;
    bool verdictShown() const { return m_verdictShown; }

    // Where "now" and the local calendar come from; tests fix them.
    using Now = std::function<QDateTime()>;
    void setClock(Now now, const QTimeZone& zone);

public slots:
    void FormShow();
    void sourceChanged();
    void btnStartClick();
    void answerClick(int k);
    void btnConfirmClick();
    void btnNextClick();
    void chkBookmarkClick(bool on);
    void btnAgainWrongClick();
    void btnNewChoiceClick();
    void Timer1Timer();

protected:
    // Escape: the end of a running round (its answers are kept), else the window closes.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setPage(Page p);
    void startRound(const QList<int>& ids);
    void showQuestion();
    void showStep(ExamStep step);
    void showSummary();
    PracticeChoice choice() const;
    std::vector<const Question*> pool();
    QDateTime now() const;

    Study& m_studyModel;
    std::shared_ptr<const BankContents> m_bank;
    QHash<int, QuestionStudy> m_study;
    bool m_verdictShown = false;
    QList<int> m_startOn;
    Now m_now;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    std::mt19937 m_random{std::random_device{}()};
};

extern TfrmPractice* frmPractice;
