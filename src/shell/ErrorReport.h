#pragma once

#include <QString>

// Text of the error report: the message with a full stop added when missing, an
// empty line, then the two fixed lines.
QString errorReportText(const QString& message);

inline constexpr char16_t kApplicationTitle[] = u"Αιθεροδρόμος";
