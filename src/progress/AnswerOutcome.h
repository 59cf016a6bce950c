#pragma once

// What became of one question of an exam or a practice round, for every
// study figure: the progress window, practice's filters, the search's counts.
//
// The exam's own scoring differs on purpose: on the result sheet and in the
// verdict a question is right when marked = correct, so an unanswered one
// whose bank marks no key is right there, and every other unanswered one is
// wrong. A candidate studying their mistakes needs the answers they gave,
// so here only a marked answer is right or wrong, and a question the clock
// never reached counts nowhere.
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

// The same rule for the queries, over the columns times_shown, marked and
// correct of a row of answers or practice_answers (which has no
// times_shown: it holds shown questions only). Queries over answers keep to
// the rows shown, which is all a question not reached counts in.
inline constexpr char kShownSql[] = "times_shown > 0";
inline constexpr char kAnsweredRightSql[] = "(marked <> 0 AND marked = correct)";
inline constexpr char kAnsweredWrongSql[] = "(marked <> 0 AND marked <> correct)";

// Exams broken off with Escape: left out of right, wrong and the pacing,
// yet their questions count as seen, and as answered where one was marked.
inline constexpr char kBrokenOffExamsSql[] = "SELECT id FROM exams WHERE ended_by = 'escape'";
