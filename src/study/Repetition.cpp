/*
 * Adds a box's waiting days to the local date of the last answer and compares the sum with the
 * local date of now.
 */
#include "study/Repetition.h"

#include <algorithm>

namespace repetition {

int intervalDays(int box)
{
    static constexpr int kDays[kMaxBox + 1] = {0, 0, 1, 3, 7, 14};
    // Boxes beyond the table take its nearest end, so a box above kMaxBox waits 14 days.
    return kDays[std::clamp(box, 0, kMaxBox)];
}

QDate dueDate(int box, const QDateTime& lastAnswered, const QTimeZone& zone)
{
    if (box < 1 || !lastAnswered.isValid())
        return {};
    return lastAnswered.toTimeZone(zone).date().addDays(intervalDays(box));
}

bool isDue(int box, const QDateTime& lastAnswered, const QDateTime& now, const QTimeZone& zone)
{
    const QDate due = dueDate(box, lastAnswered, zone);
    return due.isValid() && now.toTimeZone(zone).date() >= due;
}

} // namespace repetition
