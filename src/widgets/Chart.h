#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QFontMetrics;
class QPainter;

// A small chart of our own on QPainter: lines over time with a threshold
// line, or labelled bars. It shows numbers a table beside it also gives, for
// screen readers; the chart itself is a picture with an accessible name.
class TChart : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        Line, // x: milliseconds since the epoch, drawn as local dates
        Bar,
    };

    struct Series
    {
        QString name;
        QColor colour;
        std::vector<QPointF> points; // by x
        bool joined = true;          // a line through the points, else markers only
    };

    struct Bar
    {
        QString label;
        double value = 0;
        QColor colour;
    };

    explicit TChart(QWidget* parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    void setSeries(std::vector<Series> series);
    const std::vector<Series>& series() const { return m_series; }
    void setBars(std::vector<Bar> bars);
    const std::vector<Bar>& bars() const { return m_bars; }
    // The values' range on the vertical axis; without one, or with an empty
    // one, it is taken from the data.
    void setValueRange(double low, double high);
    void setThreshold(std::optional<double> value, const QColor& colour = QColor(200, 0, 0));
    // Shown instead of the axes when there is nothing to draw.
    void setEmptyText(const QString& text);
    // The unit after each label of the vertical axis ("%", " s").
    void setUnit(const QString& unit);

    bool isEmpty() const;

    // Draws the chart into area of any paint device: the widget, or an image in tests.
    void draw(QPainter& painter, const QRect& area) const;
    // Where the values are plotted inside area.
    QRect plotArea(const QRect& area) const;
    // The vertical position of value in the plot area.
    double yOf(double value, const QRect& plot) const;

    QSize sizeHint() const override { return {420, 220}; }
    QSize minimumSizeHint() const override { return {160, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::pair<double, double> valueRange() const;
    void drawLines(QPainter& painter, const QRect& plot) const;
    void drawBars(QPainter& painter, const QRect& plot) const;
    // The series' names and colours above the plot, when there are several.
    // Rows of names wrap to the width, so that every series is named.
    bool hasLegend() const;
    std::vector<QRect> legendItems(const QFontMetrics& metrics, const QRect& box) const;
    void drawLegend(QPainter& painter, const QRect& box) const;

    Kind m_kind = Kind::Line;
    std::vector<Series> m_series;
    std::vector<Bar> m_bars;
    std::optional<std::pair<double, double>> m_range;
    std::optional<double> m_threshold;
    QColor m_thresholdColour;
    QString m_emptyText;
    QString m_unit;
};
