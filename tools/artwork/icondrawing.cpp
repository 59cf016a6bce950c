/*
 * Paints the application icon at 64 x 64 and five further icons at 48 x 48, each on a transparent
 * ground. Every public function hands painted a lambda that draws in fixed pixel coordinates;
 * painted owns the image and returns it once the lambda has run. Pen and brush stay set from one
 * shape to the next, so each step sets or clears them before drawing, and shapes drawn later lie
 * on top.
 */
#include "drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor kInk(0x1a, 0x1a, 0x1a);
const QColor kDarkBlue(0x1f, 0x3c, 0x88);
const QColor kExitGreen(0x0b, 0x63, 0x2c);

QImage blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A size × size picture with whatever draw paints on a transparent ground.
QImage painted(int size, const std::function<void(QPainter&)>& draw)
{
    QImage image = blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

QPen roundPen(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QFont lettering(int pixelSize)
{
    QFont font(letteringFamily());
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

// Black pencil lying from its point at tip along angle degrees, length pixels long.
void drawPencil(QPainter& p, const QPointF& tip, qreal angle, qreal length)
{
    // Moves the origin to the tip before turning, so the pencil pivots on its point and everything
    // below is measured along the x axis. Angles grow clockwise: -30 makes it rise to the right,
    // and from tip (11, 43) a length of 39 ends near (45, 23.5).
    p.save();
    p.translate(tip);
    p.rotate(angle);
    const qreal half = 3.5;
    const qreal cone = 8;
    // sharpened wood
    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(cone, -half);
    wood.lineTo(cone, half);
    wood.closeSubpath();
    p.setPen(roundPen(kInk, 1.2));
    p.setBrush(QColor(0xe9, 0xc9, 0x94));
    p.drawPath(wood);
    // graphite point
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(3, -1.4);
    lead.lineTo(3, 1.4);
    lead.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(lead);
    // body, ferrule and eraser
    p.setBrush(kInk);
    // The body takes what the 8-pixel cone and the last 6 pixels leave: x 8 to 33 for a length of
    // 39. The length must therefore be well over 14.
    p.drawRect(QRectF(cone, -half, length - cone - 6, 2 * half));
    p.setBrush(QColor(0x8a, 0x8a, 0x8a));
    p.drawRect(QRectF(length - 6, -half, 3, 2 * half));
    p.setBrush(QColor(0x3a, 0x3a, 0x3a));
    // Starts half a pixel inside the ferrule, which ends at length - 3, so no gap shows between
    // them.
    p.drawRoundedRect(QRectF(length - 3.5, -half, 3.5, 2 * half), 1.2, 1.2);
    // a facet catching the light
    p.setPen(QPen(QColor(0x6a, 0x6a, 0x6a), 1));
    p.drawLine(QPointF(cone + 1, -1), QPointF(length - 7, -1));
    p.restore();
}

} // namespace

QImage drawAppIcon()
{
    return painted(64, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Axis shared by the boom and all elements, so the antenna moves up or down as a whole
        // while the mast still ends at y 63.
        const qreal boomY = 22.5;
        p.drawRect(QRectF(5, boomY, 3, 63 - boomY)); // mast
        p.drawRect(QRectF(5, boomY - 1.5, 56, 3));   // boom
        // reflector first, then the driven element and the directors, each shorter
        const qreal halfLengths[] = {20.5, 17.5, 14.5, 12.5, 10.5, 8.5};
        // Elements stand 9 pixels apart, from x 12 to 57, on a boom that ends at 61. The first
        // reaches from y 2 to 43. The loop bound must match the number of half lengths.
        for (int i = 0; i < 6; ++i) {
            const qreal x = 12 + 9 * i;
            p.drawRect(QRectF(x - 1, boomY - halfLengths[i], 2, 2 * halfLengths[i]));
        }
    });
}

QImage drawTestIcon()
{
    return painted(48, [](QPainter& p) {
        p.setPen(QPen(kDarkBlue, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 3, 28, 41));
        for (int row = 0; row < 4; ++row) {
            const qreal y = 11 + 7 * row;
            p.setPen(Qt::NoPen);
            p.setBrush(kDarkBlue);
            p.drawEllipse(QPointF(14, y), 2.2, 2.2);
            p.setPen(QPen(kDarkBlue, 2, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(19, y), QPointF(row % 2 ? 28 : 31, y));
        }
        // Drawn last so that it lies across the sheet and its lines; its far end sticks out beyond
        // the sheet's right edge at x 36.
        drawPencil(p, QPointF(11, 43), -30, 39);
    });
}

QImage drawFekIcon()
{
    return painted(48, [](QPainter& p) {
        const QPolygonF page{
            {QPointF(9, 3), QPointF(31, 3), QPointF(40, 12), QPointF(40, 45), QPointF(9, 45)}};
        // Shares the slanted edge from (31, 3) to (40, 12) with the page, so the grey triangle
        // reads as the turned-down corner.
        const QPolygonF fold{{QPointF(31, 3), QPointF(31, 12), QPointF(40, 12)}};
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::white);
        p.drawPolygon(page);
        p.setBrush(QColor(0xd0, 0xd0, 0xd0));
        p.drawPolygon(fold);

        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2, Qt::SolidLine, Qt::FlatCap));
        // Shorter than the lines below, to stay clear of the fold that begins at x 31.
        p.drawLine(QPointF(14, 10), QPointF(27, 10));
        for (qreal y : {16.0, 21.0, 26.0})
            p.drawLine(QPointF(14, y), QPointF(35, y));

        const QRectF band(9, 32, 31, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // Widened by 1 at the sides and foot to cover the outer half of the page's 2-pixel
        // outline.
        p.drawRect(band.adjusted(-1, 0, 1, 1));
        QPainterPath text;
        text.addText(0, 0, lettering(11), QStringLiteral("ΦΕΚ"));
        // Centres the letters by their real outlines rather than by font metrics, so the space for
        // descenders does not push them up. The text was laid out at the origin, so the difference
        // of the two centres is the whole shift.
        text.translate(band.center() - text.boundingRect().center());
        p.setBrush(Qt::white);
        p.drawPath(text);
    });
}

QImage drawExitIcon()
{
    return painted(48, [](QPainter& p) {
        // the door: a frame with the open leaf swung towards the viewer
        p.setPen(QPen(kExitGreen, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(29.5, 4.5, 14, 39));
        QPolygonF leaf;
        // The leaf shares the frame's left side as its hinge; its free edge is shorter, 31 pixels
        // against 39.
        leaf << QPointF(29.5, 4.5) << QPointF(24, 9) << QPointF(24, 40) << QPointF(29.5, 43.5);
        p.setBrush(QColor(kExitGreen.red(), kExitGreen.green(), kExitGreen.blue(), 90));
        p.setPen(QPen(kExitGreen, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(leaf);

        // the runner, heading into the doorway
        p.setBrush(kExitGreen);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(19, 9), 4, 4);
        p.setPen(roundPen(kExitGreen, 5));
        p.drawLine(QPointF(17.5, 16), QPointF(14, 27)); // trunk
        p.setPen(roundPen(kExitGreen, 3.5));
        // Both arms start at (17, 17) near the top of the trunk and both legs at (14, 27), its
        // lower end, so the round caps merge into one figure.
        QPolygonF frontArm{{QPointF(17, 17), QPointF(23, 21), QPointF(28, 18)}};
        QPolygonF backArm{{QPointF(17, 17), QPointF(11, 19), QPointF(7, 15)}};
        QPolygonF frontLeg{{QPointF(14, 27), QPointF(22, 31), QPointF(22, 40), QPointF(26, 40)}};
        QPolygonF backLeg{{QPointF(14, 27), QPointF(10, 35), QPointF(3, 37)}};
        for (const QPolygonF* limb : {&frontArm, &backArm, &frontLeg, &backLeg})
            p.drawPolyline(*limb);
    });
}

QImage drawInfoIcon()
{
    return painted(48, [](QPainter& p) {
        p.setPen(QPen(kDarkBlue, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(24, 24), 19.5, 19.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kDarkBlue);
        p.drawEllipse(QPointF(24, 13.5), 3.3, 3.3);
        // One outline for the whole letter: a 6-pixel stem from x 21 to 27, a serif to the left at
        // the top and a foot from 18 to 30, centred under the dot.
        QPainterPath stem;
        stem.moveTo(19, 19.5);
        stem.lineTo(27, 19.5);
        stem.lineTo(27, 33);
        stem.lineTo(30, 33);
        stem.lineTo(30, 36.5);
        stem.lineTo(18, 36.5);
        stem.lineTo(18, 33);
        stem.lineTo(21, 33);
        stem.lineTo(21, 23);
        stem.lineTo(19, 23);
        stem.closeSubpath();
        p.drawPath(stem);
    });
}

QImage drawWarningIcon()
{
    return painted(48, [](QPainter& p) {
        QPolygonF triangle{{QPointF(24, 4.5), QPointF(44.5, 41.5), QPointF(3.5, 41.5)}};
        // The round joins reach 1.5 pixels past the corners; mitred ones would make long spikes at
        // these sharp angles.
        p.setPen(roundPen(kInk, 3));
        p.setBrush(QColor(0xff, 0xcc, 0x1a));
        p.drawPolygon(triangle);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // Tapers from 4.6 pixels at the top to 2.4 at the foot, leaving a gap of about 2 above the
        // dot.
        QPolygonF bar{
            {QPointF(21.7, 16), QPointF(26.3, 16), QPointF(25.2, 30.5), QPointF(22.8, 30.5)}};
        p.drawPolygon(bar);
        p.drawEllipse(QPointF(24, 35.2), 2.4, 2.4);
    });
}
