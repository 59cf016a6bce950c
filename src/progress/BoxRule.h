#pragma once

#include <algorithm>

// The repetition rule the store writes by (study/Repetition.h has the due
// dates). A question is in box 0 until it is first answered; a wrong answer
// puts it in box 1, a right one moves it up one box, up to kMaxBox.
namespace repetition {

inline constexpr int kMaxBox = 5;

// The box after an answer; an unanswered question moves nothing, so there
// is no call for it.
inline int nextBox(int box, bool right)
{
    return right ? std::clamp(box + 1, 1, kMaxBox) : 1;
}

} // namespace repetition
