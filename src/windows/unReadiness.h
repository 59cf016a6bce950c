#pragma once

#include "exam/PaperComposition.h"
#include "study/PracticeChoice.h"
#include "study/ReadinessInputs.h"
#include "widgets/Dialog.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <array>
#include <functional>
#include <vector>

class BankCatalogue;
class ProgressStore;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TChart;
class Tdm;

// What the window reads; it reads nothing else.
struct ReadinessSources
{
    ProgressStore& store;
    BankCatalogue& catalogue;
};

// "Ετοιμότητα": how likely a pass of each exam type is today, what raises it
// most, what is due today, and how the figure went over the last 90 days.
// The figures are the study layer's (study/Readiness.h); below
// readiness::kMinimumAnswers answers to a type's set none is given.
class TfrmReadiness : public TDialog
{
    Q_OBJECT

public:
    explicit TfrmReadiness(ReadinessSources sources, QWidget* parent = nullptr);

    // Runs a practice round on exactly these ids and returns when it ends;
    // the window then reads its figures again.
    using Practise = std::function<void(const QList<int>&)>;
    void setPractise(Practise practise) { m_practise = std::move(practise); }

    // Where "now" and the local calendar come from; tests fix them.
    using Now = std::function<QDateTime()>;
    void setClock(Now now, const QTimeZone& zone);

    // Reads the bank and the store and shows the figures; the chart of the
    // last 90 days follows after the next paint.
    void load();
    bool historyShown() const { return !m_historyPending; }

    // The ids each button practises, in the round's order.
    const QList<int>& gainIds() const { return m_gainIds; }
    const QList<int>& dueIds() const { return m_dueIds; }
    const QList<int>& newIds() const { return m_newIds; }
    int chosenType() const;

    static constexpr int kGainQuestions = 20;
    static constexpr int kHistoryDays = 90;

    QLabel* notice = nullptr; // instead of figures, or a note above them
    QTableWidget* typesTable = nullptr;
    QComboBox* cmbType = nullptr;
    QTabWidget* sections = nullptr;
    QLabel* lblGains = nullptr;
    QTableWidget* chapterTable = nullptr;
    QTableWidget* gainTable = nullptr;
    QPushButton* btnPractiseGains = nullptr;
    QLabel* lblDue = nullptr;
    QPushButton* btnPractiseDue = nullptr;
    QLabel* lblNew = nullptr;
    QPushButton* btnPractiseNew = nullptr;
    TChart* historyChart = nullptr;
    QTableWidget* historyTable = nullptr;

    // The sentence shown before any answer.
    static QString emptySentence();

public slots:
    void typeChanged();
    void btnPractiseGainsClick();
    void btnPractiseDueClick();
    void btnPractiseNewClick();

protected:
    bool event(QEvent* event) override;

private:
    void fillTypes();
    void fillToday();
    void fillHistory();
    void practise(const QList<int>& ids);
    bool figureGiven(const readiness::TypeReadiness& type) const;
    QDateTime now() const;

    ReadinessSources m_sources;
    Practise m_practise;
    Now m_now;
    QTimeZone m_zone = QTimeZone::systemTimeZone();

    QString m_problem; // bank or store unreadable: no figures at all
    std::shared_ptr<const BankContents> m_contents;
    std::array<std::vector<int>, kExamTypeCount + 1> m_sets;
    AnswerEvents m_events;
    QHash<int, QuestionStudy> m_study; // boxes and counts, from m_events
    readiness::Knowledge m_knowledge;
    std::array<readiness::TypeReadiness, kExamTypeCount + 1> m_types;
    QList<int> m_gainIds;
    QList<int> m_dueIds;
    QList<int> m_newIds;
    bool m_historyPending = false;
    bool m_typeChosen = false; // the first type with a figure, once; then the candidate's
};
