#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>

// Where a picture of the given size is drawn in a box: centred, at its own
// size, or scaled down with its aspect ratio kept where the box is smaller.
QRect fittedPictureRect(QSize picture, QSize box);

// The picture control of the windows. A clickable one shows the hand cursor
// and reports clicks. How the picture sits in its box is its placement.
class TImage : public QWidget
{
    Q_OBJECT

public:
    enum class Placement
    {
        Fit,     // centred, scaled down with its aspect ratio kept where the box is smaller
        OwnSize, // centred at its own size; a larger picture shows its middle part
        Stretch, // over the whole box
    };

    explicit TImage(QWidget* parent = nullptr);

    void setPicture(const QPixmap& pixmap);
    // The picture in a file, read only when it is first drawn or asked for:
    // most pictures of a window are not shown at its start, some never.
    void setPictureFile(const QString& path);
    const QPixmap& picture() const;
    void clearPicture() { setPicture(QPixmap()); }
    // Drops a picture that came from a file; it is read again when next drawn
    // or asked for. A picture set directly stays.
    void releasePicture();
    // Whether the picture is released whenever the control is hidden (for the
    // window-sized pictures, which a screen change hides).
    void setReleasedWhenHidden(bool released) { m_releasedWhenHidden = released; }

    void setPlacement(Placement placement);
    void setClickable(bool clickable);

    // Where the picture is drawn at the current size, in widget coordinates.
    QRect pictureRect() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    mutable QPixmap m_pixmap;
    QString m_pictureFile; // where the picture comes from; empty when set directly
    mutable bool m_pictureRead = true;
    bool m_releasedWhenHidden = false;
    Placement m_placement = Placement::Fit;
    bool m_clickable = false;
};

// A text box with a bold font of 19 pixels that may report clicks. A disabled
// one takes none.
class TStaticText : public QLabel
{
    Q_OBJECT

public:
    explicit TStaticText(QWidget* parent = nullptr);

    void setClickable(bool clickable);
    // Opaque boxes paint their own colour; others let the page show through.
    void setColor(const QColor& colour);
    QColor color() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_clickable = false;
};

// The exam clock's bar. Unlike QProgressBar it sends no accessibility event
// for each new position, so a screen reader is not made to announce every
// second; the accessible description follows the elapsed whole minutes.
class TProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit TProgressBar(QWidget* parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int position() const { return m_position; }
    void setMaximum(int maximum);
    void setPosition(int position);
    void setColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
};
