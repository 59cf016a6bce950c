/*
 * Renders charts into off-screen images and finds their parts again by colour. The tests configure
 * a chart, paint it on black through rendered(), then compare the rows or the number of matching
 * pixels with the rectangle plotArea() gives for the same image. Colour is the only thing that
 * tells one part from another, so parts that are checked separately need clearly different
 * colours. Legend swatches share the colour of their series, which is why some checks split the
 * rows at the top of the plot.
 */
#include "widgets/Chart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// Sums the differences of the three channels and ignores alpha, so slightly blended edge pixels
// still match. The closest two test colours, kOrange and kRed, are 40 + 140 + 0 = 180 apart, so
// with a limit of 60 no pixel can match both.
bool near(QRgb pixel, const QColor& colour)
{
    return qAbs(qRed(pixel) - colour.red()) + qAbs(qGreen(pixel) - colour.green()) +
               qAbs(qBlue(pixel) - colour.blue()) <
           60;
}

QImage rendered(const TChart& chart, QSize size = {400, 260})
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels. Black is at least 200 away from every test colour,
    // so unpainted areas never count as a match.
    image.fill(Qt::black);
    QPainter painter(&image);
    chart.draw(painter, image.rect());
    return image;
}

// The rows holding the colour between columns from and to.
QList<int> rowsWith(const QImage& image, const QColor& colour, int from, int to)
{
    // Rows come out in ascending order, so callers can take first() as the topmost and last() as
    // the lowest.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < to; ++x)
            if (near(image.pixel(x, y), colour)) {
                rows << y;
                // One match is enough: each row is listed once, and the size of the list can serve
                // as a height.
                break;
            }
    return rows;
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += near(image.pixel(x, y), colour);
    return n;
}

const QColor kBlue(20, 60, 220);
const QColor kGreen(20, 170, 40);
const QColor kOrange(240, 140, 0);
const QColor kRed(200, 0, 0);

double msecs(int day)
{
    return double(QDateTime(QDate(2026, 5, 1), QTime(12, 0)).addDays(day).toMSecsSinceEpoch());
}

} // namespace

// The chart widget drawn into images: where its lines and bars stand, not
// their exact pixels, which antialiasing and fonts change.
class TestChart : public QObject
{
    Q_OBJECT

private slots:
    void thresholdLine_data()
    {
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("threshold");
        QTest::addRow("80 of 100") << 100.0 << 80.0;
        QTest::addRow("50 of 100") << 100.0 << 50.0;
        // The same threshold as the first row on twice the range: it must stand at 0.4 of the
        // height instead of 0.8, so a line placed as a plain percentage would fail.
        QTest::addRow("80 of 200") << 200.0 << 80.0;
    }

    void thresholdLine()
    {
        QFETCH(double, high);
        QFETCH(double, threshold);
        TChart chart;
        chart.setValueRange(0, high);
        chart.setThreshold(threshold, kRed);
        // The threshold needs a series beside it, as a chart without points is expected to draw no
        // threshold line (see degenerate). Blue keeps it out of the search for red.
        chart.setSeries({{"α", kBlue, {{msecs(0), 10}, {msecs(3), 20}}, true}});
        const QImage image = rendered(chart);
        const QRect plot = chart.plotArea(image.rect());
        const QList<int> rows = rowsWith(image, kRed, plot.left(), plot.right());
        QVERIFY(!rows.isEmpty());
        // Screen rows grow downwards, so the value is subtracted from the bottom: 80 of 100 on a
        // plot 200 high lies 160 rows above it. The plain ratio holds because the range starts at
        // 0.
        const double expected = plot.bottom() - threshold / high * plot.height();
        for (int y : rows)
            QVERIFY2(qAbs(y - expected) <= 2,
                     qPrintable(QString("row %1, expected %2").arg(y).arg(expected)));
    }

    void barHeights()
    {
        TChart chart;
        chart.setKind(TChart::Kind::Bar);
        chart.setValueRange(0, 100);
        chart.setBars({{"1", 25, kBlue}, {"2", 50, kGreen}, {"3", 100, kOrange}});
        const QImage image = rendered(chart);
        const QRect plot = chart.plotArea(image.rect());
        int heights[3] = {};
        const QColor colours[3] = {kBlue, kGreen, kOrange};
        for (int i = 0; i < 3; ++i) {
            // The middle of each third of the plot: 50, 150 and 250 on a plot 300 wide. The bar's
            // height is the number of its rows in that single column.
            const int x = plot.left() + plot.width() * (2 * i + 1) / 6;
            heights[i] = int(rowsWith(image, colours[i], x, x + 1).size());
            // Each bar stands on the axis.
            QVERIFY(near(image.pixel(x, plot.bottom() - 1), colours[i]));
        }
        QVERIFY(qAbs(heights[2] - plot.height()) <= 2);
        // Multiplying a height also multiplies its rounding error, one row becoming two here and
        // four for the quarter bar, so the tolerance grows from 2 to 3 to 5.
        QVERIFY2(qAbs(heights[1] * 2 - heights[2]) <= 3, qPrintable(QString::number(heights[1])));
        QVERIFY2(qAbs(heights[0] * 4 - heights[2]) <= 5, qPrintable(QString::number(heights[0])));
    }

    // A joined series draws its line; one of markers only draws them where its points are.
    void lineSeries()
    {
        TChart chart;
        chart.setValueRange(0, 100);
        chart.setSeries({{"completed", kBlue, {{msecs(0), 20}, {msecs(10), 90}}, true},
                         {"broken off", kOrange, {{msecs(5), 50}}, false}});
        const QImage image = rendered(chart);
        const QRect plot = chart.plotArea(image.rect());
        // Two markers alone would leave few blue pixels; more than half the plot's width takes the
        // line between them.
        QVERIFY(pixelsOf(image, kBlue) > plot.width() / 2);
        QList<int> markerRows = rowsWith(image, kOrange, plot.left(), plot.right());
        // The legend above the plot names both series.
        QVERIFY(!markerRows.isEmpty() && markerRows.first() < plot.top());
        // Drops the legend's rows, leaving the marker itself, whose value of 50 puts it at half
        // the height. The 5 rows either way leave room for its size.
        markerRows.removeIf([&](int row) { return row < plot.top(); });
        QVERIFY(!markerRows.isEmpty());
        const double y = plot.bottom() - 0.5 * plot.height();
        QVERIFY(markerRows.first() >= y - 5 && markerRows.last() <= y + 5);
        // Rising: the line's left end lower on the screen than its right end.
        QList<int> leftRows = rowsWith(image, kBlue, plot.left(), plot.left() + 12);
        QList<int> rightRows = rowsWith(image, kBlue, plot.right() - 12, plot.right());
        leftRows.removeIf([&](int row) { return row < plot.top(); });
        rightRows.removeIf([&](int row) { return row < plot.top(); });
        QVERIFY(!leftRows.isEmpty() && !rightRows.isEmpty());
        // Compares the highest row at the left end with the lowest at the right, so the two ends
        // may not share even one row.
        QVERIFY(leftRows.first() > rightRows.last());
    }

    // Long names in a narrow chart wrap to more rows: every series keeps its
    // swatch above the plot, and the plot starts below the last row.
    void legendNamesEverySeries_data()
    {
        QTest::addColumn<int>("width");
        QTest::addRow("wide") << 900;
        QTest::addRow("narrow") << 300;
        QTest::addRow("narrower than one name") << 120;
    }

    void legendNamesEverySeries()
    {
        QFETCH(int, width);
        const QColor colours[] = {kBlue, kGreen, kOrange, kRed, QColor(140, 0, 140)};
        std::vector<TChart::Series> series;
        // Series i runs from 10 + 10i to 15 + 10i, so the lines keep 5 units apart and none hides
        // another.
        for (int i = 0; i < 5; ++i)
            series.push_back({QString("Κατηγορία %1 με απαλλαγή από το κεφάλαιο").arg(i),
                              colours[i],
                              {{msecs(0), 10.0 + 10 * i}, {msecs(5), 15.0 + 10 * i}},
                              true});
        TChart chart;
        chart.setValueRange(0, 100);
        chart.setSeries(series);
        const QImage image = rendered(chart, {width, 400});
        const QRect plot = chart.plotArea(image.rect());
        // The wrapped legend takes its height from the plot, which must still keep a usable part
        // of the 400 rows.
        QVERIFY(plot.height() > 20);
        for (const QColor& colour : colours) {
            const QList<int> rows = rowsWith(image, colour, 0, image.width());
            // The first row is the topmost, so one above the plot can only come from the legend,
            // not from the line.
            QVERIFY2(!rows.isEmpty() && rows.first() < plot.top(), qPrintable(colour.name()));
        }
    }

    // Nothing to draw, one point, equal times, a tiny area: no crash, no stray colour.
    void degenerate_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("sameTime");
        QTest::addColumn<QSize>("size");
        QTest::addRow("empty") << 0 << false << QSize(400, 260);
        QTest::addRow("one point") << 1 << false << QSize(400, 260);
        QTest::addRow("same time") << 3 << true << QSize(400, 260);
        QTest::addRow("tiny") << 3 << false << QSize(5, 5);
        QTest::addRow("zero") << 3 << false << QSize(0, 0);
    }

    void degenerate()
    {
        QFETCH(int, points);
        QFETCH(bool, sameTime);
        QFETCH(QSize, size);
        TChart chart;
        chart.setEmptyText("Τίποτα ακόμη");
        chart.setThreshold(80, kRed);
        TChart::Series s{"α", kBlue, {}, true};
        // With sameTime the three points share day 0 and differ only in value, 50 to 52, which
        // leaves the time axis a span of zero.
        for (int i = 0; i < points; ++i)
            s.points.push_back({msecs(sameTime ? 0 : i), 50.0 + i});
        chart.setSeries({s});
        QCOMPARE(chart.isEmpty(), points == 0);
        // A painter cannot start on an image without pixels, so a 1 by 1 image carries it while
        // the chart gets the empty rectangle. Returning from draw() is the whole check.
        if (size.isEmpty()) {
            QImage image(1, 1, QImage::Format_ARGB32);
            QPainter painter(&image);
            chart.draw(painter, QRect());
            return;
        }
        const QImage image = rendered(chart, size);
        // Neither the line nor the threshold may appear without points or in the 5 by 5 image; one
        // point, or several at one time, must still show both.
        const bool drawn = points > 0 && size.width() > 100;
        QCOMPARE(pixelsOf(image, kBlue) > 0, drawn);
        QCOMPARE(pixelsOf(image, kRed) > 0, drawn);
    }

    void barsWithoutRange()
    {
        TChart chart;
        chart.setKind(TChart::Kind::Bar);
        // No value range is set, so the chart has to derive one from the bars, one of which is
        // zero.
        chart.setBars({{"α", 0, kBlue}, {"β", 37, kGreen}});
        const QImage image = rendered(chart);
        QVERIFY(pixelsOf(image, kGreen) > 0);
        // The range is rounded up above the highest bar, which stays below the top.
        const QRect plot = chart.plotArea(image.rect());
        // A larger y is lower on the screen, so this asks for some space above the bar of 37.
        QVERIFY(chart.yOf(37, plot) > plot.top());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
