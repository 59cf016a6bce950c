#pragma once

#include <QImage>
#include <QString>

// Map of Greece with its call areas; geoDir holds greece.geojson and neighbours.geojson.
QImage drawMap(const QString& geoDir);

QImage drawAppIcon();
QImage drawTestIcon();
QImage drawFekIcon();
QImage drawExitIcon();
QImage drawInfoIcon();
QImage drawWarningIcon();

// Bold sans face used for all lettering; loaded from the system fonts.
QString letteringFamily();
