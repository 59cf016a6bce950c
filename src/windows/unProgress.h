#pragma once

#include "progress/ProgressReport.h"
#include "progress/StudyRecords.h"
#include "widgets/Dialog.h"

#include <QSqlDatabase>

#include <memory>
#include <vector>

class BankContents;
class ProgressStore;
class Study;
class QLabel;
class QTabWidget;
class QTableView;
class TChart;
class TImage;

// "Η πρόοδός μου": how the candidate stands, per chapter and over time, and
// how they spend the clock. It lays out a ProgressReport: each topic is a tab
// with its chart and a table of the same numbers for screen readers; a
// later topic is one more tab (addSection()).
class TfrmProgress : public TDialog
{
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    // Reads the store and shows what it holds, with the whole bank for its
    // sizes and changed questions (none when the bank cannot be read: only
    // the sizes are left out). A store that cannot be read, or none yet,
    // leaves the window empty with a sentence that says why.
    void load(Study& study);
    void load(ProgressStore& store, std::shared_ptr<const BankContents> bank);
    void load(ProgressStore& store, std::vector<Question> bank);
    // Shows a report read elsewhere; db and bank serve the details of a
    // question chosen in the list of mistakes.
    void showReport(ProgressReport report, const QSqlDatabase& db,
                    std::shared_ptr<const BankContents> bank);
    void showReport(ProgressReport report, const QSqlDatabase& db,
                    std::vector<Question> bank = {});

    const ProgressReport& report() const { return m_report; }

    // Practice answers per chapter, apart from the exams (load() reads them).
    void showPractice(const QList<PracticeChapterRow>& chapters);

    // A tab of its own for one more topic; returns its page.
    QWidget* addSection(const QString& title, const QString& accessibleName);

    // The text above the tabs: the empty window's sentence, or what was wrong with the store.
    QLabel* notice = nullptr;
    QTabWidget* sections = nullptr;

    TChart* examChart = nullptr;
    QTableView* examTable = nullptr;
    TChart* chapterChart = nullptr;
    QTableView* chapterTable = nullptr;
    QTableView* mistakesTable = nullptr;
    QLabel* mistakeText = nullptr;
    TImage* mistakePicture = nullptr;
    QLabel* mistakeAnswers = nullptr;
    TChart* paceChart = nullptr;
    QTableView* paceTable = nullptr;
    QTableView* slowestTable = nullptr;
    TChart* timeLeftChart = nullptr;
    QTableView* timeLeftTable = nullptr;
    TChart* seenChart = nullptr;
    QTableView* seenTable = nullptr;
    TChart* practiceChart = nullptr;
    QTableView* practiceTable = nullptr;

    // The sentence shown before the first exam.
    static QString emptySentence();
    // "Εισαγωγικό", "Κατηγορία 1", ...
    static QString examTypeName(int type);
    // The text of a table's cell, as a screen reader gets it.
    static QString cellText(const QTableView* table, int row, int column);

public slots:
    void showMistake();

private:
    void fillExams();
    void fillChapters();
    void fillMistakes();
    void fillPace();
    void fillSeen();

    ProgressReport m_report;
    QSqlDatabase m_db;
    std::shared_ptr<const BankContents> m_bank;
};
