#pragma once

#include <QLabel>

// A question's picture: centred in its box at its own size, never stretched;
// a picture larger than the box shows its middle part.
class TPictureBox : public QLabel
{
    Q_OBJECT

public:
    explicit TPictureBox(QWidget* parent = nullptr);

    // Reads the image file anew and shows it; throws AppError naming the path
    // and the reason, leaving the shown picture as it was.
    void loadFromFile(const QString& path);
};
