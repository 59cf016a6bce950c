// The bank tool's source parser on any bytes: it may report errors, never
// crash, hang or leak.
#include "rtbank/BankSource.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ParsedSource parsed;
    parseSourceText(QStringLiteral("fuzz.rtq"), bytes, parsed);
    if (parsed.questionLocations.size() != parsed.rows.questions.size())
        abort();
    return 0;
}
