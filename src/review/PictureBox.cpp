/*
 * Shows a picture file unscaled in the middle of a label. A file that cannot be opened or decoded
 * becomes an AppError naming the path and the reason, thrown before setPixmap(), so the picture
 * shown until then stays.
 */
#include "review/PictureBox.h"

#include "questionbank/AppError.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

TPictureBox::TPictureBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setScaledContents(false);
}

void TPictureBox::loadFromFile(const QString& path)
{
    auto fail = [&path](const QString& reason) {
        throw AppError(
            QStringLiteral("Δεν ήταν δυνατό το άνοιγμα της εικόνας «%1»: %2").arg(path, reason));
    };
    // Opened first so that a missing or unreadable file gives the system's reason.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    QImageReader reader(&file);
    const QImage image = reader.read();
    if (image.isNull())
        fail(reader.errorString());
    setPixmap(QPixmap::fromImage(image));
}
