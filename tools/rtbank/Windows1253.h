#pragma once

#include <QStringView>

// The text columns of a bank can be declared in the one-byte character set
// WIN1253 when every text is written in windows-1253: Greek, Latin letters
// without accents and the common punctuation. The table is kept here rather
// than asked of Qt, whose converters depend on the ICU build.

// True when windows-1253 has the character c (a UTF-16 code unit; a
// surrogate never fits).
bool inWindows1253(char16_t c);

// Position of the first character of text that windows-1253 lacks, or -1.
qsizetype firstOutsideWindows1253(QStringView text);
