#pragma once

#include <QString>

// The picture name a question uses when it has no picture.
inline constexpr char16_t kNoPicture[] = u"0";

// The file of a question's picture: the pictures folder under the current
// directory, the name, ".jpg". A name that is not a plain file name (a path
// separator, "." or "..", a NUL) would reach outside that folder and throws
// AppError instead.
QString questionPicturePath(const QString& eikona);
