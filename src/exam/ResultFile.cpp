#include "exam/ResultFile.h"

#include "questionbank/AppError.h"
#include "questionbank/DataPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

#include <cstring>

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

// The characters that shape a sheet ("|", the quote, the blank, CR and LF) are
// all ASCII, so records are found the same way in UTF-8 bytes and in UTF-16
// code units; a Text turns the units of a field into its characters.
template <typename Unit> bool isLineEnd(Unit c)
{
    return c == '\r' || c == '\n';
}

template <typename Unit> bool endsField(Unit c)
{
    return c == '|' || isLineEnd(c);
}

// UTF-8 read straight from the bytes, a field at a time, without decoding the
// whole text first. A run of a field's text begins after an ASCII character
// (or at the start), where a decoder of the whole text would be in its first
// state, and it is decoded together with the ASCII character after it, so that
// a sequence cut short there ends as it would in the whole text. An unfinished
// sequence at the very end is held back by such a decoder and is not text.
class Utf8Text
{
public:
    using Unit = char;

    Utf8Text(const QByteArray& bytes, qsizetype start)
        : m_data(bytes.constData()), m_start(start), m_size(bytes.size()),
          m_end(m_size - pendingTail(bytes, start)),
          m_decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)
    {
    }

    const char* data() const { return m_data; }
    qsizetype begin() const { return m_start; }
    qsizetype end() const { return m_end; }

    qsizetype find(char c, qsizetype from) const
    {
        const void* hit = std::memchr(m_data + from, c, size_t(m_end - from));
        return hit ? static_cast<const char*>(hit) - m_data : -1;
    }

    // A field of the runs that walk(run) reports, each as run(from, to,
    // withNext): the units [from, to), and the one at to when withNext. The
    // runs are walked twice, to measure and to decode, so that the field gets
    // a block of its own size without a buffer as large as the input.
    template <typename Walk> QString field(Walk walk)
    {
        qsizetype room = 0;
        walk([&](qsizetype from, qsizetype to, bool withNext) {
            room += from == to ? (withNext ? 1 : 0) : m_decoder.requiredSpace(stop(to) - from);
        });
        char16_t small[kSmallField]; // left uninitialised: QChar's would be zeroed
        QString large;
        QChar* const first = room <= kSmallField
                                 ? reinterpret_cast<QChar*>(small)
                                 : (large = QString(room, Qt::Uninitialized)).data();
        QChar* out = first;
        walk([&](qsizetype from, qsizetype to, bool withNext) {
            out = decode(out, from, to, withNext);
        });
        if (large.isNull())
            return QString(first, out - first);
        large.truncate(out - first);
        return large;
    }

private:
    static constexpr qsizetype kSmallField = 256;

    // The ASCII character after a run, or the held-back tail at the end.
    qsizetype stop(qsizetype to) const { return to < m_end ? to + 1 : m_size; }

    QChar* decode(QChar* out, qsizetype from, qsizetype to, bool withNext)
    {
        if (from == to) {
            if (withNext)
                *out++ = QLatin1Char(m_data[to]);
            return out;
        }
        out = m_decoder.appendToBuffer(out, QByteArrayView(m_data + from, stop(to) - from));
        if (to < m_end) // ends after an ASCII character, so the decoder's state is clear
            return withNext ? out : out - 1;
        m_decoder.resetState();
        return out;
    }

    // The bytes of a multi-byte sequence that the text ends before finishing:
    // a lead byte with fewer continuation bytes after it than it announces.
    static qsizetype pendingTail(const QByteArray& bytes, qsizetype start)
    {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        const qsizetype size = bytes.size();
        qsizetype lead = size;
        while (lead > start && size - lead < 3 && (data[lead - 1] & 0xC0) == 0x80)
            --lead;
        if (lead == start)
            return 0;
        --lead;
        const unsigned char b = data[lead];
        const qsizetype needed = b < 0xC2 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF5 ? 3 : 0;
        return size - lead - 1 < needed ? size - lead : 0;
    }

    const char* const m_data;
    const qsizetype m_start;
    const qsizetype m_size;
    const qsizetype m_end;
    QStringDecoder m_decoder;
};

// UTF-16, decoded as a whole (it is rare: files from other editors).
class Utf16Text
{
public:
    using Unit = char16_t;

    explicit Utf16Text(QString text) : m_text(std::move(text)) {}

    const char16_t* data() const { return reinterpret_cast<const char16_t*>(m_text.constData()); }
    qsizetype begin() const { return 0; }
    qsizetype end() const { return m_text.size(); }
    qsizetype find(char16_t c, qsizetype from) const { return m_text.indexOf(QChar(c), from); }

    template <typename Walk> QString field(Walk walk) const
    {
        qsizetype room = 0;
        walk([&](qsizetype from, qsizetype to, bool withNext) { room += to - from + withNext; });
        QString value;
        value.reserve(room);
        walk([&](qsizetype from, qsizetype to, bool withNext) {
            value.append(m_text.constData() + from, to - from + (withNext ? 1 : 0));
        });
        return value;
    }

private:
    const QString m_text;
};

[[noreturn]] void failTooManyCells(qsizetype maxCells)
{
    throw AppError(QStringLiteral("Το φύλλο αποτελεσμάτων έχει περισσότερα από %1 κελιά· "
                                  "δεν είναι φύλλο αποτελεσμάτων του προγράμματος.")
                       .arg(maxCells));
}

template <typename Text> class SheetParser
{
public:
    explicit SheetParser(Text& text)
        : m_text(text), m_data(text.data()), m_size(text.end()), m_pos(text.begin())
    {
    }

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
    using Unit = typename Text::Unit;

    // width: the fields of the record before, room for which is made at once.
    QStringList nextRecord(qsizetype width)
    {
        QStringList fields;
        fields.reserve(width);
        for (;;) {
            fields << nextField();
            if (m_pos < m_size && m_data[m_pos] == '|') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_size) {
                const bool crLf =
                    m_data[m_pos] == '\r' && m_pos + 1 < m_size && m_data[m_pos + 1] == '\n';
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
        if (pos < m_size && m_data[pos] == '"') {
            const qsizetype text = pos + 1;
            return m_text.field([&](auto&& run) { m_pos = quotedRuns(text, run); });
        }
        while (pos < m_size && !endsField(m_data[pos]))
            ++pos;
        m_pos = pos;
        return m_text.field([&](auto&& run) { run(start, pos, false); });
    }

    // Reports the runs of a quoted field's text from pos, just after its
    // opening quote; returns where the "|" or line end after it is.
    template <typename Run> qsizetype quotedRuns(qsizetype pos, Run&& run) const
    {
        while (pos < m_size) {
            // Everything up to the next quote is the field's own text.
            const qsizetype quote = m_text.find('"', pos);
            if (quote < 0) {
                run(pos, m_size, false);
                return m_size;
            }
            if (quote + 1 < m_size && m_data[quote + 1] == '"') {
                run(pos, quote, true);
                pos = quote + 2;
                continue;
            }
            const qsizetype after = skipBlanks(quote + 1);
            if (after >= m_size || endsField(m_data[after])) {
                run(pos, quote, false);
                return after;
            }
            run(pos, quote, true); // a lone quote is text
            pos = quote + 1;
        }
        return pos; // left open at the end of the file
    }

    qsizetype skipBlanks(qsizetype from) const
    {
        while (from < m_size && m_data[from] == ' ')
            ++from;
        return from;
    }

    Text& m_text;
    const Unit* const m_data;
    const qsizetype m_size;
    qsizetype m_pos;
};

template <typename Text> ResultSheet parseText(Text text, qsizetype maxCells)
{
    return SheetParser<Text>(text).sheet(maxCells);
}

// Only the one mark at the start is dropped; a second one is text.
QString decodeUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    return QStringDecoder(encoding, QStringConverter::Flag::ConvertInitialBom).decode(bytes);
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
    const auto b0 = bytes.size() >= 2 ? static_cast<unsigned char>(bytes[0]) : 1;
    const auto b1 = bytes.size() >= 2 ? static_cast<unsigned char>(bytes[1]) : 1;
    const QByteArrayView view(bytes);
    if (b0 == 0xFF && b1 == 0xFE)
        return parseText(Utf16Text(decodeUtf16(view.sliced(2), QStringConverter::Utf16LE)),
                         maxCells);
    if (b0 == 0xFE && b1 == 0xFF)
        return parseText(Utf16Text(decodeUtf16(view.sliced(2), QStringConverter::Utf16BE)),
                         maxCells);
    if (b0 != 0 && b1 == 0)
        return parseText(Utf16Text(decodeUtf16(view, QStringConverter::Utf16LE)), maxCells);
    if (b0 == 0 && b1 != 0)
        return parseText(Utf16Text(decodeUtf16(view, QStringConverter::Utf16BE)), maxCells);
    return parseText(Utf8Text(bytes, bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0), maxCells);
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
