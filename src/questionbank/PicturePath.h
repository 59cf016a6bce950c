#pragma once

#include <QString>

// The picture name a question uses when it has no picture.
inline constexpr char16_t kNoPicture[] = u"0";

// A picture name the program may append ".jpg" to and look up in its picture
// folder: one plain file name, never a path. Refused: the empty name, "." and
// "..", a '/' or '\\' (which also refuses absolute paths), and control
// characters (NUL and line breaks included), which no file name of the folder
// needs and which would end or split the name on its way to the system.
bool isSafePictureName(const QString& name);

// The file of a question's picture: the pictures folder under the current
// directory, the name, ".jpg". A name isSafePictureName() refuses would reach
// outside that folder or name no file of it, and throws AppError instead.
QString questionPicturePath(const QString& eikona);
