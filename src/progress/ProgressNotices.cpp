/*
 * Remembers in a bitmask which kinds were said, so report() keeps and emits a text only while its
 * kind's bit is clear.
 */
#include "progress/ProgressNotices.h"

namespace {

unsigned bitOf(ProgressNotices::Kind kind)
{
    return 1u << static_cast<unsigned>(kind);
}

} // namespace

void ProgressNotices::markSaid(Kind kind)
{
    m_said |= bitOf(kind);
}

bool ProgressNotices::report(Kind kind, const QString& text)
{
    const unsigned bit = bitOf(kind);
    if (m_said & bit)
        return false;
    m_said |= bit;
    m_texts << text;
    emit reported(text);
    return true;
}
