#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Map of Greece with its call areas; geoDir holds greece.geojson and neighbours.geojson.
QImage drawMap(const QString& geoDir);

QImage drawAppIcon();
QImage drawTestIcon();
QImage drawFekIcon();
QImage drawExitIcon();
QImage drawInfoIcon();
QImage drawWarningIcon();

// The exam window's pictures: a 140 x 88 picture button with its label lines,
// the confirm button's two looks and the next button (181 x 111), the start
// page and the help page (1024 x 768).
QImage drawPictureButton(const QStringList& lines);
QImage drawConfirmOn();
QImage drawConfirmOff();
QImage drawNextButton();
QImage drawStartPage();
QImage drawHelpPage();

// Bold sans face used for all lettering; loaded from the system fonts.
QString letteringFamily();
