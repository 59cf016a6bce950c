/*
 * Implements a picture control, a coloured text box and a progress bar, the first two able to
 * report clicks. A picture given as a file is at first only remembered by its path; picture()
 * decodes it on first use, and both painting and pictureRect() go through it, so a released
 * picture comes back by itself at the next paint. A click is a left button released inside the
 * control. The progress bar counts seconds and lets the style paint it, touching the accessible
 * text only when the whole minute changes.
 */
#include "widgets/Controls.h"

#include <QHideEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

namespace {

bool isClickInside(const QWidget* widget, const QMouseEvent* event)
{
    return event->button() == Qt::LeftButton &&
           widget->rect().contains(event->position().toPoint());
}

// Whatever takes clicks shows the hand.
void showHandCursor(QWidget* widget, bool clickable)
{
    if (clickable)
        widget->setCursor(Qt::PointingHandCursor);
    else
        widget->unsetCursor();
}

} // namespace

QRect fittedPictureRect(QSize picture, QSize box)
{
    // Scaling only shrinks: 400 x 300 in a 200 x 200 box becomes 200 x 150 at (0, 25), while 100 x
    // 50 keeps its size and stands at (50, 75).
    if (picture.width() > box.width() || picture.height() > box.height())
        picture.scale(box, Qt::KeepAspectRatio);
    return QRect(QPoint((box.width() - picture.width()) / 2, (box.height() - picture.height()) / 2),
                 picture);
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::setPicture(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    m_pictureFile.clear();
    // Counts as read even when pixmap is null; otherwise picture() would try to read the file name
    // just cleared.
    m_pictureRead = true;
    update();
}

void TImage::setPictureFile(const QString& path)
{
    m_pixmap = QPixmap();
    m_pictureFile = path;
    m_pictureRead = false;
    update();
}

const QPixmap& TImage::picture() const
{
    // The flag decides, not a null pixmap, so a file that failed to decode is not tried again at
    // each paint, only after setPictureFile() or releasePicture().
    if (!m_pictureRead) {
        // Converted in place: QPixmap's own file loading would copy the
        // decoded picture once more and keep it in the pixmap cache.
        m_pixmap = QPixmap::fromImage(QImageReader(m_pictureFile).read());
        m_pictureRead = true;
    }
    return m_pixmap;
}

void TImage::releasePicture()
{
    if (m_pictureFile.isEmpty())
        return;
    m_pixmap = QPixmap();
    m_pictureRead = false;
}

void TImage::setPlacement(Placement placement)
{
    m_placement = placement;
    update();
}

void TImage::setClickable(bool clickable)
{
    m_clickable = clickable;
    showHandCursor(this, clickable);
}

QRect TImage::pictureRect() const
{
    if (picture().isNull())
        return {};
    // picture() above has filled m_pixmap. Its size is taken in widget units: 400 pixels at a
    // pixel ratio of 2 count as 200.
    const QSize own = m_pixmap.deviceIndependentSize().toSize();
    switch (m_placement) {
    case Placement::Stretch:
        return rect();
    case Placement::OwnSize:
        // A larger picture gets a negative offset: 300 wide in a box of 200 starts at -50, and the
        // widget clips both sides.
        return QRect(QPoint((width() - own.width()) / 2, (height() - own.height()) / 2), own);
    case Placement::Fit:
        break;
    }
    return fittedPictureRect(own, size());
}

void TImage::paintEvent(QPaintEvent*)
{
    if (picture().isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), m_pixmap);
}

void TImage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Spontaneous hides come from the window system, such as minimising; the picture is kept
    // through those.
    if (m_releasedWhenHidden && !event->spontaneous())
        releasePicture();
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_clickable && isClickInside(this, event))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

TStaticText::TStaticText(QWidget* parent) : QLabel(parent)
{
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(19);
    setFont(f);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

void TStaticText::setClickable(bool clickable)
{
    m_clickable = clickable;
    showHandCursor(this, clickable);
}

void TStaticText::setColor(const QColor& colour)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    setAutoFillBackground(true);
}

QColor TStaticText::color() const
{
    return palette().color(QPalette::Window);
}

void TStaticText::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_clickable && isEnabled() && isClickInside(this, event))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

TProgressBar::TProgressBar(QWidget* parent) : QWidget(parent) {}

void TProgressBar::setMaximum(int maximum)
{
    m_maximum = maximum;
    update();
}

void TProgressBar::setPosition(int position)
{
    const int minutesBefore = m_position / 60;
    m_position = qBound(m_minimum, position, m_maximum);
    // Going from 119 to 120 changes the minute from 1 to 2 and rewrites the text; 120 to 121 does
    // not. The empty check writes the first text, when the minute may still be 0 as before.
    if (m_position / 60 != minutesBefore || accessibleDescription().isEmpty())
        setAccessibleDescription(QStringLiteral("%1 λεπτά").arg(m_position / 60));
    update();
}

void TProgressBar::setColor(const QColor& colour)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, colour);
    setPalette(pal);
}

void TProgressBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    option.initFrom(this);
    option.minimum = m_minimum;
    option.maximum = m_maximum;
    option.progress = m_position;
    option.textVisible = false;
    // initFrom() does not set this, and without it the style would take the bar for a vertical
    // one.
    option.state |= QStyle::State_Horizontal;
    painter.drawControl(QStyle::CE_ProgressBar, option);
}
