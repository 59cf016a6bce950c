#pragma once

#include <QColor>

// The box of the marked answer and of the correct one, in the exam, the
// review and the study windows.
inline const QColor kMarkedAnswerColour{255, 255, 128}; // BGR 0x80FFFF
inline const QColor kCorrectAnswerColour{0, 128, 0};
