/*
 * Paints the exam window's pictures in memory: picture buttons, confirm and next buttons, start
 * page and help page. Each public function gives painted a size, a ground colour and a lambda;
 * painted prepares the image and painter, runs the lambda and returns the picture. The confirm and
 * next buttons come from helpers that take a target rectangle, so the help page shows the same
 * artwork as the single buttons. Coordinates are fixed pixels and later shapes cover earlier ones,
 * so the order of drawing calls matters.
 */
#include "drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// Ground of both full pages and the next button. drawConfirmOff fills its shape with it too, so
// that look blends in only on a ground of this colour.
const QColor kPage(193, 223, 221);
const QColor kTeal(14, 84, 110);
const QColor kTealLight(58, 132, 158);
const QColor kTealDark(6, 46, 62);
const QColor kLabel(240, 235, 150);
const QColor kTile(250, 242, 178);
const QColor kMarked(255, 255, 128);
const QColor kInk(0x1a, 0x1a, 0x1a);
const QColor kStampRed(196, 24, 24);
const QColor kBubble(250, 160, 40);

QImage canvas(int width, int height, const QColor& ground)
{
    // A new QImage has uninitialised pixels, so the fill must come before any painting.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(ground);
    return image;
}

// draw runs before painted returns, so a lambda may capture its caller's arguments by reference,
// as drawPictureButton does.
QImage painted(int width, int height, const QColor& ground,
               const std::function<void(QPainter&)>& draw)
{
    QImage image = canvas(width, height, ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    return image;
}

// Sizes are in pixels, not points, so lettering keeps its proportion to the fixed coordinates at
// any screen resolution.
QFont lettering(qreal pixelSize, bool bold = true)
{
    QFont font(letteringFamily());
    font.setBold(bold);
    font.setPixelSize(qRound(pixelSize));
    return font;
}

// Centred lines in box, in the largest size up to maxSize that fits.
void drawLines(QPainter& p, const QRectF& box, const QStringList& lines, int maxSize,
               const QColor& colour)
{
    // Tries smaller sizes until the widest line and the stacked heights both fit. With maxSize 13
    // it measures 13 down to 7; if none fits, 6 is used unmeasured.
    int size = maxSize;
    for (; size > 6; --size) {
        const QFontMetricsF m(lettering(size));
        qreal widest = 0;
        for (const QString& line : lines)
            widest = qMax(widest, m.horizontalAdvance(line));
        if (widest <= box.width() && m.height() * lines.size() <= box.height())
            break;
    }
    p.setFont(lettering(size));
    p.setPen(colour);
    const QFontMetricsF m(p.font());
    const qreal lineHeight = m.height();
    qreal y = box.center().y() - lineHeight * lines.size() / 2;
    for (const QString& line : lines) {
        p.drawText(QRectF(box.left(), y, box.width(), lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
}

// The confirm button's outline: a disc between two arrow heads.
QPainterPath confirmShape(const QRectF& r)
{
    // The arrow heads hang on r's sides while the disc keeps its size around the centre. At a
    // width of 181 the disc spans x 32.5 to 148.5 and the arrow bases stand at 28 and 153, 4.5
    // pixels clear; below a width of 172 they would overlap.
    QPainterPath path;
    const qreal cy = r.center().y();
    path.addEllipse(QRectF(r.center().x() - 58, cy - 44, 116, 88));
    QPolygonF left{{QPointF(r.left() + 4, cy), QPointF(r.left() + 28, cy - 24),
                    QPointF(r.left() + 28, cy + 24)}};
    QPolygonF right{{QPointF(r.right() - 4, cy), QPointF(r.right() - 28, cy - 24),
                     QPointF(r.right() - 28, cy + 24)}};
    path.addPolygon(left);
    path.closeSubpath();
    path.addPolygon(right);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

// Seven points make a shaft 52 high and a head 96 high. In a 181-wide r the shaft runs from x 6 to
// 125 and the tip is at 177, which leaves room for the shadow that drawNext shifts by 3.
QPainterPath nextArrow(const QRectF& r)
{
    const qreal cy = r.center().y();
    QPolygonF arrow{{QPointF(r.left() + 6, cy - 26), QPointF(r.right() - 56, cy - 26),
                     QPointF(r.right() - 56, cy - 48), QPointF(r.right() - 4, cy),
                     QPointF(r.right() - 56, cy + 48), QPointF(r.right() - 56, cy + 26),
                     QPointF(r.left() + 6, cy + 26)}};
    QPainterPath path;
    path.addPolygon(arrow);
    path.closeSubpath();
    return path;
}

// The disc and label box do not scale with r, so callers pass 181 x 111 rectangles.
void drawConfirm(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(200, 180, 90), 2));
    p.setBrush(kTile);
    // Half of the 2-pixel pen falls outside the outline; pulling the tile in by 1 keeps its border
    // within r.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 10, 10);
    const QPainterPath shape = confirmShape(r);
    p.setPen(QPen(kTealDark, 2));
    p.setBrush(kTeal);
    p.drawPath(shape);
    p.setPen(QPen(kTealLight, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r.center().x() - 54, r.center().y() - 40, 108, 80));
    drawLines(p, QRectF(r.center().x() - 52, r.center().y() - 30, 104, 60),
              {QStringLiteral("ΕΠΙΒΕΒΑΙΩΣΗ"), QStringLiteral("ΑΠΑΝΤΗΣΗΣ")}, 13, kLabel);
}

void drawNext(QPainter& p, const QRectF& r)
{
    const QPainterPath arrow = nextArrow(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(arrow.translated(3, 3));
    p.setPen(QPen(kTealDark, 2));
    p.setBrush(kTeal);
    p.drawPath(arrow);
    // Keeps the label on the shaft: at a width of 181 the box ends at x 121, short of the head's
    // base at 125.
    drawLines(p, QRectF(r.left() + 10, r.center().y() - 24, r.width() - 70, 48),
              {QStringLiteral("ΕΠΟΜΕΝΗ"), QStringLiteral("ΕΡΩΤΗΣΗ")}, 15, kLabel);
}

// A rounded orange bubble with its tail ending at tip, and text inside.
void drawBubble(QPainter& p, const QRectF& box, const QPointF& tip, const QString& text)
{
    QPainterPath bubble;
    bubble.addRoundedRect(box, 16, 16);
    const QPointF centre = box.center();
    // Turns the line from centre to tip by a right angle and scales it to 14 pixels, half the
    // tail's width at its root. For centre (225, 640) and tip (250, 395), across is (245, 25),
    // length about 246 and side about (13.9, 1.4). The tip must differ from the centre, or length
    // is zero.
    const QPointF across = QPointF(-(tip - centre).y(), (tip - centre).x());
    const qreal length = std::hypot(across.x(), across.y());
    const QPointF side = across * (14 / length);
    QPainterPath tail;
    tail.addPolygon(QPolygonF{{centre - side, tip, centre + side}});
    tail.closeSubpath();
    // One merged outline keeps the pen from drawing the tail's edges across the bubble.
    bubble = bubble.united(tail);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawPath(bubble.translated(3, 3));
    p.setPen(QPen(QColor(170, 90, 0), 2));
    p.setBrush(kBubble);
    p.drawPath(bubble);
    p.setPen(kInk);
    p.setFont(lettering(17));
    p.drawText(box.adjusted(14, 8, -14, -8), Qt::AlignCenter | Qt::TextWordWrap, text);
}

// The text wraps but keeps its size of 19, unlike in drawLines, so a longer text needs a larger
// box.
void drawTextBox(QPainter& p, const QRect& r, const QColor& fill, const QString& text)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRect(r);
    // sunken edge
    p.setPen(QPen(QColor(120, 120, 120), 2));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(kInk);
    p.setFont(lettering(19));
    p.drawText(r.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

// A series circuit: a battery and two resistors.
void drawCircuit(QPainter& p, const QRect& card)
{
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(Qt::white);
    p.drawRect(card);
    const QRectF loop = QRectF(card).adjusted(40, 60, -40, -60);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Puts six peaks at the middles of six equal sections, alternately 9 pixels to either side of
    // the line. Over 53 pixels they fall at about 4, 13, 22 and so on. Dividing by n makes the
    // offset independent of the length; from and to must differ.
    auto resistor = [&](QPointF from, QPointF to) {
        QPolygonF zigzag{from};
        const int teeth = 6;
        for (int i = 1; i <= teeth; ++i) {
            const QPointF along = from + (to - from) * ((i - 0.5) / teeth);
            const QPointF normal(-(to - from).y(), (to - from).x());
            const qreal n = std::hypot(normal.x(), normal.y());
            zigzag << along + normal * ((i % 2 ? 9 : -9) / n);
        }
        zigzag << to;
        p.drawPolyline(zigzag);
    };
    const QPointF tl = loop.topLeft(), tr = loop.topRight(), bl = loop.bottomLeft(),
                  br = loop.bottomRight();
    // Resistors cover 0.5 to 1.3 and 1.7 to 2.5 thirds of the top wire, which makes the two halves
    // mirror each other. In a loop 200 wide the first runs from about 33 to 87.
    const qreal third = loop.width() / 3;
    p.drawLine(tl, tl + QPointF(third * 0.5, 0));
    resistor(tl + QPointF(third * 0.5, 0), tl + QPointF(third * 1.3, 0));
    p.drawLine(tl + QPointF(third * 1.3, 0), tl + QPointF(third * 1.7, 0));
    resistor(tl + QPointF(third * 1.7, 0), tl + QPointF(third * 2.5, 0));
    p.drawLine(tl + QPointF(third * 2.5, 0), tr);
    p.drawLine(tr, br);
    p.drawLine(bl, tl);
    // battery in the bottom wire
    const qreal mid = loop.center().x();
    // The bottom wire stops 8 pixels either side of the middle, where the plates stand: the long
    // thin one on the left is by convention the positive pole.
    p.drawLine(br, QPointF(mid + 8, br.y()));
    p.drawLine(bl, QPointF(mid - 8, bl.y()));
    p.drawLine(QPointF(mid - 8, bl.y() - 22), QPointF(mid - 8, bl.y() + 22));
    p.setPen(QPen(kInk, 6));
    p.drawLine(QPointF(mid + 8, bl.y() - 12), QPointF(mid + 8, bl.y() + 12));
    p.setFont(lettering(16));
    p.setPen(kInk);
    p.drawText(QRectF(tl.x() + third * 0.5, tl.y() - 40, third * 0.8, 24), Qt::AlignCenter,
               QStringLiteral("100 Ω"));
    p.drawText(QRectF(tl.x() + third * 1.7, tl.y() - 40, third * 0.8, 24), Qt::AlignCenter,
               QStringLiteral("100 Ω"));
    p.drawText(QRectF(mid - 40, bl.y() + 24, 80, 24), Qt::AlignCenter, QStringLiteral("12 V"));
}

// An invented emblem: a radio mast sending waves, inside a laurel wreath.
void drawEmblem(QPainter& p, const QPointF& c, qreal radius)
{
    p.setPen(QPen(QColor(20, 60, 140), 3));
    p.setBrush(QColor(230, 238, 250));
    p.drawEllipse(c, radius * 0.62, radius * 0.62);
    p.setPen(QPen(QColor(20, 60, 140), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(c + QPointF(0, -radius * 0.35), c + QPointF(-radius * 0.2, radius * 0.4));
    p.drawLine(c + QPointF(0, -radius * 0.35), c + QPointF(radius * 0.2, radius * 0.4));
    p.drawLine(c + QPointF(-radius * 0.12, radius * 0.05),
               c + QPointF(radius * 0.12, radius * 0.05));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 2; ++i) {
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: the first
        // call covers -40 to 40 degrees on the right, the second 140 to 220 on the left. A radius
        // of 56 gives waves of about 9 and 18 pixels around the mast's top.
        const qreal w = radius * 0.16 * i;
        const QRectF arc(c.x() - w, c.y() - radius * 0.35 - w, 2 * w, 2 * w);
        p.drawArc(arc, -40 * 16, 80 * 16);
        p.drawArc(arc, 140 * 16, 80 * 16);
    }
    // wreath: leaves along both sides
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 130, 50));
    for (int side : {-1, 1}) {
        for (int i = 0; i < 9; ++i) {
            // Angles run from 110 to 246 degrees, where the cosine is negative, so side alone
            // picks the branch: 1 is the right one. The sine is subtracted because y grows
            // downwards, which puts the first leaf near the top.
            const qreal angle = qDegreesToRadians(110.0 + i * 17.0);
            const QPointF at(c.x() + side * -std::cos(angle) * radius * 0.82,
                             c.y() + std::sin(angle) * radius * 0.82 * -1 + radius * 0.1);
            // Each leaf is drawn around the origin of moved and turned axes; without the restore
            // these shifts would add up.
            p.save();
            p.translate(at);
            p.rotate(side * (i * 17.0 - 20));
            p.drawEllipse(QRectF(-4, -9, 8, 18));
            p.restore();
        }
    }
}

} // namespace

QImage drawPictureButton(const QStringList& lines)
{
    return painted(140, 88, Qt::transparent, [&](QPainter& p) {
        // The face ends at (134, 82) and its shadow, shifted by 5, at (139, 87), just inside the
        // 140 x 88 picture. A larger shift would be cut off.
        const QRectF face(1, 1, 133, 81);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(face.translated(5, 5), 8, 8);
        p.setBrush(kTeal);
        p.drawRoundedRect(face, 8, 8);
        // bevel: light upper and left edge, dark lower and right edge
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kTealLight, 3));
        p.drawLine(QPointF(8, 3), QPointF(127, 3));
        p.drawLine(QPointF(3, 8), QPointF(3, 75));
        p.setPen(QPen(kTealDark, 3));
        p.drawLine(QPointF(8, 80), QPointF(127, 80));
        p.drawLine(QPointF(132, 8), QPointF(132, 75));
        drawLines(p, face.adjusted(8, 6, -8, -6), lines, 15, kLabel);
    });
}

QImage drawConfirmOn()
{
    return painted(181, 111, Qt::transparent,
                   [](QPainter& p) { drawConfirm(p, QRectF(0, 0, 181, 111)); });
}

QImage drawConfirmOff()
{
    return painted(181, 111, Qt::transparent, [](QPainter& p) {
        // Sharing confirmShape with drawConfirm keeps the two looks in register when one replaces
        // the other.
        const QPainterPath shape = confirmShape(QRectF(0, 0, 181, 111));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(250, 252, 252), 2));
        p.drawPath(shape.translated(-1, -1));
        p.setPen(QPen(QColor(130, 150, 148), 2));
        p.drawPath(shape.translated(1, 1));
        // The fill must come last: it hides the parts of both strokes that lie inside the shape,
        // leaving light on the upper left rim and dark on the lower right, like a raised relief.
        p.setPen(Qt::NoPen);
        p.setBrush(kPage);
        p.drawPath(shape);
    });
}

QImage drawNextButton()
{
    return painted(181, 111, kPage, [](QPainter& p) { drawNext(p, QRectF(0, 0, 181, 111)); });
}

QImage drawStartPage()
{
    return painted(1024, 768, kPage, [](QPainter& p) {
        const QRectF sheet(210, 26, 604, 716);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRect(sheet.translated(6, 6));
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.drawRect(sheet);
        p.setPen(QPen(QColor(20, 60, 140), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(sheet.adjusted(10, 10, -10, -10));

        drawEmblem(p, QPointF(sheet.center().x(), 100), 56);
        p.setPen(kInk);
        const QStringList titles = {QStringLiteral("ΕΞΕΤΑΣΕΙΣ ΓΙΑ ΑΔΕΙΑ ΡΑΔΙΟΕΡΑΣΙΤΕΧΝΗ"),
                                    QStringLiteral("ΘΕΩΡΗΤΙΚΗ ΕΞΕΤΑΣΗ"),
                                    QStringLiteral("ΗΛΕΚΤΡΟΝΙΚΟ ΠΡΟΓΡΑΜΜΑ ΕΞΕΤΑΣΗΣ")};
        // Running position for the titles and the form: 170 becomes 278 after three titles, the
        // rows start at 344 and end at 620. An extra title or field pushes the form towards the
        // closing rule, which stays at 672.
        qreal y = 170;
        int size = 22;
        for (const QString& title : titles) {
            p.setFont(lettering(size));
            p.drawText(QRectF(sheet.left(), y, sheet.width(), 34), Qt::AlignCenter, title);
            y += 36;
            size = 18;
        }
        p.setPen(QPen(QColor(20, 60, 140), 2));
        p.drawLine(QPointF(sheet.left() + 60, y + 8), QPointF(sheet.right() - 60, y + 8));

        p.setFont(lettering(17));
        p.setPen(kInk);
        p.drawText(QRectF(sheet.left() + 50, y + 26, 400, 28), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("ΣΤΟΙΧΕΙΑ ΥΠΟΨΗΦΙΟΥ"));
        const QStringList fields = {
            QStringLiteral("ΕΠΩΝΥΜΟ"),          QStringLiteral("ΟΝΟΜΑ"),
            QStringLiteral("ΠΑΤΡΩΝΥΜΟ"),        QStringLiteral("ΑΡ. ΔΕΛΤΙΟΥ ΤΑΥΤΟΤΗΤΑΣ"),
            QStringLiteral("ΚΑΤΗΓΟΡΙΑ ΑΔΕΙΑΣ"), QStringLiteral("ΗΜΕΡΟΜΗΝΙΑ ΕΞΕΤΑΣΗΣ")};
        y += 66;
        p.setFont(lettering(14));
        for (const QString& field : fields) {
            p.setPen(kInk);
            p.drawText(QRectF(sheet.left() + 44, y, 250, 34), Qt::AlignLeft | Qt::AlignVCenter,
                       field + u':');
            p.setPen(QPen(QColor(90, 90, 90), 1));
            p.setBrush(QColor(246, 246, 246));
            p.drawRect(QRectF(sheet.left() + 300, y + 2, sheet.width() - 344, 30));
            y += 46;
        }
        p.setPen(QPen(QColor(20, 60, 140), 2));
        p.drawLine(QPointF(sheet.left() + 60, sheet.bottom() - 70),
                   QPointF(sheet.right() - 60, sheet.bottom() - 70));
        p.setPen(kInk);
        p.setFont(lettering(16));
        p.drawText(QRectF(sheet.left(), sheet.bottom() - 64, sheet.width(), 40), Qt::AlignCenter,
                   QStringLiteral("ΣΥΝΟΛΙΚΟΣ ΧΡΟΝΟΣ ΕΞΕΤΑΣΗΣ: 120 ΛΕΠΤΑ"));

        // the stamp across the sheet
        p.save();
        // Moving the origin to the stamp's middle before turning makes it rotate about itself; -24
        // tilts it so that it rises to the right. Its alpha of 215 lets the form show faintly
        // through.
        p.translate(sheet.center() + QPointF(0, 60));
        p.rotate(-24);
        const QColor ink(kStampRed.red(), kStampRed.green(), kStampRed.blue(), 215);
        const QRectF stamp(-270, -52, 540, 104);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 6));
        p.drawRoundedRect(stamp, 14, 14);
        p.setPen(QPen(ink, 2));
        p.drawRoundedRect(stamp.adjusted(10, 10, -10, -10), 8, 8);
        drawLines(p, stamp.adjusted(24, 16, -24, -16), {QStringLiteral("ΠΡΟΓΡΑΜΜΑ ΕΚΠΑΙΔΕΥΣΗΣ")},
                  44, ink);
        p.restore();
    });
}

QImage drawHelpPage()
{
    return painted(1024, 768, kPage, [](QPainter& p) {
        p.setPen(kInk);
        p.setFont(lettering(19));
        p.drawText(QRect(7, 8, 648, 25), Qt::AlignCenter, QStringLiteral("Ερώτηση 12"));
        drawTextBox(p, QRect(33, 39, 648, 150), kPage,
                    QStringLiteral("Δύο αντιστάτες των 100 Ω συνδέονται σε σειρά με μια "
                                   "μπαταρία 12 V, όπως στο σχήμα. Πόση είναι η συνολική "
                                   "αντίσταση του κυκλώματος;"));
        drawCircuit(p, QRect(688, 8, 280, 250));
        const QStringList answers = {QStringLiteral("1) 50 Ω"), QStringLiteral("2) 200 Ω"),
                                     QStringLiteral("3) 100 Ω"), QStringLiteral("4) 400 Ω")};
        // Tops 115 apart with boxes 105 high leave gaps of 10. Index 1 is drawn as the marked
        // answer: two 100 Ω resistors in series make 200 Ω.
        const int tops[] = {200, 315, 430, 545};
        for (int k = 0; k < 4; ++k)
            drawTextBox(p, QRect(32 + k % 2, tops[k], 647, 105), k == 1 ? kMarked : Qt::white,
                        answers[k]);

        p.setPen(kInk);
        p.setFont(lettering(19));
        p.drawText(QRect(752, 300, 178, 26), Qt::AlignCenter, QStringLiteral("Χρόνος"));
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(QRect(752, 330, 178, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawRect(QRect(754, 332, 62, 22));
        drawConfirm(p, QRectF(749, 370, 181, 111));
        drawNext(p, QRectF(752, 492, 181, 111));

        // Each tip is matched by hand to its target: (250, 395) lies in the second answer, (756,
        // 425) at the confirm button's left arrow, (840, 570) on the next arrow's shaft. Moving a
        // target means moving its tip. The bubbles come after the targets so that the tails lie on
        // top.
        drawBubble(p, QRectF(60, 598, 330, 84), QPointF(250, 395),
                   QStringLiteral("Επιλέξτε με το ποντίκι την απάντηση που θεωρείτε σωστή."));
        drawBubble(p, QRectF(400, 446, 300, 120), QPointF(756, 425),
                   QStringLiteral("Πατώντας εδώ επικυρώνετε την απάντησή σας και περνάτε "
                                  "στην επόμενη ερώτηση"));
        drawBubble(p, QRectF(686, 618, 330, 104), QPointF(840, 570),
                   QStringLiteral("Πατώντας εδώ αφήνετε την απάντηση της ερώτησης για "
                                  "αργότερα και περνάτε στην επόμενη."));

        // "Πατήστε" [Esc] "για τη διακοπή της εξέτασης", in red at the foot
        const QFont foot = lettering(22);
        const QFontMetricsF m(foot);
        const QString before = QStringLiteral("Πατήστε");
        const QString after = QStringLiteral("για τη διακοπή της εξέτασης");
        const qreal keyWidth = 62;
        const qreal gap = 12;
        // The whole row is measured first so that it can be centred; x then steps through text,
        // key and text.
        const qreal total =
            m.horizontalAdvance(before) + gap + keyWidth + gap + m.horizontalAdvance(after);
        qreal x = (1024 - total) / 2;
        const qreal baseY = 740;
        p.setFont(foot);
        p.setPen(Qt::red);
        // A point given to drawText is the baseline, so half the ascent is added to centre the
        // letters roughly on the key's middle line.
        p.drawText(QPointF(x, baseY + m.ascent() / 2 - 2), before);
        x += m.horizontalAdvance(before) + gap;
        const QRectF key(x, baseY - 20, keyWidth, 40);
        QLinearGradient shade(key.topLeft(), key.bottomLeft());
        shade.setColorAt(0, QColor(250, 250, 250));
        shade.setColorAt(1, QColor(190, 190, 190));
        p.setPen(QPen(QColor(90, 90, 90), 2));
        p.setBrush(shade);
        p.drawRoundedRect(key, 6, 6);
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.setBrush(Qt::NoBrush);
        // Insets of 4 above and 8 below raise the cap's middle by 2. The legend's box, 4 shorter
        // at the foot, rises by the same 2, so it sits centred on the cap.
        p.drawRoundedRect(key.adjusted(5, 4, -5, -8), 4, 4);
        p.setPen(kInk);
        p.setFont(lettering(16));
        p.drawText(key.adjusted(0, 0, 0, -4), Qt::AlignCenter, QStringLiteral("Esc"));
        x += keyWidth + gap;
        p.setFont(foot);
        p.setPen(Qt::red);
        p.drawText(QPointF(x, baseY + m.ascent() / 2 - 2), after);
    });
}
