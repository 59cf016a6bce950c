#pragma once

#include "questionbank/Kefalaia.h"

// The four exam types and the composition of their papers: consecutive blocks
// of positions, each drawn from one chapter's question-id range.
enum ExamTypeCode
{
    Entry = 1,
    Kat1 = 2,
    EntryApal = 3,
    Kat1Apal = 4
};

// A block draws from its chapter's id range in the chapter table.
struct PaperBlock
{
    int lastPosition; // positions run from the previous block's last + 1 to this
    int kefalaio;

    constexpr int rangeFrom() const { return Kefalaia[kefalaio].rangeFrom; } // inclusive
    constexpr int rangeTo() const { return Kefalaia[kefalaio].rangeTo; }     // exclusive
    constexpr bool holds(qint64 id) const { return id >= rangeFrom() && id < rangeTo(); }
};

struct ExamTypeInfo
{
    int code;
    const char* name;
    const char* setColumn;
    const char16_t* statement;
    int erotiseisCount;
    int blockCount;
    PaperBlock blocks[4];
    const char16_t* title;      // in full, as practice lists the sources
    const char16_t* shortTitle; // in the progress window's tables and charts
};

inline constexpr int kExamTypeCount = 4;

inline constexpr ExamTypeInfo ExamTypes[kExamTypeCount + 1] = {
    {0, "", "", u"", 0, 0, {}, u"", u""},
    {Entry,
     "Entry",
     "ENTRY",
     u"SELECT * FROM EROTISEISN WHERE ENTRY=1;",
     100,
     4,
     {{20, 1}, {40, 2}, {60, 3}, {100, 4}},
     u"Κατηγορία εισαγωγικού επιπέδου",
     u"Εισαγωγικό"},
    {Kat1,
     "Kat1",
     "KAT1",
     u"SELECT * FROM EROTISEISN WHERE KAT1=1;",
     100,
     3,
     {{50, 1}, {80, 2}, {100, 3}},
     u"Κατηγορία 1",
     u"Κατηγορία 1"},
    {EntryApal,
     "EntryApal",
     "ENTRY_A",
     u"SELECT * FROM EROTISEISN WHERE ENTRY_A=1;",
     80,
     3,
     {{20, 2}, {40, 3}, {80, 4}},
     u"Κατηγορία εισαγωγικού επιπέδου με απαλλαγή από το κεφ. Α`",
     u"Εισαγωγικό χωρίς Α`"},
    {Kat1Apal,
     "Kat1Apal",
     "KAT1_A",
     u"SELECT * FROM EROTISEISN WHERE KAT1_A=1;",
     50,
     2,
     {{30, 2}, {50, 3}},
     u"Κατηγορία 1 με απαλλαγή από το κεφ. Α`",
     u"Κατηγορία 1 χωρίς Α`"},
};

// Number of positions in block b of exam type t (blocks are 0-based here).
inline int blockSize(const ExamTypeInfo& type, int b)
{
    return type.blocks[b].lastPosition - (b == 0 ? 0 : type.blocks[b - 1].lastPosition);
}

// Block of position i (1-based): the first whose last position i does not exceed.
inline int blockOfPosition(const ExamTypeInfo& type, int i)
{
    for (int b = 0; b < type.blockCount - 1; ++b) {
        if (i <= type.blocks[b].lastPosition)
            return b;
    }
    return type.blockCount - 1;
}
