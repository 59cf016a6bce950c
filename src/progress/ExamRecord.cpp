/*
 * Names an exam's end for the store; any value but Clock and LastConfirmation gives "escape".
 */
#include "progress/ExamRecord.h"

QString endName(ExamEnd end)
{
    switch (end) {
    case ExamEnd::Clock:
        return QStringLiteral("clock");
    case ExamEnd::LastConfirmation:
        return QStringLiteral("last_confirmation");
    case ExamEnd::NotEnded:
    case ExamEnd::Escape:
        break;
    }
    return QStringLiteral("escape");
}
