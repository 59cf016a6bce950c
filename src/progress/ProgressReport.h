#pragma once

#include "progress/ExamRecord.h"
#include "questionbank/ExamFacts.h"
#include "questionbank/Question.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class BankContents;

// What "Η πρόοδός μου" shows, read from the progress store as plain values:
// no widget, so that the window only lays them out and the figures are
// tested without one. Every query runs on the store's keys and indexes
// (made by the store's schema, StoreSchema.h), so that a store of a thousand exams reads in a few
// milliseconds.

// The report's queries, which count by the rule of AnswerOutcome.h.
// Each question version's answers shown, over every exam, read from the
// covering index answers_by_question_figures in question order, so that
// neither a join nor a sort is needed for the hundred thousand answers of a
// thousand exams...
QString reportFiguresSql();
// ...from which the few exams broken off with Escape are taken away, found
// by their keys.
QString reportBrokenOffFiguresSql();
inline constexpr char kReportVersionsSql[] = "SELECT id, bank_id, chapter, hash FROM questions";

inline constexpr char kReportExamsSql[] =
    "SELECT id, started, exam_type, question_count, correct, percentage, passed,"
    " clock_seconds, ended_by FROM exams ORDER BY started, id";

// Answered right and shown per exam and chapter, for the exams listed in
// ids ("1,2,3").
QString reportChaptersSql(const QString& ids);

// One finished exam.
struct ReportExam
{
    qint64 id = 0;
    QDateTime started; // local time
    int examType = 0;  // 1 to 4
    int questionCount = 0;
    int correct = 0;
    int percentage = 0;
    bool passed = false;
    int clockSeconds = 0;
    ExamEnd endedBy = ExamEnd::Escape;

    // Ended by the clock or the last confirmation: a whole exam, whose
    // percentage says how the candidate stands. One broken off with Escape
    // is shown apart, so that it does not read as a failure.
    bool completed() const { return endedBy != ExamEnd::Escape; }
    // Counted from the clock's limit.
    int secondsLeft() const { return qMax(0, kExamClockLimit - clockSeconds); }
};

// A chapter's share answered right of those shown, over the last completed exams.
struct ChapterShare
{
    int chapter = 0;
    int shown = 0;
    int right = 0;
    double percent = 0;
    // Percentage points of the newer half of those exams over the older
    // half; empty with fewer than two exams holding the chapter.
    std::optional<double> trend;
};

// One question version in completed exams: how often it was shown, and
// answered wrong.
struct QuestionFigures
{
    qint64 versionId = 0; // questions.id
    int bankId = 0;
    int chapter = 0;
    int shown = 0;
    int wrong = 0;
    int seconds = 0; // on screen, in total
    double secondsEach() const { return shown ? double(seconds) / shown : 0; }
};

// A chapter's seconds per question shown in completed exams.
struct ChapterPace
{
    int chapter = 0;
    int shown = 0;
    int seconds = 0;
    double secondsEach() const { return shown ? double(seconds) / shown : 0; }
};

// How many of a chapter's questions the candidate has been shown in any
// exam. bankSize is 0 when the bank could not be read.
struct ChapterSeen
{
    int chapter = 0;
    int seen = 0;
    int bankSize = 0;
};

struct ProgressReport
{
    // PRAGMA user_version of the store; 0 when there was nothing to read.
    int formatVersion = 0;
    // Greek, empty when the store was read.
    QString problem;

    std::vector<ReportExam> exams; // oldest first
    // The completed exams the chapters' shares are taken over (at most recentExamCount).
    int recentExams = 0;
    std::vector<ChapterShare> chapters;     // by chapter
    std::vector<QuestionFigures> mostWrong; // most often wrong first
    std::vector<QuestionFigures> slowest;   // most seconds each first
    std::vector<ChapterPace> pace;          // by chapter
    std::vector<ChapterSeen> seen;          // by chapter
    // Questions seen whose version is no longer in the bank (a changed bank).
    int seenChanged = 0;

    static constexpr int kRecentExamCount = 10;
    static constexpr int kListLength = 20;

    bool hasExams() const { return !exams.empty(); }
    int completedCount() const;
};

// Reads the report from an open store. bank is the whole question bank, for
// the questions seen out of how many and for telling a changed question; null
// when it cannot be read. A store that fails a query gives an empty report
// with the problem in Greek.
ProgressReport readProgressReport(const QSqlDatabase& db, const BankContents* bank);
// The same with the bank given as its questions, each hashed here.
ProgressReport readProgressReport(const QSqlDatabase& db, const std::vector<Question>* bank);

// A question version as the store keeps it, with the candidate's last marked answer.
struct StoredQuestion
{
    qint64 versionId = 0;
    Question question;
    int lastMarked = 0;         // in the newest exam that held it; 0 none
    bool changedInBank = false; // the bank now holds another version, or none
};

// The stored text, answers and key of a question version; empty when the
// store does not hold it or cannot be read.
std::optional<StoredQuestion> readStoredQuestion(const QSqlDatabase& db, qint64 versionId,
                                                 const BankContents* bank);
std::optional<StoredQuestion> readStoredQuestion(const QSqlDatabase& db, qint64 versionId,
                                                 const std::vector<Question>* bank);

