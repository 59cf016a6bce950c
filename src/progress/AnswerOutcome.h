#pragma once

// The study figures' rule of right and wrong (answerOutcome) is in
// questionbank/ExamFacts.h, beside the exam's.
#include "questionbank/ExamFacts.h"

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
