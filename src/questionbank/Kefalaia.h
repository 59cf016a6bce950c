#pragma once

#include <QString>

// The four chapters of the question bank: titles indexed 1 to 4 by KEFALAIO, and
// the question-id range of each, inclusive below and exclusive above.
struct Kefalaio
{
    int number;
    const char16_t* title;
    int rangeFrom;
    int rangeTo;
};

inline constexpr int kKefalaiaCount = 4;
inline constexpr Kefalaio Kefalaia[kKefalaiaCount + 1] = {
    {0, u"", 0, 0},
    {1, u"Α` Τεχνικά Θέματα", 1, 566},
    {2, u"Β` Λειτ. Κανόνες & Διαδικασίες", 566, 694},
    {3, u"Γ` Νομικό Πλαίσιο", 694, 761},
    {4, u"Δ` Πρακτικά Θέματα", 761, 840},
};

// Title of chapter k, or an empty text when k lies outside 1 to 4.
inline QString kefalaioTitle(int k)
{
    if (k < 1 || k > kKefalaiaCount)
        return {};
    return QString::fromUtf16(Kefalaia[k].title);
}

// Chapter whose id range holds id, or 0.
inline int kefalaioOfId(int id)
{
    for (int k = 1; k <= kKefalaiaCount; ++k) {
        if (id >= Kefalaia[k].rangeFrom && id < Kefalaia[k].rangeTo)
            return k;
    }
    return 0;
}
