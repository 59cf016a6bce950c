#include "drawing.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int kWidth = 933;
constexpr int kHeight = 956;

// A polygon as GeoJSON has it: the outer ring first, then its holes, in degrees.
using Polygon = QVector<QPolygonF>;

QVector<Polygon> loadPolygons(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QVector<Polygon> result;
    for (const QJsonValue& f : root.value("features").toArray()) {
        const QJsonObject geometry = f.toObject().value("geometry").toObject();
        for (const QJsonValue& p : geometry.value("coordinates").toArray()) {
            Polygon polygon;
            for (const QJsonValue& r : p.toArray()) {
                QPolygonF ring;
                for (const QJsonValue& pt : r.toArray())
                    ring << QPointF(pt.toArray().at(0).toDouble(), pt.toArray().at(1).toDouble());
                polygon << ring;
            }
            result << polygon;
        }
    }
    return result;
}

double mercatorY(double latitude)
{
    const double phi = latitude * M_PI / 180.0;
    return std::log(std::tan(M_PI / 4.0 + phi / 2.0));
}

// Mercator, fitted so that the whole of Greece fills the picture with a margin.
class Projection
{
public:
    Projection(double west, double east, double south, double north, double margin)
    {
        const double spanX = (east - west) * M_PI / 180.0;
        const double spanY = mercatorY(north) - mercatorY(south);
        scale_ = std::min((kWidth - 2 * margin) / spanX, (kHeight - 2 * margin) / spanY);
        originX_ = kWidth / 2.0 - scale_ * spanX / 2.0 - scale_ * west * M_PI / 180.0;
        originY_ = kHeight / 2.0 + scale_ * spanY / 2.0 + scale_ * mercatorY(south);
    }

    QPointF operator()(double lon, double lat) const
    {
        return {originX_ + scale_ * lon * M_PI / 180.0, originY_ - scale_ * mercatorY(lat)};
    }
    QPointF operator()(const QPointF& lonLat) const { return (*this)(lonLat.x(), lonLat.y()); }

    QPainterPath path(const Polygon& polygon) const
    {
        QPainterPath p;
        p.setFillRule(Qt::OddEvenFill);
        for (const QPolygonF& ring : polygon) {
            QPolygonF projected;
            for (const QPointF& pt : ring)
                projected << (*this)(pt);
            p.addPolygon(projected);
            p.closeSubpath();
        }
        return p;
    }

private:
    double scale_ = 1;
    double originX_ = 0;
    double originY_ = 0;
};

struct CallArea
{
    int number;
    QColor colour;
};

const CallArea kAreas[] = {
    {1, QColor(0xf3, 0xd3, 0x7e)}, // central Greece, Attica, Euboea
    {2, QColor(0x9f, 0xd1, 0x8f)}, // Macedonia
    {3, QColor(0xf2, 0xa3, 0x6f)}, // Peloponnese
    {4, QColor(0xcf, 0xb0, 0xe6)}, // Thessaly
    {5, QColor(0xf4, 0x9a, 0xb8)}, // Dodecanese
    {6, QColor(0x86, 0xd3, 0xc6)}, // Epirus
    {7, QColor(0xd9, 0xb5, 0x8a)}, // Thrace
    {8, QColor(0xe7, 0xef, 0x86)}, // the other islands
    {9, QColor(0xee, 0x84, 0x7c)}, // Crete
};

// Approximate borders between the call areas of the mainland, in degrees (lon, lat). Their
// ends reach into the sea or beyond the frontier so that only the land is cut; central
// Greece is what the other areas leave of the mainland.
// clang-format off
const QPolygonF kNestos{{ // Macedonia | Thrace, north to south
    {24.45, 42.20}, {24.45, 41.58}, {24.50, 41.27}, {24.70, 41.20}, {24.79, 41.08},
    {24.80, 40.85}, {24.85, 40.50}}};
const QPolygonF kOlympus{{ // Macedonia | Thessaly, from the Aegean westwards
    {24.60, 39.70}, {23.10, 39.85}, {22.85, 39.98}, {22.62, 39.98}, {22.36, 40.08},
    {22.15, 40.05}, {21.95, 40.00}, {21.60, 39.93}, {21.25, 39.92}}};
const QPolygonF kNorthPindus{{ // Macedonia | Epirus, southeast to the Albanian frontier
    {21.25, 39.92}, {21.12, 40.05}, {20.98, 40.20}, {20.85, 40.38}, {20.75, 40.50},
    {20.50, 40.60}}};
const QPolygonF kSouthPindus{{ // Epirus | Thessaly, north to south
    {21.25, 39.92}, {21.22, 39.65}, {21.30, 39.30}}};
const QPolygonF kAmbracian{{ // Epirus | central Greece, from the Pindus to the Ionian
    {21.30, 39.30}, {21.18, 39.12}, {21.12, 39.02}, {20.95, 38.97}, {20.76, 38.955},
    {20.50, 38.96}}};
const QPolygonF kOthrys{{ // Thessaly | central Greece, from the Pindus to the Aegean
    {21.30, 39.30}, {21.60, 39.20}, {21.90, 39.08}, {22.20, 39.12}, {22.50, 39.05},
    {22.80, 39.05}, {22.95, 39.02}, {23.20, 38.95}, {24.60, 38.95}}};
const QPolygonF kCorinth{{ // Peloponnese | central Greece, through the gulfs and the isthmus
    {19.00, 38.25}, {21.35, 38.30}, {21.77, 38.33}, {22.40, 38.17}, {22.95, 37.945},
    {23.02, 37.91}, {23.25, 37.80}, {23.50, 37.68}, {23.60, 37.20}}};
// clang-format on

QPolygonF reversed(QPolygonF line)
{
    std::reverse(line.begin(), line.end());
    return line;
}

QPolygonF joined(std::initializer_list<QPolygonF> parts)
{
    QPolygonF result;
    for (const QPolygonF& part : parts)
        result << part;
    return result;
}

QPolygonF corners(std::initializer_list<QPointF> points)
{
    return QPolygonF(QVector<QPointF>(points));
}

const QPolygonF kMacedonia = joined({kOlympus, kNorthPindus, corners({{20.50, 42.20}}), kNestos});
const QPolygonF kThrace = joined({kNestos, corners({{27.50, 40.50}, {27.50, 42.20}})});
const QPolygonF kThessaly = joined({kOlympus, kSouthPindus, kOthrys});
const QPolygonF kEpirus = joined({kNorthPindus, corners({{19.00, 40.60}, {19.00, 38.96}}),
                                  reversed(kAmbracian), reversed(kSouthPindus)});
const QPolygonF kPeloponnese = joined({kCorinth, corners({{23.60, 35.80}, {19.00, 35.80}})});

// Call area of an island, from where it lies.
int islandArea(const QPointF& c)
{
    const double lon = c.x();
    const double lat = c.y();
    if (lat < 35.75 && lon < 26.5)
        return 9; // Crete, Gavdos and the islets around them
    if (lon >= 26.3 && lat < 37.45)
        return 5; // the Dodecanese
    if (lat > 40.3)
        return lon < 25.0 ? 2 : 7; // Thasos with Macedonia, Samothrace with Thrace
    if (lon > 23.1 && lon < 23.6 && lat > 37.2 && lat < 38.0)
        return 1; // the Saronic islands
    if (lon > 23.5 && lon < 24.4 && lat > 37.9 && lat < 39.1 && lat < 38.3 + (lon - 23.5))
        return 1; // Euboea
    if (lon > 21.4 && lon < 22.0 && lat < 37.0)
        return 3; // the islets off Messenia
    return 8;
}

QPointF centroid(const QPolygonF& ring)
{
    double a = 0, cx = 0, cy = 0;
    for (int i = 0; i + 1 < ring.size(); ++i) {
        const QPointF p = ring[i], q = ring[i + 1];
        const double cross = p.x() * q.y() - q.x() * p.y();
        a += cross;
        cx += (p.x() + q.x()) * cross;
        cy += (p.y() + q.y()) * cross;
    }
    if (std::abs(a) < 1e-12)
        return ring.boundingRect().center();
    return {cx / (3 * a), cy / (3 * a)};
}

struct Label
{
    int area;
    QPointF lonLat;
};

const Label kLabels[] = {
    {1, {22.55, 38.72}}, {2, {22.55, 40.78}}, {3, {22.15, 37.45}}, {4, {22.25, 39.52}},
    {5, {26.90, 36.12}}, {6, {20.70, 39.58}}, {7, {25.55, 41.15}}, {8, {25.12, 38.32}},
    {8, {20.38, 37.32}}, {9, {24.90, 35.25}},
};

void drawLabel(QPainter& p, const QString& text, const QPointF& centre, const QFont& font)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    path.translate(centre - box.center());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 235), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1c, 0x1c, 0x1c));
    p.drawPath(path);
}

} // namespace

QImage drawMap(const QString& geoDir)
{
    const QVector<Polygon> greece = loadPolygons(geoDir + "/greece.geojson");
    const QVector<Polygon> neighbours = loadPolygons(geoDir + "/neighbours.geojson");

    const Projection proj(19.62, 28.25, 34.80, 41.76, 14);

    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The neighbours only hint at where the coasts go on; unfilled, so the
    // picture has no visible edge on the window colour.
    p.setPen(QPen(QColor(70, 70, 70, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    for (const Polygon& polygon : neighbours)
        p.drawPath(proj.path(polygon));

    // The mainland is the largest polygon; it is cut along the area borders.
    int mainland = 0;
    for (int i = 1; i < greece.size(); ++i)
        if (greece[i].first().size() > greece[mainland].first().size())
            mainland = i;

    QPainterPath areas[10];
    for (QPainterPath& a : areas)
        a.setFillRule(Qt::WindingFill);

    auto region = [&](const QPolygonF& lonLat) { return proj.path(Polygon{lonLat}); };
    const QPainterPath land = proj.path(greece[mainland]).simplified();
    QPainterPath rest = land;
    const std::pair<int, const QPolygonF*> cuts[] = {
        {2, &kMacedonia}, {7, &kThrace}, {4, &kThessaly}, {6, &kEpirus}, {3, &kPeloponnese}};
    for (const auto& [area, polygon] : cuts) {
        const QPainterPath r = region(*polygon);
        areas[area].addPath(land.intersected(r));
        rest = rest.subtracted(r);
    }
    areas[1].addPath(rest);

    for (int i = 0; i < greece.size(); ++i) {
        if (i == mainland)
            continue;
        areas[islandArea(centroid(greece[i].first()))].addPath(proj.path(greece[i]));
    }

    for (const CallArea& a : kAreas) {
        p.setPen(QPen(a.colour.darker(170), 0.8));
        p.setBrush(a.colour);
        p.drawPath(areas[a.number]);
    }

    // Coastline and land borders over the area borders.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(45, 45, 45), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const Polygon& polygon : greece)
        p.drawPath(proj.path(polygon));

    QFont font(letteringFamily());
    font.setBold(true);
    font.setPixelSize(28);
    for (const Label& l : kLabels)
        drawLabel(p, QStringLiteral("SV%1/SW%1").arg(l.area), proj(l.lonLat), font);

    p.end();
    return image;
}
