/*
 * Draws a line or bar chart with a grid, an optional legend and an optional threshold line. The
 * setters store their data and ask for a repaint; painting then works everything out afresh from
 * the members, so the setters may be called in any order. The plot area is fixed first, from the
 * font, the unit and the legend's rows, and the drawing steps place themselves within it. Grid,
 * data and threshold share one mapping from value to height, which keeps them aligned.
 */
#include "widgets/Chart.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGridSteps = 5;
const QColor kGridColour(215, 215, 215);
const QColor kAxisColour(90, 90, 90);

} // namespace

TChart::TChart(QWidget* parent) : QWidget(parent)
{
    // Qt then does not clear the background before painting, which relies on draw() filling the
    // whole area, as it does before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TChart::setKind(Kind kind)
{
    m_kind = kind;
    update();
}

void TChart::setSeries(std::vector<Series> series)
{
    m_series = std::move(series);
    update();
}

void TChart::setBars(std::vector<Bar> bars)
{
    m_bars = std::move(bars);
    update();
}

void TChart::setValueRange(double low, double high)
{
    m_range = std::make_pair(low, high);
    update();
}

void TChart::setThreshold(std::optional<double> value, const QColor& colour)
{
    m_threshold = value;
    m_thresholdColour = colour;
    update();
}

void TChart::setEmptyText(const QString& text)
{
    m_emptyText = text;
    update();
}

void TChart::setUnit(const QString& unit)
{
    m_unit = unit;
    update();
}

// Looks at the data of the present kind alone. A line chart whose series all lack points is empty
// too, so drawLines() has at least one point to take its dates from and drawBars() at least one
// bar to divide by.
bool TChart::isEmpty() const
{
    if (m_kind == Kind::Bar)
        return m_bars.empty();
    return std::all_of(m_series.begin(), m_series.end(),
                       [](const Series& s) { return s.points.empty(); });
}

std::pair<double, double> TChart::valueRange() const
{
    // A fixed range whose top is not above its bottom is ignored in favour of the automatic one.
    if (m_range && m_range->second > m_range->first)
        return *m_range;
    // The automatic range starts at 0, so negative values end up on the axis. Bars, series and
    // threshold all count, whichever kind is shown.
    double high = 0;
    for (const Bar& b : m_bars)
        high = std::max(high, b.value);
    for (const Series& s : m_series)
        for (const QPointF& p : s.points)
            high = std::max(high, p.y());
    if (m_threshold)
        high = std::max(high, *m_threshold);
    // A round top, so that the grid's labels are whole numbers.
    const double step = high <= 10    ? 2
                        : high <= 50  ? 10
                        : high <= 100 ? 20
                        : high <= 500 ? 100
                                      : 1000;
    // The top is the next multiple of the step: 37 has step 10 and gives 40, 130 has step 100 and
    // gives 200. With nothing above 0 the top is one step, 2, so the range is never without
    // height.
    return {0, std::max(step, std::ceil(high / step) * step)};
}

bool TChart::hasLegend() const
{
    return m_kind == Kind::Line && m_series.size() > 1;
}

QRect TChart::plotArea(const QRect& area) const
{
    const QFontMetrics metrics(font());
    // Room for four digits and the unit; the bottom margin holds one line of dates or bar labels.
    const int left = metrics.horizontalAdvance(QStringLiteral("0000") + m_unit) + 8;
    const int bottom = metrics.height() + 6;
    int legend = 0;
    if (hasLegend()) {
        // This box has the left edge, top and width that draw() later gives to drawLegend(). They
        // must stay equal, or the names would wrap into a different number of rows than the space
        // kept here.
        const std::vector<QRect> items =
            legendItems(metrics, QRect(area.left() + left, area.top() + 2, area.width() - left - 10,
                                       area.height()));
        // The height of the rows plus a gap of 4. With a font 16 high, one row takes 20 and two
        // rows take 16 + 2 + 16 + 4 = 38.
        legend = items.back().bottom() + 1 - (area.top() + 2) + 4;
    }
    // Half a text line is kept free above the plot because the topmost grid label is centred on
    // the plot's upper edge.
    const int top = metrics.height() / 2 + 4 + legend;
    return area.adjusted(left, top, -10, -bottom);
}

double TChart::yOf(double value, const QRect& plot) const
{
    const auto [low, high] = valueRange();
    const double share = high > low ? (value - low) / (high - low) : 0;
    // Screen y grows downwards, so the share is taken off the bottom: in a range of 0 to 40 and a
    // plot 200 high, the value 10 lies 50 above it. Values outside the range are held at the edge.
    return plot.bottom() - std::clamp(share, 0.0, 1.0) * plot.height();
}

void TChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, rect());
}

void TChart::draw(QPainter& painter, const QRect& area) const
{
    // Saved here and restored on each way out, so the caller's painter gets its pen, brush and
    // font back.
    painter.save();
    painter.setFont(font());
    painter.fillRect(area, Qt::white);
    if (isEmpty()) {
        painter.setPen(kAxisColour);
        painter.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         m_emptyText);
        painter.restore();
        return;
    }
    const QRect plot = plotArea(area);
    // In a very small area the margins leave no usable plot, and the chart stays blank.
    if (plot.width() < 4 || plot.height() < 4) {
        painter.restore();
        return;
    }
    const auto [low, high] = valueRange();
    // The grid and its labels.
    for (int i = 0; i <= kGridSteps; ++i) {
        // Six lines for five steps: a range of 0 to 40 gives 0, 8, 16, 24, 32 and 40.
        const double value = low + (high - low) * i / kGridSteps;
        const int y = int(std::lround(yOf(value, plot)));
        painter.setPen(kGridColour);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(kAxisColour);
        painter.drawText(QRect(area.left(), y - 10, plot.left() - area.left() - 4, 20),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QLocale().toString(value, 'f', 0) + m_unit);
    }
    painter.setPen(kAxisColour);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    if (m_kind == Kind::Line)
        drawLines(painter, plot);
    else
        drawBars(painter, plot);
    if (hasLegend())
        drawLegend(painter, QRect(plot.left(), area.top() + 2, plot.width(), area.height()));

    // Drawn last so that bars and lines do not cover it. Outside a fixed range it lies on the
    // nearest edge.
    if (m_threshold) {
        QPen pen(m_thresholdColour, 2, Qt::DashLine);
        painter.setPen(pen);
        const double y = yOf(*m_threshold, plot);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.restore();
}

void TChart::drawLines(QPainter& painter, const QRect& plot) const
{
    // The span covers all series together, so that points of equal x stand above each other; the
    // flag lets the first point set both ends.
    double first = 0, last = 0;
    bool any = false;
    for (const Series& s : m_series) {
        for (const QPointF& p : s.points) {
            first = any ? std::min(first, p.x()) : p.x();
            last = any ? std::max(last, p.x()) : p.x();
            any = true;
        }
    }
    // The first and last dates under the axis.
    const QFontMetrics metrics(painter.font());
    const QRect labels(plot.left(), plot.bottom() + 3, plot.width(), metrics.height());
    // The x values are milliseconds since the epoch, shown as local dates.
    const auto date = [](double x) {
        return QDateTime::fromMSecsSinceEpoch(qint64(x)).toLocalTime().toString(
            QStringLiteral("dd/MM/yyyy"));
    };
    painter.setPen(kAxisColour);
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, date(first));
    if (last > first)
        painter.drawText(labels, Qt::AlignRight | Qt::AlignTop, date(last));

    const double inset = 6; // markers at the ends stay whole
    const auto xOf = [&](double x) {
        // With a single x there is no span to divide by, so the points stand in the middle, and
        // the axis carries one date.
        if (last <= first)
            return plot.left() + plot.width() / 2.0;
        // In a plot 212 wide, 200 remain between the insets: the first point lies 6 from the left
        // edge, the last 206, and one halfway 106.
        return plot.left() + inset + (x - first) / (last - first) * (plot.width() - 2 * inset);
    };
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Series& s : m_series) {
        if (s.points.empty())
            continue;
        if (s.joined && s.points.size() > 1) {
            // The points are joined in the order given, without sorting, so a series has to arrive
            // in order of x for its line to run from left to right.
            QPainterPath path(QPointF(xOf(s.points.front().x()), yOf(s.points.front().y(), plot)));
            for (size_t i = 1; i < s.points.size(); ++i)
                path.lineTo(xOf(s.points[i].x()), yOf(s.points[i].y(), plot));
            painter.setPen(QPen(s.colour, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        // Markers: filled for joined series, hollow for the others.
        painter.setPen(QPen(s.colour, 2));
        painter.setBrush(s.joined ? QBrush(s.colour) : QBrush(Qt::white));
        // With many points the markers would only blur the line.
        if (!s.joined || s.points.size() <= 60)
            for (const QPointF& p : s.points)
                painter.drawEllipse(QPointF(xOf(p.x()), yOf(p.y(), plot)), 3, 3);
    }
    // The legend and the threshold are drawn later with the same painter.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void TChart::drawBars(QPainter& painter, const QRect& plot) const
{
    const int count = int(m_bars.size());
    const double slot = double(plot.width()) / count;
    // The bar takes 60% of its slot and is centred in it, but stays at least one pixel wide. Five
    // bars in a width of 300 have slots of 60 and bars of 36, with 12 free on either side.
    const double width = std::max(1.0, slot * 0.6);
    const QFontMetrics metrics(painter.font());
    for (int i = 0; i < count; ++i) {
        const Bar& b = m_bars[size_t(i)];
        const double x = plot.left() + slot * i + (slot - width) / 2;
        const double top = yOf(b.value, plot);
        painter.fillRect(QRectF(x, top, width, plot.bottom() - top), b.colour);
        painter.setPen(kAxisColour);
        // The label may use the whole slot, not just the bar's width, and is shortened beyond that
        // so neighbours do not overlap.
        painter.drawText(QRectF(plot.left() + slot * i, plot.bottom() + 3, slot, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(b.label, Qt::ElideRight, int(slot)));
    }
}

// Places the items from left to right and starts a new row when one does not fit. Both plotArea()
// and drawLegend() use it, so the space kept and the items drawn agree.
std::vector<QRect> TChart::legendItems(const QFontMetrics& metrics, const QRect& box) const
{
    const int swatch = metrics.height() / 2 + 2;
    std::vector<QRect> items;
    int x = box.left();
    int y = box.top();
    for (const Series& s : m_series) {
        // The width is made of swatch, gap, name and 14 of space after it, cut to the box so that
        // a long name cannot exceed a row.
        const int width =
            std::min(swatch + 4 + metrics.horizontalAdvance(s.name) + 14, std::max(box.width(), 1));
        // The space after the last name may overhang the box, hence the 14. In a box from 0 to
        // 199, an item at 100 stays with width 110 (210 against 213) and wraps with 120. The first
        // item of a row is not moved, which would leave an empty row.
        if (x > box.left() && x + width > box.right() + 14) {
            x = box.left();
            y += metrics.height() + 2;
        }
        items.emplace_back(x, y, width, metrics.height());
        x += width;
    }
    return items;
}

void TChart::drawLegend(QPainter& painter, const QRect& box) const
{
    const QFontMetrics metrics(painter.font());
    // Must match the swatch size in legendItems(), whose item widths include it.
    const int swatch = metrics.height() / 2 + 2;
    const std::vector<QRect> items = legendItems(metrics, box);
    for (size_t i = 0; i < m_series.size(); ++i) {
        const Series& s = m_series[i];
        const QRect& item = items[i];
        const QRect mark(item.left(), item.top() + (metrics.height() - swatch) / 2, swatch, swatch);
        if (s.joined)
            painter.fillRect(mark, s.colour);
        else {
            painter.setPen(QPen(s.colour, 2));
            painter.setBrush(Qt::white);
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
        }
        painter.setPen(kAxisColour);
        // Takes off what legendItems() added around the name, leaving exactly its advance unless
        // the item was cut; the 4 and 14 have to change in both places together.
        const QRect text = item.adjusted(swatch + 4, 0, -14, 0);
        // Elided only where the item was cut to the width: the advance is
        // rounded, and elidedText() would clip a name that fits.
        const QString name = metrics.horizontalAdvance(s.name) <= text.width()
                                 ? s.name
                                 : metrics.elidedText(s.name, Qt::ElideRight, std::max(text.width(), 0));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
    }
}
