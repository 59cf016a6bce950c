#pragma once

#include <QFont>
#include <QString>

// font made smaller one pixel at a time, down to minPixels, until every line
// of text is at most width pixels wide; a typeface wider than the designed one
// then still shows the whole text.
QFont fittedFont(QFont font, const QString& text, int width, int minPixels = 10);
