/*
 * Builds the report text; a message already ending in a full stop gains no second one.
 */
#include "shell/ErrorReport.h"

QString errorReportText(const QString& message)
{
    QString text = message;
    if (!text.endsWith(u'.'))
        text += u'.';
    text += QStringLiteral("\n\nPress OK to ignore and risk data corruption.\n"
                           "Press Abort to kill the program.");
    return text;
}
