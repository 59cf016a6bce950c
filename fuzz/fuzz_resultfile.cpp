// The result-sheet reader on any bytes; a sheet it reads must be written and
// read back to the same cells.
#include "exam/ResultFile.h"
#include "questionbank/AppError.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

// Text the writer cannot carry unchanged through a file: a lone surrogate has
// no UTF-8 form, a leading U+FEFF reads as a byte order mark, a NUL in the
// first two bytes as UTF-16.
bool writable(const ResultSheet& sheet)
{
    for (const QStringList& row : sheet) {
        for (const QString& cell : row) {
            if (!QStringView(cell).isValidUtf16() || cell.contains(QChar(0)) ||
                cell.contains(QChar(0xFEFF)))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ResultSheet sheet;
    try {
        sheet = parseResultSheet(bytes);
    } catch (const AppError&) {
        return 0;
    }
    if (sheet.isEmpty() || !writable(sheet))
        return 0;
    const qsizetype columns = sheet.front().size();
    for (const QStringList& row : sheet) {
        if (row.size() != columns)
            abort();
    }
    if (parseResultSheet(resultSheetBytes(sheet)) != sheet)
        abort();
    return 0;
}
