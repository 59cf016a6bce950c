/*
 * Builds a picture's path from the name stored with the question and reads the image, checking the
 * name before any file is opened.
 */
#include "exam/QuestionPicture.h"

#include "questionbank/AppError.h"
#include "questionbank/DataPaths.h"

#include <QFile>
#include <QImageReader>

namespace {

bool isPlainName(const QString& name)
{
    // The colon covers drive prefixes such as "C:", and a zero character could cut the path short
    // before its ".jpg".
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':') &&
           name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(QChar(0));
}

} // namespace

QString questionPicturePath(const QString& eikona)
{
    if (!isPlainName(eikona))
        throw AppError(QStringLiteral("Το όνομα εικόνας «%1» δεν είναι απλό όνομα αρχείου· "
                                      "η εικόνα δεν διαβάζεται")
                           .arg(eikona));
    return dataPath(QString::fromUtf16(kPicturesTail) + eikona + QStringLiteral(".jpg"));
}

QImage loadQuestionPicture(const QString& eikona)
{
    const QString path = questionPicturePath(eikona);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Δεν ήταν δυνατό το άνοιγμα της εικόνας «%1»: %2")
                           .arg(path, file.errorString()));
    // The file is opened separately, so a failed open reports the file's reason and undecodable
    // content the reader's. The reader uses the file by pointer, so the file must outlive it.
    QImageReader reader(&file);
    QImage image = reader.read();
    if (image.isNull())
        throw AppError(QStringLiteral("Δεν ήταν δυνατή η ανάγνωση της εικόνας «%1»: %2")
                           .arg(path, reader.errorString()));
    return image;
}
