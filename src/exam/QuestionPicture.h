#pragma once

#include <QImage>
#include <QString>

// The picture file of a question: the pictures folder under the current
// directory, then the picture name and ".jpg", names matched without regard to
// letter case. A name that is not a plain file name (a separator, "." or "..",
// a drive) is refused with an AppError, so nothing outside that folder is read.
QString questionPicturePath(const QString& eikona);

// Reads that file anew; throws an AppError naming the path and the reason
// when it is missing or cannot be read as a picture.
QImage loadQuestionPicture(const QString& eikona);
