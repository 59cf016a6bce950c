#pragma once

#include "questionbank/Question.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>

// The questions answered wrong, in exams and practice, by the rule of
// AnswerOutcome.h (an exam broken off with Escape counts in neither right nor
// wrong), read from the store without writing to it.

// One question (by bank id) with the version and the answer of its last
// wrong answer.
struct StoredMistake
{
    Question question;   // as stored with the version answered wrong last
    QString hash;        // that version
    int marked = 0;      // the answer marked that last time
    QDateTime lastWrong; // UTC
    int wrongCount = 0;  // over every version of the question
};

enum class MistakeOrder
{
    Newest,    // the last wrong answer first
    MostWrong, // most often wrong first, then the newest
};

// Each question once; ties go by bank id. Empty when the store holds none or
// is not open; throws AppError in Greek when its tables cannot be read, so
// that a store in trouble does not read as one without mistakes.
QList<StoredMistake> readMistakes(const QSqlDatabase& db, MistakeOrder order);
