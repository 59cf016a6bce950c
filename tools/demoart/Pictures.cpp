#include "Pictures.h"
#include "Sketch.h"

#include <QPainterPath>

#include <cmath>

namespace {

using P = QPointF;

const QString kOhm = QStringLiteral(" Ω");

// Two parts side by side between the terminals A (left) and B (right).
template <typename Part1, typename Part2> void parallelPair(Sketch& s, Part1 top, Part2 bottom)
{
    s.terminal(P(20, 144));
    s.wire({P(24, 144), P(70, 144)});
    s.wire({P(90, 100), P(70, 100), P(70, 188), P(90, 188)});
    s.dot(P(70, 144));
    top(P(90, 100), P(190, 100));
    bottom(P(90, 188), P(190, 188));
    s.wire({P(190, 100), P(210, 100), P(210, 188), P(190, 188)});
    s.dot(P(210, 144));
    s.wire({P(210, 144), P(256, 144)});
    s.terminal(P(260, 144));
    s.text(P(20, 166), QStringLiteral("A"));
    s.text(P(260, 166), QStringLiteral("B"));
}

// Two parts in series between terminals A and B; the first ends at mid, the
// second at end.
template <typename Part1, typename Part2>
void seriesPair(Sketch& s, qreal mid, qreal end, Part1 first, Part2 second)
{
    s.terminal(P(20, 144));
    s.wire({P(24, 144), P(40, 144)});
    first(P(40, 144), P(mid, 144));
    second(P(mid, 144), P(end, 144));
    s.wire({P(end, 144), P(256, 144)});
    s.terminal(P(260, 144));
    s.text(P(20, 166), QStringLiteral("A"));
    s.text(P(260, 166), QStringLiteral("B"));
}

// Input on the left, output on the right, common rail at the bottom.
void twoPortFrame(Sketch& s, qreal top, qreal bottom)
{
    s.terminal(P(20, top));
    s.terminal(P(260, top));
    s.terminal(P(20, bottom));
    s.terminal(P(260, bottom));
    s.wire({P(24, bottom), P(256, bottom)});
    s.text(P(34, bottom + 24), QStringLiteral("Είσοδος"));
    s.text(P(246, bottom + 24), QStringLiteral("Έξοδος"));
}

void resSeries3(Sketch& s)
{
    s.terminal(P(20, 144));
    s.wire({P(24, 144), P(40, 144)});
    s.resistor(P(40, 144), P(100, 144), QStringLiteral("10") + kOhm);
    s.resistor(P(100, 144), P(160, 144), QStringLiteral("20") + kOhm);
    s.resistor(P(160, 144), P(220, 144), QStringLiteral("30") + kOhm);
    s.wire({P(220, 144), P(256, 144)});
    s.terminal(P(260, 144));
    s.text(P(20, 166), QStringLiteral("A"));
    s.text(P(260, 166), QStringLiteral("B"));
}

void resParallel2(Sketch& s)
{
    const QString label = QStringLiteral("100") + kOhm;
    parallelPair(
        s, [&](P a, P b) { s.resistor(a, b, label); }, [&](P a, P b) { s.resistor(a, b, label); });
}

void resMixed(Sketch& s)
{
    s.terminal(P(15, 144));
    s.wire({P(19, 144), P(35, 144)});
    s.resistor(P(35, 144), P(105, 144), QStringLiteral("100") + kOhm);
    s.wire({P(105, 144), P(125, 144)});
    s.dot(P(125, 144));
    s.wire({P(145, 104), P(125, 104), P(125, 184), P(145, 184)});
    s.resistor(P(145, 104), P(215, 104), QStringLiteral("200") + kOhm);
    s.resistor(P(145, 184), P(215, 184), QStringLiteral("200") + kOhm);
    s.wire({P(215, 104), P(235, 104), P(235, 184), P(215, 184)});
    s.dot(P(235, 144));
    s.wire({P(235, 144), P(261, 144)});
    s.terminal(P(265, 144));
    s.text(P(15, 166), QStringLiteral("A"));
    s.text(P(265, 166), QStringLiteral("B"));
}

void ohmLoop(Sketch& s)
{
    s.battery(P(60, 124), P(60, 164), QStringLiteral("12 V"));
    s.wire({P(60, 124), P(60, 70), P(110, 70)});
    s.resistor(P(110, 70), P(190, 70), QStringLiteral("6") + kOhm);
    s.wire({P(190, 70), P(230, 70), P(230, 110)});
    s.meter(P(230, 110), P(230, 180), QStringLiteral("A"));
    s.wire({P(230, 180), P(230, 220), P(60, 220), P(60, 164)});
}

void divider(Sketch& s)
{
    s.battery(P(60, 120), P(60, 160), QStringLiteral("12 V"));
    s.wire({P(60, 120), P(60, 50), P(150, 50), P(150, 60)});
    s.resistor(P(150, 60), P(150, 130));
    s.text(P(136, 95), QStringLiteral("R1 = 2 kΩ"), Qt::AlignRight);
    s.wire({P(150, 130), P(150, 160)});
    s.resistor(P(150, 160), P(150, 230));
    s.text(P(136, 195), QStringLiteral("R2 = 1 kΩ"), Qt::AlignRight);
    s.wire({P(150, 230), P(150, 250), P(60, 250), P(60, 160)});
    s.dot(P(150, 145));
    s.wire({P(150, 145), P(246, 145)});
    s.terminal(P(250, 145));
    s.dot(P(150, 250));
    s.wire({P(150, 250), P(246, 250)});
    s.terminal(P(250, 250));
    s.dimension(P(230, 155), P(230, 240), QString());
    s.text(P(236, 197), QStringLiteral("Vout"), Qt::AlignLeft);
}

void rcLowpass(Sketch& s)
{
    twoPortFrame(s, 110, 190);
    s.wire({P(24, 110), P(50, 110)});
    s.resistor(P(50, 110), P(130, 110), QStringLiteral("R"));
    s.wire({P(130, 110), P(256, 110)});
    s.dot(P(170, 110));
    s.capacitor(P(170, 110), P(170, 190), QStringLiteral("C"));
    s.dot(P(170, 190));
}

void rcHighpass(Sketch& s)
{
    twoPortFrame(s, 110, 190);
    s.wire({P(24, 110), P(60, 110)});
    s.capacitor(P(60, 110), P(120, 110), QStringLiteral("C"));
    s.wire({P(120, 110), P(256, 110)});
    s.dot(P(170, 110));
    s.resistor(P(170, 110), P(170, 190), QStringLiteral("R"));
    s.dot(P(170, 190));
}

void lcSeries(Sketch& s)
{
    seriesPair(
        s, 130, 220, [&](P a, P b) { s.inductor(a, b, QStringLiteral("L")); },
        [&](P a, P b) { s.capacitor(a, b, QStringLiteral("C")); });
}

void lcParallel(Sketch& s)
{
    parallelPair(
        s, [&](P a, P b) { s.inductor(a, b, QStringLiteral("L")); },
        [&](P a, P b) { s.capacitor(a, b, QStringLiteral("C")); });
}

void capParallel(Sketch& s)
{
    parallelPair(
        s, [&](P a, P b) { s.capacitor(a, b, QStringLiteral("10 nF")); },
        [&](P a, P b) { s.capacitor(a, b, QStringLiteral("22 nF")); });
}

void capSeries(Sketch& s)
{
    const auto capacitor = [&](P a, P b) { s.capacitor(a, b, QStringLiteral("100 pF")); };
    seriesPair(s, 140, 240, capacitor, capacitor);
}

void ampCommonEmitter(Sketch& s)
{
    s.wire({P(90, 40), P(220, 40)});
    s.text(P(224, 40), QStringLiteral("+12 V"), Qt::AlignLeft);
    s.resistor(P(90, 40), P(90, 120), QStringLiteral("R1"));
    s.wire({P(90, 120), P(90, 170)});
    s.resistor(P(90, 170), P(90, 240), QStringLiteral("R2"));
    s.ground(P(90, 240));
    s.dot(P(90, 150));
    s.terminal(P(16, 150));
    s.wire({P(20, 150), P(40, 150)});
    s.capacitor(P(40, 150), P(75, 150), QStringLiteral("C1"));
    s.wire({P(75, 150), P(90, 150)});
    const Sketch::NpnPins pins = s.npn(P(140, 150));
    s.wire({P(90, 150), pins.base});
    s.dot(P(150, 40));
    s.resistor(P(150, 40), P(150, 105), QStringLiteral("Rc"));
    s.wire({P(150, 105), pins.collector});
    s.dot(P(150, 112));
    s.wire({P(150, 112), P(180, 112)});
    s.capacitor(P(180, 112), P(225, 112), QStringLiteral("C2"));
    s.wire({P(225, 112), P(256, 112)});
    s.terminal(P(260, 112));
    s.wire({pins.emitter, P(150, 190)});
    s.resistor(P(150, 190), P(150, 250), QStringLiteral("Re"));
    s.ground(P(150, 250));
    s.text(P(24, 175), QStringLiteral("Είσοδος"), Qt::AlignLeft);
    s.text(P(268, 138), QStringLiteral("Έξοδος"), Qt::AlignRight);
}

// Primary on the left with its bumps to the right, secondary facing it.
void transformerCoils(Sketch& s, qreal x, qreal top, qreal bottom)
{
    s.inductor(P(x, top), P(x, bottom));
    s.wire({P(x + 14, top - 5), P(x + 14, bottom + 5)});
    s.wire({P(x + 18, top - 5), P(x + 18, bottom + 5)});
    s.inductor(P(x + 32, bottom), P(x + 32, top));
}

void psuBridge(Sketch& s)
{
    transformerCoils(s, 55, 110, 180);
    s.terminal(P(15, 90));
    s.terminal(P(15, 200));
    s.wire({P(19, 90), P(55, 90), P(55, 110)});
    s.wire({P(19, 200), P(55, 200), P(55, 180)});
    s.text(P(28, 145), QStringLiteral("230 V"));
    const P top(150, 105), right(190, 145), bottom(150, 185), left(110, 145);
    s.wire({P(87, 110), P(87, 90), P(150, 90), top});
    s.wire({P(87, 180), P(87, 200), P(150, 200), bottom});
    s.diode(left, top);
    s.diode(top, right);
    s.diode(left, bottom);
    s.diode(bottom, right);
    s.wire({right, P(200, 145), P(200, 100), P(255, 100), P(255, 110)});
    s.dot(P(220, 100));
    s.wire({P(220, 100), P(220, 120)});
    s.capacitor(P(220, 120), P(220, 175), QStringLiteral("C"));
    s.resistor(P(255, 110), P(255, 185));
    s.text(P(264, 147), QStringLiteral("R"), Qt::AlignLeft);
    s.wire({left, P(110, 240), P(255, 240), P(255, 185)});
    s.dot(P(220, 240));
    s.wire({P(220, 175), P(220, 240)});
    s.text(P(200, 80), QStringLiteral("+"));
}

void rectHalf(Sketch& s)
{
    s.acSource(P(50, 110), P(50, 180));
    s.wire({P(50, 110), P(50, 70), P(90, 70)});
    s.diode(P(90, 70), P(170, 70), QStringLiteral("D"));
    s.wire({P(170, 70), P(220, 70), P(220, 100)});
    s.resistor(P(220, 100), P(220, 190), QStringLiteral("R"));
    s.wire({P(220, 190), P(220, 220), P(50, 220), P(50, 180)});
}

void zenerRegulator(Sketch& s)
{
    s.terminal(P(20, 80));
    s.terminal(P(260, 80));
    s.terminal(P(20, 220));
    s.terminal(P(260, 220));
    s.wire({P(24, 80), P(40, 80)});
    s.resistor(P(40, 80), P(120, 80), QStringLiteral("R"));
    s.wire({P(120, 80), P(256, 80)});
    s.wire({P(24, 220), P(256, 220)});
    s.dot(P(150, 80));
    s.wire({P(150, 80), P(150, 100)});
    s.zener(P(150, 200), P(150, 100), QStringLiteral("DZ"));
    s.wire({P(150, 200), P(150, 220)});
    s.dot(P(150, 220));
    s.dot(P(220, 80));
    s.resistor(P(220, 100), P(220, 200), QStringLiteral("RL"));
    s.wire({P(220, 80), P(220, 100)});
    s.wire({P(220, 200), P(220, 220)});
    s.dot(P(220, 220));
    s.text(P(34, 246), QStringLiteral("Είσοδος"));
    s.text(P(246, 246), QStringLiteral("Έξοδος"));
}

void ledSeries(Sketch& s)
{
    s.battery(P(60, 120), P(60, 165), QStringLiteral("12 V"));
    s.wire({P(60, 120), P(60, 60), P(100, 60)});
    s.resistor(P(100, 60), P(180, 60), QStringLiteral("R"));
    s.wire({P(180, 60), P(220, 60), P(220, 100)});
    s.led(P(220, 100), P(220, 180));
    s.text(P(208, 140), QStringLiteral("LED"), Qt::AlignRight);
    s.wire({P(220, 180), P(220, 230), P(60, 230), P(60, 165)});
}

void transformer(Sketch& s)
{
    transformerCoils(s, 110, 100, 190);
    s.terminal(P(40, 80));
    s.terminal(P(40, 210));
    s.terminal(P(220, 80));
    s.terminal(P(220, 210));
    s.wire({P(44, 80), P(110, 80), P(110, 100)});
    s.wire({P(44, 210), P(110, 210), P(110, 190)});
    s.wire({P(142, 100), P(142, 80), P(216, 80)});
    s.wire({P(142, 190), P(142, 210), P(216, 210)});
    s.text(P(40, 145), QStringLiteral("230 V"));
    s.text(P(220, 145), QStringLiteral("U2 = ?"));
    s.text(P(80, 50), QStringLiteral("N1 = 1000"));
    s.text(P(190, 50), QStringLiteral("N2 = 50"));
}

void piFilter(Sketch& s)
{
    twoPortFrame(s, 90, 190);
    s.wire({P(24, 90), P(100, 90)});
    s.inductor(P(100, 90), P(180, 90), QStringLiteral("L"));
    s.wire({P(180, 90), P(256, 90)});
    s.dot(P(70, 90));
    s.dot(P(210, 90));
    s.capacitor(P(70, 90), P(70, 190), QStringLiteral("C1"));
    s.capacitor(P(210, 90), P(210, 190), QStringLiteral("C2"));
    s.dot(P(70, 190));
    s.dot(P(210, 190));
}

void componentGrid(Sketch& s)
{
    s.line(P(140, 10), P(140, 278), QPen(Qt::gray, 1));
    s.line(P(10, 144), P(270, 144), QPen(Qt::gray, 1));
    s.text(P(16, 22), QStringLiteral("1"), Qt::AlignLeft);
    s.text(P(156, 22), QStringLiteral("2"), Qt::AlignLeft);
    s.text(P(16, 166), QStringLiteral("3"), Qt::AlignLeft);
    s.text(P(156, 166), QStringLiteral("4"), Qt::AlignLeft);
}

void symbols(Sketch& s)
{
    componentGrid(s);
    s.resistor(P(30, 80), P(110, 80));
    s.capacitor(P(170, 80), P(250, 80));
    s.inductor(P(30, 216), P(110, 216));
    s.diode(P(170, 216), P(250, 216));
}

void symbols2(Sketch& s)
{
    componentGrid(s);
    const Sketch::NpnPins pins = s.npn(P(75, 80));
    s.wire({pins.base, pins.base - P(12, 0)});
    s.wire({pins.collector, pins.collector - P(0, 10)});
    s.wire({pins.emitter, pins.emitter + P(0, 10)});
    s.battery(P(175, 80), P(245, 80));
    s.wire({P(70, 185), P(70, 205)});
    s.ground(P(70, 205));
    s.antenna(P(210, 250));
}

void blockSuperhet(Sketch& s)
{
    s.setFontSize(12);
    const qreal x = 25, w = 150, h = 28;
    const QStringList names = {QStringLiteral("Ενισχυτής RF"), QStringLiteral("Μείκτης"),
                               QStringLiteral("Ενισχυτής IF"), QStringLiteral("Φωρατής"),
                               QStringLiteral("Ενισχυτής AF")};
    s.antenna(P(x + w / 2, 50));
    for (int i = 0; i < names.size(); ++i) {
        const qreal y = 50 + i * 46;
        s.block(QRectF(x, y, w, h), names.at(i));
        if (i > 0)
            s.arrow(P(x + w / 2, y - 18), P(x + w / 2, y));
    }
    s.block(QRectF(205, 96, 55, h), QStringLiteral("X"));
    s.arrow(P(205, 110), P(x + w, 110));
    s.arrow(P(x + w, 248), P(200, 248));
    s.speaker(P(202, 248));
}

void blockCwTransmitter(Sketch& s)
{
    s.setFontSize(12);
    const qreal x = 35, w = 150, h = 30;
    const QStringList names = {QStringLiteral("Ταλαντωτής (VFO)"), QStringLiteral("Απομονωτής"),
                               QStringLiteral("Ενισχυτής ισχύος"), QStringLiteral("X")};
    for (int i = 0; i < names.size(); ++i) {
        const qreal y = 30 + i * 54;
        s.block(QRectF(x, y, w, h), names.at(i));
        if (i > 0)
            s.arrow(P(x + w / 2, y - 24), P(x + w / 2, y));
    }
    s.wire({P(x + w / 2, 222), P(x + w / 2, 250), P(230, 250)});
    s.antenna(P(230, 250));
}

void antDipole(Sketch& s)
{
    s.line(P(20, 250), P(20, 70), QPen(Qt::gray, 5));
    s.line(P(260, 250), P(260, 70), QPen(Qt::gray, 5));
    s.wire({P(10, 250), P(270, 250)});
    s.wire({P(20, 80), P(36, 80)});
    s.wire({P(244, 80), P(260, 80)});
    s.insulator(P(40, 80));
    s.insulator(P(240, 80));
    s.wire({P(44, 80), P(134, 80)});
    s.wire({P(146, 80), P(236, 80)});
    s.whiteBox(QRectF(134, 75, 12, 10));
    s.coax(P(140, 85), P(140, 250));
    s.text(P(132, 180), QStringLiteral("ομοαξονικό\nκαλώδιο"), Qt::AlignRight);
    s.dimension(P(40, 50), P(240, 50), QStringLiteral("L"));
}

void antYagi(Sketch& s)
{
    s.line(P(40, 144), P(240, 144), QPen(Qt::black, 5));
    const qreal xs[] = {60, 130, 200};
    const qreal halves[] = {95, 86, 77};
    for (int i = 0; i < 3; ++i) {
        s.wire({P(xs[i], 144 - halves[i]), P(xs[i], 144 + halves[i])});
        s.text(P(xs[i], 258), QString::number(i + 1));
    }
    s.whiteBox(QRectF(124, 136, 12, 16));
}

void antVerticalRadials(Sketch& s)
{
    s.wire({P(10, 200), P(270, 200)});
    const P base(140, 200);
    for (const P end :
         {P(20, 228), P(60, 258), P(140, 276), P(220, 258), P(260, 228), P(60, 210), P(220, 210)}) {
        s.line(base, end, QPen(Qt::black, 1.5, Qt::DashLine));
    }
    s.line(base, P(140, 40), QPen(Qt::black, 4));
    s.whiteBox(QRectF(132, 190, 16, 10));
    s.dimension(P(170, 40), P(170, 190), QStringLiteral("λ/4"));
}

void antGroundPlane(Sketch& s)
{
    s.line(P(140, 288), P(140, 156), QPen(Qt::gray, 6));
    s.line(P(140, 140), P(140, 30), QPen(Qt::black, 4));
    s.whiteBox(QRectF(132, 140, 16, 12));
    for (const P end : {P(60, 228), P(220, 228), P(100, 200), P(180, 200)})
        s.wire({P(140, 152), end});
    s.dimension(P(170, 30), P(170, 138), QStringLiteral("λ/4"));
}

void antInvertedV(Sketch& s)
{
    s.line(P(140, 250), P(140, 70), QPen(Qt::gray, 6));
    s.wire({P(10, 250), P(270, 250)});
    s.wire({P(140, 60), P(44, 196)});
    s.wire({P(140, 60), P(236, 196)});
    s.insulator(P(46, 200));
    s.insulator(P(234, 200));
    s.wire({P(43, 204), P(30, 250)});
    s.wire({P(237, 204), P(250, 250)});
    s.whiteBox(QRectF(133, 54, 14, 12));
    s.coax(P(148, 66), P(148, 250));
}

void patternDipole(Sketch& s)
{
    const P c(140, 144);
    s.dashed(P(20, 144), P(260, 144));
    s.dashed(P(140, 20), P(140, 268));
    QPainterPath lobes;
    const qreal r = 115;
    for (int i = 0; i <= 360; ++i) {
        const qreal t = i * M_PI / 180;
        const P point = c + P(r * std::abs(std::sin(t)) * std::cos(t),
                              -r * std::abs(std::sin(t)) * std::sin(t));
        if (i == 0)
            lobes.moveTo(point);
        else
            lobes.lineTo(point);
    }
    s.painter().drawPath(lobes);
    s.line(P(105, 144), P(175, 144), QPen(Qt::black, 5));
    s.text(P(190, 158), QStringLiteral("δίπολο"), Qt::AlignLeft);
}

// A diode with its load, the capacitor and the resistor in parallel: the
// output follows the peaks of the input.
void detEnvelope(Sketch& s)
{
    twoPortFrame(s, 90, 210);
    s.wire({P(24, 90), P(60, 90)});
    s.diode(P(60, 90), P(140, 90), QStringLiteral("D"));
    s.wire({P(140, 90), P(256, 90)});
    s.dot(P(170, 90));
    s.dot(P(230, 90));
    s.capacitor(P(170, 90), P(170, 210), QStringLiteral("C"));
    s.resistor(P(230, 90), P(230, 210), QStringLiteral("R"));
    s.dot(P(170, 210));
    s.dot(P(230, 210));
}

// Two standing-wave curves over a centre-fed half-wave dipole: 1 peaks at the
// feed point, 2 at the ends.
void dipoleCurves(Sketch& s)
{
    const qreal left = 40;
    const qreal right = 240;
    const qreal wireY = 210;
    const qreal height = 120;
    s.wire({P(left, wireY), P(134, wireY)});
    s.wire({P(146, wireY), P(right, wireY)});
    s.dot(P(134, wireY));
    s.dot(P(146, wireY));
    QPainterPath first;
    QPainterPath second;
    for (int i = 0; i <= 200; ++i) {
        const qreal x = left + (right - left) * i / 200;
        const qreal phase = M_PI * (x - 140) / (right - left);
        const P a(x, wireY - height * std::cos(phase));
        const P b(x, wireY - height * std::abs(std::sin(phase)));
        if (i == 0) {
            first.moveTo(a);
            second.moveTo(b);
        } else {
            first.lineTo(a);
            second.lineTo(b);
        }
    }
    s.painter().drawPath(first);
    s.painter().save();
    s.painter().setPen(QPen(Qt::black, 2, Qt::DashLine));
    s.painter().drawPath(second);
    s.painter().restore();
    s.text(P(140, 72), QStringLiteral("1"));
    s.text(P(40, 72), QStringLiteral("2"));
    s.text(P(240, 72), QStringLiteral("2"));
    s.text(P(140, 240), QStringLiteral("τροφοδότηση"));
}

void ionosphere(Sketch& s)
{
    QPainter& p = s.painter();
    const P centre(140, 700);
    const qreal earth = 480;
    p.save();
    p.setBrush(QColor(225, 225, 225));
    p.drawEllipse(centre, earth, earth);
    p.restore();
    const struct
    {
        qreal height;
        const char* name;
    } layers[] = {{60, "D"}, {100, "E"}, {155, "F"}};
    for (const auto& layer : layers) {
        const qreal radius = earth + layer.height;
        p.save();
        p.setPen(QPen(Qt::darkGray, 7));
        p.drawEllipse(centre, radius, radius);
        p.restore();
        const qreal y = centre.y() - std::sqrt(radius * radius - 120.0 * 120.0);
        s.text(P(14, y - 12), QString::fromLatin1(layer.name), Qt::AlignLeft);
    }
    const qreal top = centre.y() - earth - 155;
    // The D layer stays clear of the antenna tops (30 + 14 above the foot).
    const qreal foot = centre.y() - std::sqrt(earth * earth - 95.0 * 95.0);
    s.wire({P(45, foot), P(140, top), P(235, foot)});
    s.arrowHead(P(140, top), P(235, foot));
    s.antenna(P(45, foot));
    s.antenna(P(235, foot));
}

void sinePeriod(Sketch& s)
{
    const qreal x0 = 55, y0 = 140, amp = 80, period = 140;
    s.arrow(P(x0, y0), P(270, y0));
    s.arrow(P(x0, 250), P(x0, 30));
    s.text(P(265, y0 + 14), QStringLiteral("t"));
    s.text(P(x0 + 12, 30), QStringLiteral("U"));
    s.dashed(P(x0, y0 - amp), P(260, y0 - amp));
    s.dashed(P(x0, y0 + amp), P(260, y0 + amp));
    s.text(P(x0 - 6, y0 - amp), QStringLiteral("+10 V"), Qt::AlignRight);
    s.text(P(x0 - 6, y0 + amp), QStringLiteral("−10 V"), Qt::AlignRight);
    s.text(P(x0 - 6, y0), QStringLiteral("0"), Qt::AlignRight);
    QPainterPath wave;
    wave.moveTo(x0, y0);
    for (int i = 1; i <= 200; ++i)
        wave.lineTo(x0 + i, y0 - amp * std::sin(2 * M_PI * i / period));
    s.painter().drawPath(wave);
    s.dashed(P(x0 + period, y0), P(x0 + period, 262));
    s.dimension(P(x0, 258), P(x0 + period, 258), QString());
    s.text(P(x0 + period / 2, 274), QStringLiteral("1 ms"));
}

void coaxLayers(Sketch& s)
{
    QPainter& p = s.painter();
    p.save();
    p.setBrush(QColor(70, 70, 70));
    p.drawRect(QRectF(20, 114, 90, 60));
    p.setBrush(QBrush(Qt::black, Qt::DiagCrossPattern));
    p.drawRect(QRectF(110, 119, 50, 50));
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(160, 127, 50, 34));
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(210, 139, 50, 10));
    p.restore();
    const struct
    {
        qreal x;
        qreal bottom;
        const char* number;
    } parts[] = {{65, 174, "4"}, {135, 169, "3"}, {185, 161, "2"}, {235, 149, "1"}};
    for (const auto& part : parts) {
        s.line(P(part.x, part.bottom + 4), P(part.x, 205), QPen(Qt::black, 1));
        s.text(P(part.x, 218), QString::fromLatin1(part.number));
    }
}

void swrSetup(Sketch& s)
{
    s.block(QRectF(15, 120, 75, 40), QStringLiteral("Πομπός"));
    s.block(QRectF(115, 120, 55, 40), QStringLiteral("X"));
    s.coax(P(90, 140), P(115, 140));
    s.coax(P(170, 140), P(230, 140));
    s.coax(P(230, 140), P(230, 110));
    s.antenna(P(230, 110));
}

void meterConnect(Sketch& s)
{
    s.battery(P(50, 124), P(50, 164), QStringLiteral("9 V"));
    s.wire({P(50, 124), P(50, 60), P(80, 60)});
    s.meter(P(80, 60), P(130, 60), QStringLiteral("1"));
    s.wire({P(130, 60), P(170, 60), P(170, 110)});
    s.dot(P(170, 90));
    s.resistor(P(170, 110), P(170, 190));
    s.text(P(160, 150), QStringLiteral("R"), Qt::AlignRight);
    s.wire({P(170, 90), P(240, 90), P(240, 115)});
    s.meter(P(240, 115), P(240, 185), QStringLiteral("2"));
    s.wire({P(240, 185), P(240, 210), P(170, 210)});
    s.dot(P(170, 210));
    s.wire({P(170, 190), P(170, 240), P(50, 240), P(50, 164)});
}

} // namespace

const QList<Picture>& demoPictures()
{
    static const QList<Picture> pictures = {
        {QStringLiteral("res_series3"), resSeries3},
        {QStringLiteral("res_parallel2"), resParallel2},
        {QStringLiteral("res_mixed"), resMixed},
        {QStringLiteral("ohm_loop"), ohmLoop},
        {QStringLiteral("divider"), divider},
        {QStringLiteral("rc_lowpass"), rcLowpass},
        {QStringLiteral("rc_highpass"), rcHighpass},
        {QStringLiteral("lc_series"), lcSeries},
        {QStringLiteral("lc_parallel"), lcParallel},
        {QStringLiteral("cap_parallel"), capParallel},
        {QStringLiteral("cap_series"), capSeries},
        {QStringLiteral("amp_ce"), ampCommonEmitter},
        {QStringLiteral("psu_bridge"), psuBridge},
        {QStringLiteral("rect_half"), rectHalf},
        {QStringLiteral("zener_reg"), zenerRegulator},
        {QStringLiteral("led_series"), ledSeries},
        {QStringLiteral("transformer"), transformer},
        {QStringLiteral("pi_filter"), piFilter},
        {QStringLiteral("symbols"), symbols},
        {QStringLiteral("symbols2"), symbols2},
        {QStringLiteral("block_superhet"), blockSuperhet},
        {QStringLiteral("block_cw_tx"), blockCwTransmitter},
        {QStringLiteral("ant_dipole"), antDipole},
        {QStringLiteral("ant_yagi"), antYagi},
        {QStringLiteral("ant_vertical_radials"), antVerticalRadials},
        {QStringLiteral("ant_groundplane"), antGroundPlane},
        {QStringLiteral("ant_inverted_v"), antInvertedV},
        {QStringLiteral("pattern_dipole"), patternDipole},
        {QStringLiteral("ionosphere"), ionosphere},
        {QStringLiteral("sine_period"), sinePeriod},
        {QStringLiteral("coax_layers"), coaxLayers},
        {QStringLiteral("swr_setup"), swrSetup},
        {QStringLiteral("meter_connect"), meterConnect},
        {QStringLiteral("det_envelope"), detEnvelope},
        {QStringLiteral("dipole_curves"), dipoleCurves},
    };
    return pictures;
}
