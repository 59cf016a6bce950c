#include "progress/ExamRecord.h"

QString endName(ExamRecord::End end)
{
    switch (end) {
    case ExamRecord::End::Clock:
        return QStringLiteral("clock");
    case ExamRecord::End::LastConfirmation:
        return QStringLiteral("last_confirmation");
    case ExamRecord::End::Escape:
        break;
    }
    return QStringLiteral("escape");
}
