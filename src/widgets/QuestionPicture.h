#pragma once

#include <QImage>
#include <QString>

// Reads a picture file anew; throws an AppError naming the path and the
// system's or the reader's reason when it is missing or not a picture.
QImage loadPicture(const QString& path);

// The picture of a question (see questionPicturePath()), read anew.
QImage loadQuestionPicture(const QString& eikona);
