/*
 * A label that shows a picture file centred and unscaled, decoding it through loadPicture() on
 * each load.
 */
#include "widgets/PictureBox.h"

#include "widgets/QuestionPicture.h"

#include <QPixmap>

TPictureBox::TPictureBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setScaledContents(false);
}

void TPictureBox::loadFromFile(const QString& path)
{
    setPixmap(QPixmap::fromImage(loadPicture(path)));
}
