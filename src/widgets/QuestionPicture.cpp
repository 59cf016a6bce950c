/*
 * Decodes picture files into a QImage and turns a failed open or decode into an AppError; a
 * question's picture is first given its path by questionPicturePath().
 */
#include "widgets/QuestionPicture.h"

#include "questionbank/AppError.h"
#include "questionbank/PicturePath.h"

#include <QFile>
#include <QImageReader>

QImage loadPicture(const QString& path)
{
    // Opened first so that a missing or unreadable file gives the system's reason.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Δεν ήταν δυνατό το άνοιγμα της εικόνας «%1»: %2")
                           .arg(path, file.errorString()));
    QImageReader reader(&file);
    QImage image = reader.read();
    // The reader signals failure by a null image, so a file that opens but cannot be decoded ends
    // here.
    if (image.isNull())
        throw AppError(QStringLiteral("Δεν ήταν δυνατή η ανάγνωση της εικόνας «%1»: %2")
                           .arg(path, reader.errorString()));
    return image;
}

QImage loadQuestionPicture(const QString& eikona)
{
    return loadPicture(questionPicturePath(eikona));
}
