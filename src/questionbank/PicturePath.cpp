#include "questionbank/PicturePath.h"

#include "questionbank/AppError.h"
#include "questionbank/DataPaths.h"

QString questionPicturePath(const QString& eikona)
{
    if (eikona.contains(u'/') || eikona.contains(u'\\') || eikona.contains(QChar(0)) ||
        eikona == u"." || eikona == u"..")
        throw AppError(
            QStringLiteral("Το όνομα εικόνας «%1» δεν είναι όνομα αρχείου του φακέλου εικόνων")
                .arg(eikona));
    return dataPath(QString::fromUtf16(kPicturesTail) + eikona + QStringLiteral(".jpg"));
}
