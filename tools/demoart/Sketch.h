#pragma once

#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

// Schematic and sketch primitives on a white picture: two-terminal parts drawn
// along any segment, labels kept upright, blocks and arrows.
class Sketch
{
public:
    struct NpnPins
    {
        QPointF base;
        QPointF collector;
        QPointF emitter;
    };

    explicit Sketch(QPainter& painter);

    QPainter& painter() { return p_; }

    void wire(std::initializer_list<QPointF> points);
    void dashed(QPointF a, QPointF b);
    void line(QPointF a, QPointF b, const QPen& pen);
    // A white box over whatever lies below: feed points, centre insulators.
    void whiteBox(const QRectF& r);
    void dot(QPointF p);
    void terminal(QPointF p);
    void text(QPointF p, const QString& s, Qt::Alignment align = Qt::AlignCenter);
    void setFontSize(int pixels);

    void resistor(QPointF a, QPointF b, const QString& label = {});
    void capacitor(QPointF a, QPointF b, const QString& label = {});
    void inductor(QPointF a, QPointF b, const QString& label = {});
    // Anode at a, cathode at b.
    void diode(QPointF a, QPointF b, const QString& label = {});
    void zener(QPointF a, QPointF b, const QString& label = {});
    void led(QPointF a, QPointF b, const QString& label = {});
    // Positive plate towards a.
    void battery(QPointF a, QPointF b, const QString& label = {});
    void meter(QPointF a, QPointF b, const QString& letter);
    void acSource(QPointF a, QPointF b);

    void ground(QPointF p);
    void antenna(QPointF foot);
    void speaker(QPointF left);
    NpnPins npn(QPointF centre);
    void insulator(QPointF p);
    void coax(QPointF a, QPointF b);

    void block(const QRectF& r, const QString& s);
    void arrow(QPointF a, QPointF b);
    void arrowHead(QPointF from, QPointF tip);
    void dimension(QPointF a, QPointF b, const QString& label);

private:
    using BodyFn = std::function<void(QPainter&, qreal half)>;
    void twoTerminal(QPointF a, QPointF b, qreal body, const BodyFn& drawBody);
    void label(QPointF a, QPointF b, const QString& s);

    QPainter& p_;
    QPen pen_;
};
