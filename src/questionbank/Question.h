#pragma once

#include "questionbank/PicturePath.h"

#include <QString>

#include <array>

// One question of the bank: what every shape of it (the exam's slot, the
// store's records, the study windows) starts from.
struct Question
{
    int id = 0; // the bank's EROTISIAA
    int chapter = 0;
    QString text;
    QString picture = QString::fromUtf16(kNoPicture);
    std::array<QString, 4> answers; // answers 1 to 4; an absent one is empty
    int key = 0;                    // correct answer 1 to 4, 0 when the bank marks none
};

// The bank's SOSTO of the correct answer (any other value: a wrong one).
inline constexpr int kCorrectAnswerMark = -1;
