#include "exam/ResultFile.h"

#include "questionbank/AppError.h"
#include "questionbank/DataPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

constexpr QChar kDelimiter = u'|';
constexpr QChar kQuote = u'"';

bool needsQuotes(const QString& field)
{
    for (QChar c : field) {
        if (c.unicode() <= 32 || c == kQuote || c == kDelimiter)
            return true;
    }
    return false;
}

QString fieldText(const QString& field)
{
    if (!needsQuotes(field))
        return field;
    QString quoted = field;
    quoted.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + quoted + kQuote;
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool endsField(QChar c)
{
    return c == kDelimiter || isLineEnd(c);
}

[[noreturn]] void failTooManyCells(qsizetype maxCells)
{
    throw AppError(QStringLiteral("Το φύλλο αποτελεσμάτων έχει περισσότερα από %1 κελιά· "
                                  "δεν είναι φύλλο αποτελεσμάτων του προγράμματος.")
                       .arg(maxCells));
}

class SheetParser
{
public:
    explicit SheetParser(const QString& text) : m_data(text.constData()), m_size(text.size()) {}

    ResultSheet sheet(qsizetype maxCells)
    {
        ResultSheet records;
        qsizetype width = 1;
        qsizetype columns = 0;
        while (m_pos < m_size) {
            QStringList record = nextRecord(width);
            if (record.size() == 1 && record.front().isEmpty())
                continue;
            width = record.size();
            columns = qMax(columns, width);
            records << std::move(record);
            // Padding grows with rows times columns: one long line over many
            // short ones would make a small file take gigabytes. Neither
            // count shrinks, so the sheet is refused as soon as it is over.
            if (records.size() > maxCells / columns)
                failTooManyCells(maxCells);
        }
        for (QStringList& row : records) {
            if (row.size() < columns)
                row.resize(columns);
        }
        return records;
    }

private:
    // width: the fields of the record before, room for which is made at once.
    QStringList nextRecord(qsizetype width)
    {
        QStringList fields;
        fields.reserve(width);
        for (;;) {
            fields << nextField();
            if (m_pos < m_size && m_data[m_pos] == kDelimiter) {
                ++m_pos;
                continue;
            }
            if (m_pos < m_size) {
                const bool crLf =
                    m_data[m_pos] == u'\r' && m_pos + 1 < m_size && m_data[m_pos + 1] == u'\n';
                m_pos += crLf ? 2 : 1;
            }
            return fields;
        }
    }

    // Leaves m_pos on the "|" or line end after the field, or at the end.
    QString nextField()
    {
        const qsizetype start = m_pos;
        qsizetype pos = skipBlanks(start);
        if (pos < m_size && m_data[pos] == kQuote)
            return quotedField(pos + 1);
        while (pos < m_size && !endsField(m_data[pos]))
            ++pos;
        m_pos = pos;
        return QString(m_data + start, pos - start);
    }

    // The text of a quoted field from pos, just after its opening quote: a
    // doubled quote is one quote, a quote not followed by the field's end is
    // text, and a field left open runs to the end of the file.
    QString quotedField(qsizetype pos)
    {
        QString value;
        while (pos < m_size) {
            qsizetype quote = pos;
            while (quote < m_size && m_data[quote] != kQuote)
                ++quote;
            if (quote == m_size) {
                value.append(m_data + pos, m_size - pos);
                pos = m_size;
                break;
            }
            if (quote + 1 < m_size && m_data[quote + 1] == kQuote) {
                value.append(m_data + pos, quote + 1 - pos);
                pos = quote + 2;
                continue;
            }
            const qsizetype after = skipBlanks(quote + 1);
            if (after >= m_size || endsField(m_data[after])) {
                value.append(m_data + pos, quote - pos);
                pos = after;
                break;
            }
            value.append(m_data + pos, quote + 1 - pos); // a lone quote is text
            pos = quote + 1;
        }
        m_pos = pos;
        return value;
    }

    qsizetype skipBlanks(qsizetype from) const
    {
        while (from < m_size && m_data[from] == u' ')
            ++from;
        return from;
    }

    const QChar* const m_data;
    const qsizetype m_size;
    qsizetype m_pos = 0;
};

// UTF-8 unless the first two bytes say UTF-16 (a byte-order mark, or a zero
// byte beside an ASCII one). Only the one mark at the start is dropped; a
// second one is text.
QString sheetText(const QByteArray& bytes)
{
    const auto b0 = bytes.size() >= 2 ? static_cast<unsigned char>(bytes[0]) : 1;
    const auto b1 = bytes.size() >= 2 ? static_cast<unsigned char>(bytes[1]) : 1;
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype mark = 0;
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 != 0 && b1 == 0)) {
        encoding = QStringConverter::Utf16LE;
        mark = b0 == 0xFF && b1 == 0xFE ? 2 : 0;
    } else if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 != 0)) {
        encoding = QStringConverter::Utf16BE;
        mark = b0 == 0xFE && b1 == 0xFF ? 2 : 0;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        mark = 3;
    }
    return QStringDecoder(encoding, QStringConverter::Flag::ConvertInitialBom)
        .decode(QByteArrayView(bytes).sliced(mark));
}

} // namespace

QByteArray resultSheetBytes(const ResultSheet& sheet)
{
    QString text;
    for (const QStringList& row : sheet) {
        for (qsizetype j = 0; j < row.size(); ++j) {
            if (j > 0)
                text += kDelimiter;
            text += fieldText(row[j]);
        }
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

namespace {

// Writes all of bytes, retrying after a short write; false when the device
// refuses, with its reason in *reason.
bool writeAll(QIODevice& device, const QByteArray& bytes, QString* reason)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            *reason = device.errorString();
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

void writeResultSheet(QIODevice& device, const ResultSheet& sheet)
{
    QString reason;
    if (!writeAll(device, resultSheetBytes(sheet), &reason))
        throw AppError(
            QStringLiteral("Η εγγραφή του φύλλου αποτελεσμάτων απέτυχε: %1").arg(reason));
}

namespace {

[[noreturn]] void failSaving(const QString& path, const QString& reason)
{
    throw AppError(QStringLiteral("Δεν ήταν δυνατή η εγγραφή του αρχείου αποτελεσμάτων «%1»: %2")
                       .arg(path, reason));
}

// For a folder that takes no new files, so no temporary file beside the old
// one: the file is overwritten where it is and must then hold every byte.
void writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        failSaving(path, file.errorString());
    if (!writeAll(file, bytes, &reason))
        failSaving(path, reason);
    file.close();
    if (file.error() != QFileDevice::NoError)
        failSaving(path, file.errorString());
    const qint64 size = QFileInfo(path).size();
    if (size != bytes.size())
        failSaving(path,
                   QStringLiteral("γράφτηκαν %1 από τα %2 bytes").arg(size).arg(bytes.size()));
}

} // namespace

void saveResultSheet(const QString& path, const ResultSheet& sheet)
{
    const QByteArray bytes = resultSheetBytes(sheet);
    // Unbuffered, because a buffered QFileDevice takes a short write (a full
    // disk, a size limit) for success and would commit a truncated sheet.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString reason = file.errorString();
        const QFileInfo target(path);
        const QFileInfo folder(target.absolutePath());
        if (folder.isDir() && !folder.isWritable() && target.isFile() && target.isWritable()) {
            writeInPlace(path, bytes);
            return;
        }
        failSaving(path, reason);
    }
    QString reason;
    bool saved = writeAll(file, bytes, &reason);
    if (saved) {
        saved = file.commit();
        if (!saved)
            reason = file.errorString();
    }
    if (!saved) {
        file.cancelWriting();
        failSaving(path, reason);
    }
}

ResultSheet parseResultSheet(const QByteArray& bytes, qsizetype maxCells)
{
    return SheetParser(sheetText(bytes)).sheet(maxCells);
}

namespace {

[[noreturn]] void failTooLarge(const QString& what)
{
    throw AppError(QStringLiteral("%1 είναι μεγαλύτερο από %2 bytes· δεν είναι φύλλο "
                                  "αποτελεσμάτων του προγράμματος.")
                       .arg(what)
                       .arg(kMaxResultFileBytes));
}

} // namespace

ResultSheet readResultSheet(QIODevice& device)
{
    const QByteArray bytes = device.read(kMaxResultFileBytes + 1);
    if (bytes.size() > kMaxResultFileBytes)
        failTooLarge(QStringLiteral("Το φύλλο αποτελεσμάτων"));
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (!device.isReadable() || (file && file->error() != QFileDevice::NoError))
        throw AppError(QStringLiteral("Η ανάγνωση του φύλλου αποτελεσμάτων απέτυχε: %1")
                           .arg(device.errorString()));
    return parseResultSheet(bytes);
}

ResultSheet loadResultSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Δεν ήταν δυνατό το άνοιγμα του αρχείου αποτελεσμάτων "
                                      "«%1»: %2")
                           .arg(path, file.errorString()));
    const QByteArray bytes = file.read(kMaxResultFileBytes + 1);
    if (bytes.size() > kMaxResultFileBytes)
        failTooLarge(QStringLiteral("Το αρχείο αποτελεσμάτων «%1»").arg(path));
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("Δεν ήταν δυνατή η ανάγνωση του αρχείου αποτελεσμάτων "
                                      "«%1»: %2")
                           .arg(path, file.errorString()));
    return parseResultSheet(bytes);
}

QString resultFilePath()
{
    return dataPath(kResultFileTail);
}
