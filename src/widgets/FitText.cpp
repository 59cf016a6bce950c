/*
 * Finds the largest font size, from the given one downwards, at which the widest line fits.
 */
#include "widgets/FitText.h"

#include <QFontMetrics>
#include <QStringList>

QFont fittedFont(QFont font, const QString& text, int width, int minPixels)
{
    const QStringList lines = text.split(u'\n');
    auto fits = [&lines, width](const QFont& candidate) {
        const QFontMetrics metrics(candidate);
        for (const QString& line : lines) {
            if (metrics.horizontalAdvance(line) > width)
                return false;
        }
        return true;
    };
    // A font sized in points has a pixelSize() of -1, so it comes back unchanged.
    while (font.pixelSize() > minPixels && !fits(font))
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}
