#pragma once

#include <QString>
#include <QStringView>

// Tails of the data files, spelled as the program has always spelled them.
// The folder and file names are matched without regard to letter case.
inline constexpr char16_t kBankTail[] = u"\\Images\\RT.FDB";
inline constexpr char16_t kFekTail[] = u"\\images\\FEK.pdf";
inline constexpr char16_t kResultFileTail[] = u"\\Images\\Rorizevor.Dat";
inline constexpr char16_t kResultFileTestTail[] = u"\\Images\\rorizevor.Dat";
inline constexpr char16_t kPicturesTail[] = u"\\images\\";

// The current working directory (taken now) followed by tail, each name of the
// tail resolved against the existing entries without regard to letter case.
// "\" and "/" both separate names. An existing entry keeps its own spelling; a
// name that does not exist yet keeps the spelling given in tail. Every
// spelling of a tail gives the same path: where entries differ only in letter
// case ("Images" and "images"), the one taken depends on the entries alone.
QString dataPath(QStringView tail);

// Same, below an explicit base folder instead of the current directory.
QString resolvePathCaseInsensitive(const QString& base, QStringView tail);
