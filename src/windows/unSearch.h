#pragma once

#include "study/PracticeChoice.h"
#include "study/SearchText.h"
#include "widgets/Dialog.h"

#include <memory>

class Study;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QuestionView;

// Finds questions by id or by words of the question or its answers, without
// regard to accents and letter case, as the user types; shows the one
// chosen with its key, explanation, how often it was answered right and
// wrong, and its bookmark.
class TfrmSearch : public TDialog
{
    Q_OBJECT

public:
    explicit TfrmSearch(Study& study, QWidget* parent = nullptr);
    ~TfrmSearch() override;

    QLineEdit* edtSearch = nullptr;
    QLabel* lblFound = nullptr;
    QListWidget* lstResults = nullptr;
    QuestionView* View = nullptr;
    QLabel* lblAnswered = nullptr;
    QCheckBox* chkBookmark = nullptr;

    // Ids of the questions the list shows, in its order.
    const QList<int>& found() const { return m_found; }

public slots:
    void FormShow();
    void edtSearchChange();
    void showResult();
    void chkBookmarkClick(bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Study& m_studyModel;
    std::shared_ptr<const BankContents> m_bank;
    QHash<int, QuestionStudy> m_study;
    QList<int> m_found;
};

extern TfrmSearch* frmSearch;
