#pragma once

#include "progress/BoxRule.h"

#include <QDateTime>
#include <QTimeZone>

// The due dates of the repetition boxes; the rule that moves a box is the
// store's (progress/BoxRule.h). A question is due again once its box's
// interval has passed, counted in calendar days of the candidate's time zone,
// so that a question answered late in the evening is due the next morning
// and not at the same hour.
namespace repetition {

// Days a question of box 1 to kMaxBox waits: 0, 1, 3, 7, 14. Box 0 has none.
int intervalDays(int box);

// The local date from which a question answered at lastAnswered is due;
// invalid for box 0 (never answered questions are not repeated, they are new).
QDate dueDate(int box, const QDateTime& lastAnswered, const QTimeZone& zone);

bool isDue(int box, const QDateTime& lastAnswered, const QDateTime& now, const QTimeZone& zone);

} // namespace repetition
