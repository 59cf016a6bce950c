/*
 * Checks a question's picture name character by character and only then joins it into a path, so
 * the check has to stay ahead of the join.
 */
#include "questionbank/PicturePath.h"

#include "questionbank/AppError.h"
#include "questionbank/DataPaths.h"

bool isSafePictureName(const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(u'\\'))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString questionPicturePath(const QString& eikona)
{
    if (!isSafePictureName(eikona))
        throw AppError(
            QStringLiteral("Το όνομα εικόνας «%1» δεν είναι όνομα αρχείου του φακέλου εικόνων")
                .arg(eikona));
    // No separator is added here, so the tail must end with one.
    return dataPath(QString::fromUtf16(kPicturesTail) + eikona + QStringLiteral(".jpg"));
}
