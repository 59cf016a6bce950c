#include "Sketch.h"

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {
constexpr qreal kLabelGap = 16;
}

Sketch::Sketch(QPainter& painter) : p_(painter), pen_(Qt::black, 2)
{
    pen_.setCapStyle(Qt::RoundCap);
    pen_.setJoinStyle(Qt::RoundJoin);
    p_.setRenderHint(QPainter::Antialiasing);
    p_.setRenderHint(QPainter::TextAntialiasing);
    p_.setPen(pen_);
    p_.setBrush(Qt::NoBrush);
    setFontSize(13);
}

void Sketch::setFontSize(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    p_.setFont(font);
}

void Sketch::wire(std::initializer_list<QPointF> points)
{
    p_.drawPolyline(QPolygonF(QList<QPointF>(points)));
}

void Sketch::dashed(QPointF a, QPointF b)
{
    line(a, b, QPen(Qt::darkGray, 1, Qt::DashLine));
}

void Sketch::line(QPointF a, QPointF b, const QPen& pen)
{
    p_.save();
    p_.setPen(pen);
    p_.drawLine(a, b);
    p_.restore();
}

void Sketch::whiteBox(const QRectF& r)
{
    p_.save();
    p_.setBrush(Qt::white);
    p_.drawRect(r);
    p_.restore();
}

void Sketch::dot(QPointF p)
{
    p_.save();
    p_.setBrush(Qt::black);
    p_.drawEllipse(p, 3, 3);
    p_.restore();
}

void Sketch::terminal(QPointF p)
{
    p_.save();
    p_.setBrush(Qt::white);
    p_.drawEllipse(p, 4, 4);
    p_.restore();
}

void Sketch::text(QPointF p, const QString& s, Qt::Alignment align)
{
    // A wide box around the anchor point; the alignment picks which edge the point is.
    constexpr qreal w = 240;
    constexpr qreal h = 40;
    QRectF box(p.x() - w / 2, p.y() - h / 2, w, h);
    if (align & Qt::AlignLeft)
        box.moveLeft(p.x());
    else if (align & Qt::AlignRight)
        box.moveRight(p.x());
    p_.drawText(box, int(align | Qt::AlignVCenter), s);
}

void Sketch::twoTerminal(QPointF a, QPointF b, qreal body, const BodyFn& drawBody)
{
    const QLineF line(a, b);
    const qreal half = line.length() / 2;
    p_.save();
    p_.translate(line.center());
    p_.rotate(-line.angle());
    p_.drawLine(QPointF(-half, 0), QPointF(-body / 2, 0));
    p_.drawLine(QPointF(body / 2, 0), QPointF(half, 0));
    drawBody(p_, body / 2);
    p_.restore();
}

void Sketch::label(QPointF a, QPointF b, const QString& s)
{
    if (s.isEmpty())
        return;
    const QPointF mid = (a + b) / 2;
    if (std::abs(a.y() - b.y()) < std::abs(a.x() - b.x()))
        text(mid - QPointF(0, kLabelGap + 4), s);
    else
        text(mid + QPointF(kLabelGap - 4, 0), s, Qt::AlignLeft);
}

void Sketch::resistor(QPointF a, QPointF b, const QString& label)
{
    twoTerminal(a, b, 40, [](QPainter& p, qreal h) {
        p.save();
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-h, -7, 2 * h, 14));
        p.restore();
    });
    this->label(a, b, label);
}

void Sketch::capacitor(QPointF a, QPointF b, const QString& label)
{
    twoTerminal(a, b, 10, [](QPainter& p, qreal h) {
        p.save();
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(QPointF(-h, -13), QPointF(-h, 13));
        p.drawLine(QPointF(h, -13), QPointF(h, 13));
        p.restore();
    });
    this->label(a, b, label);
}

void Sketch::inductor(QPointF a, QPointF b, const QString& label)
{
    twoTerminal(a, b, 40, [](QPainter& p, qreal h) {
        for (int i = 0; i < 4; ++i)
            p.drawArc(QRectF(-h + i * 10, -6, 10, 12), 0, 180 * 16);
    });
    this->label(a, b, label);
}

namespace {
void diodeTriangle(QPainter& p, qreal h)
{
    p.save();
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(-h, -9), QPointF(-h, 9), QPointF(h, 0)}));
    p.restore();
}
} // namespace

void Sketch::diode(QPointF a, QPointF b, const QString& label)
{
    twoTerminal(a, b, 20, [](QPainter& p, qreal h) {
        diodeTriangle(p, h);
        p.drawLine(QPointF(h, -9), QPointF(h, 9));
    });
    this->label(a, b, label);
}

void Sketch::zener(QPointF a, QPointF b, const QString& label)
{
    twoTerminal(a, b, 20, [](QPainter& p, qreal h) {
        diodeTriangle(p, h);
        p.drawPolyline(
            QPolygonF({QPointF(h - 5, -12), QPointF(h, -9), QPointF(h, 9), QPointF(h + 5, 12)}));
    });
    this->label(a, b, label);
}

void Sketch::led(QPointF a, QPointF b, const QString& label)
{
    twoTerminal(a, b, 20, [this](QPainter& p, qreal h) {
        diodeTriangle(p, h);
        p.drawLine(QPointF(h, -9), QPointF(h, 9));
        for (qreal x : {-4.0, 4.0}) {
            const QPointF from(x, -12);
            const QPointF to(x + 8, -22);
            p.drawLine(from, to);
            arrowHead(from, to);
        }
    });
    this->label(a, b, label);
}

void Sketch::battery(QPointF a, QPointF b, const QString& label)
{
    twoTerminal(a, b, 10, [](QPainter& p, qreal h) {
        p.drawLine(QPointF(-h, -15), QPointF(-h, 15));
        p.save();
        p.setPen(QPen(Qt::black, 5));
        p.drawLine(QPointF(h, -7), QPointF(h, 7));
        p.restore();
    });
    if (label.isEmpty())
        return;
    // Batteries stand upright on the left of a loop, so their label goes to the left.
    const QPointF mid = (a + b) / 2;
    if (std::abs(a.y() - b.y()) > std::abs(a.x() - b.x()))
        text(mid - QPointF(20, 0), label, Qt::AlignRight);
    else
        text(mid - QPointF(0, 24), label);
}

void Sketch::meter(QPointF a, QPointF b, const QString& letter)
{
    twoTerminal(a, b, 28, [](QPainter& p, qreal h) {
        p.save();
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), h, h);
        p.restore();
    });
    text((a + b) / 2, letter);
}

void Sketch::acSource(QPointF a, QPointF b)
{
    twoTerminal(a, b, 32, [](QPainter& p, qreal h) {
        p.save();
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), h, h);
        p.restore();
    });
    const QPointF c = (a + b) / 2;
    QPainterPath wave;
    wave.moveTo(c + QPointF(-10, 0));
    for (int i = 1; i <= 20; ++i)
        wave.lineTo(c + QPointF(-10 + i, -6 * std::sin(i * M_PI / 10)));
    p_.drawPath(wave);
}

void Sketch::ground(QPointF p)
{
    p_.drawLine(p, p + QPointF(0, 10));
    for (int i = 0; i < 3; ++i) {
        const qreal w = 12 - 4 * i;
        const qreal y = p.y() + 10 + 4 * i;
        p_.drawLine(QPointF(p.x() - w, y), QPointF(p.x() + w, y));
    }
}

void Sketch::antenna(QPointF foot)
{
    const QPointF top = foot - QPointF(0, 30);
    p_.drawLine(foot, top);
    p_.drawLine(top, top + QPointF(-12, -14));
    p_.drawLine(top, top + QPointF(12, -14));
    p_.drawLine(top + QPointF(-12, -14), top + QPointF(12, -14));
}

void Sketch::speaker(QPointF left)
{
    p_.drawRect(QRectF(left.x(), left.y() - 6, 8, 12));
    p_.drawPolygon(QPolygonF({left + QPointF(8, -6), left + QPointF(18, -14),
                              left + QPointF(18, 14), left + QPointF(8, 6)}));
}

Sketch::NpnPins Sketch::npn(QPointF c)
{
    p_.drawEllipse(c, 22, 22);
    p_.save();
    p_.setPen(QPen(Qt::black, 4));
    p_.drawLine(c + QPointF(-7, -12), c + QPointF(-7, 12));
    p_.restore();
    NpnPins pins{c + QPointF(-30, 0), c + QPointF(10, -30), c + QPointF(10, 30)};
    p_.drawLine(pins.base, c + QPointF(-7, 0));
    wire({c + QPointF(-7, -5), c + QPointF(10, -16), pins.collector});
    const QPointF emitterKnee = c + QPointF(10, 16);
    p_.drawLine(c + QPointF(-7, 5), emitterKnee);
    arrowHead(c + QPointF(-7, 5), emitterKnee);
    p_.drawLine(emitterKnee, pins.emitter);
    return pins;
}

void Sketch::insulator(QPointF p)
{
    p_.save();
    p_.setBrush(Qt::white);
    p_.drawEllipse(p, 4, 4);
    p_.restore();
}

void Sketch::coax(QPointF a, QPointF b)
{
    // Two parallel lines with the outer jacket between them.
    const QLineF line(a, b);
    const QPointF n = QPointF(-line.dy(), line.dx()) / line.length() * 2.5;
    p_.save();
    p_.setPen(QPen(Qt::black, 1.5));
    p_.drawLine(a + n, b + n);
    p_.drawLine(a - n, b - n);
    p_.restore();
}

void Sketch::block(const QRectF& r, const QString& s)
{
    p_.save();
    p_.setBrush(Qt::white);
    p_.drawRect(r);
    p_.restore();
    p_.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, s);
}

void Sketch::arrowHead(QPointF from, QPointF tip)
{
    const QLineF line(tip, from);
    QLineF side1 = line;
    side1.setLength(8);
    QLineF side2 = side1;
    side1.setAngle(line.angle() + 25);
    side2.setAngle(line.angle() - 25);
    p_.save();
    p_.setPen(QPen(Qt::black, 1));
    p_.setBrush(Qt::black);
    p_.drawPolygon(QPolygonF({tip, side1.p2(), side2.p2()}));
    p_.restore();
}

void Sketch::arrow(QPointF a, QPointF b)
{
    p_.drawLine(a, b);
    arrowHead(a, b);
}

void Sketch::dimension(QPointF a, QPointF b, const QString& label)
{
    p_.save();
    p_.setPen(QPen(Qt::black, 1));
    p_.drawLine(a, b);
    p_.restore();
    arrowHead(b, a);
    arrowHead(a, b);
    const QPointF mid = (a + b) / 2;
    if (std::abs(a.y() - b.y()) < std::abs(a.x() - b.x()))
        text(mid - QPointF(0, 11), label);
    else
        text(mid + QPointF(6, 0), label, Qt::AlignLeft);
}
