#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// Small helpers the store's parts share (ProgressStore*.cpp).
namespace storefiles {

QString isoUtc(const QDateTime& t);
QString native(const QString& path);
QString idText(const QUuid& id);
// A free name beside the store for a file set aside or kept:
// STEM-TAG-YYYYMMDD-HHMMSS[-N]SUFFIX, local time.
QString datedPath(const QString& store, const QString& tag, const QString& suffix);

} // namespace storefiles
