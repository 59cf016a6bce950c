#include "progress/ProgressNotices.h"

bool ProgressNotices::report(Kind kind, const QString& text)
{
    const unsigned bit = 1u << static_cast<unsigned>(kind);
    if (m_said & bit)
        return false;
    m_said |= bit;
    m_texts << text;
    emit reported(text);
    return true;
}
