#pragma once

// The facts of the exam that the exam, the store and the study windows share.

// The exam clock's limit in seconds.
inline constexpr int kExamClockLimit = 7200;

// The pass line of the verdict: a rounded percentage of this or more passes.
inline constexpr int kPassPercentage = 80;

// How a round ended.
enum class ExamEnd
{
    NotEnded,
    Clock,            // the clock reached its limit
    LastConfirmation, // no unconfirmed question was left
    Escape,           // broken off by the candidate
};

// The two rules of right and wrong, which differ on purpose.
//
// The exam's, by which the result sheet and the verdict count: right when the
// marked answer is the key, so an unanswered question whose bank marks no key
// is right, and every other unanswered one is wrong.
//
// The study figures' (the progress window, practice's filters and tally, the
// search's counts, the repetition boxes): a candidate studying their mistakes
// needs the answers they gave, so only a marked answer is right or wrong, and
// a question the clock never reached counts nowhere.
constexpr bool rightInExam(int marked, int key)
{
    return marked == key;
}

// What became of one question of an exam or a practice round by the study
// figures' rule.
enum class AnswerOutcome
{
    NotReached, // never on screen
    Unanswered, // shown, nothing marked
    Right,      // an answer marked, and it is the key
    Wrong,      // an answer marked, and it is not the key
};

// timesShown of a practice answer is 1: it is always shown and marked.
constexpr AnswerOutcome answerOutcome(int timesShown, int marked, int key)
{
    if (timesShown <= 0)
        return AnswerOutcome::NotReached;
    if (marked == 0)
        return AnswerOutcome::Unanswered;
    return marked == key ? AnswerOutcome::Right : AnswerOutcome::Wrong;
}

// A question shown and answered right by the study figures' rule.
constexpr bool rightInStudy(int marked, int key)
{
    return answerOutcome(1, marked, key) == AnswerOutcome::Right;
}
