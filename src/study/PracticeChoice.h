#pragma once

#include "exam/Erotiseis.h"
#include "questionbank/BankCatalogue.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTimeZone>

#include <array>
#include <random>

class ExamSession;

// What the store knows of the bank's present version of a question.
struct QuestionStudy
{
    int box = 0;
    QDateTime lastAnswered; // UTC; invalid when never answered
    int right = 0;          // answers, exams and practice together
    int wrong = 0;
    bool bookmarked = false;
    int brokenOff = 0; // answers in exams broken off with Escape, in neither count

    bool answered() const { return right + wrong + brokenOff > 0 || box > 0; }
};

enum class PracticeFilter
{
    All,
    NeverAnswered,
    AnsweredWrong, // answered wrong at least once
    Bookmarked,
    Due, // due for repetition
};

// The candidate's choice of questions for a round.
struct PracticeChoice
{
    int examType = 0;   // 1 to 4: that exam type's set; 0: the whole bank
    QSet<int> chapters; // chapters 1 to 4 to take questions from
    PracticeFilter filter = PracticeFilter::All;
    int count = 10; // 10, 20, 50, or 0 for all
};

// A round is one session, whose slot table holds at most this many questions.
inline constexpr int kPracticeRoundCapacity = TErotiseis::kCapacity;

// The questions of an exam type's set (EROTISEISN's flag column of the type),
// read by the catalogue once.
const QSet<int>& examTypeSet(BankCatalogue& bank, int examType);

// The bank's questions in the set (all of them when set is null).
std::vector<const Question*> practicePool(const std::vector<Question>& bank, const QSet<int>* set);

// Questions of each chapter 1 to 4 in the pool; element 0 counts those of no chapter.
std::array<int, 5> chapterCounts(const std::vector<const Question*>& pool);

// The ids of the round: the pool's questions of the chosen chapters that pass
// the filter, in random order, as many as chosen and at most one session's
// slots. Empty when nothing fits the choice.
QList<int> choosePractice(const std::vector<const Question*>& pool,
                          const QHash<int, QuestionStudy>& study, const PracticeChoice& choice,
                          const QDateTime& now, const QTimeZone& zone, std::mt19937& random);

// Loads the questions into the session's slots in the given order and starts
// the round on the first.
void startPracticeRound(ExamSession& session, const std::vector<const Question*>& questions);

// Right and wrong answers of a round per chapter 1 to 4 (element 0: no
// chapter); questions not confirmed count in neither.
struct ChapterTally
{
    int right = 0;
    int wrong = 0;
};
std::array<ChapterTally, 5> roundTally(const ExamSession& session);

// The ids answered wrong in the round, in slot order.
QList<int> wrongInRound(const ExamSession& session);
