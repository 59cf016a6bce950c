/*
 * Reads query results from a Firebird file into memory and answers lookups from there. Opening a
 * query opens its connection if needed, starts the shared transaction, runs the statement and
 * copies the rows into one flat vector. Locating a row goes through a hash from integer keys to
 * row numbers and moves the current row, which the field reads then use. The connection and the
 * transaction are held by reference and must outlive the queries. Failures are thrown as AppError,
 * with the component's name in front.
 */
#include "questionbank/SqlQuery.h"

#include "questionbank/AppError.h"
#include "questionbank/FirebirdEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace {

// The client library's messages, one per line. The driver joins them with
// " - " and appends a text of its own after a blank.
QString messageLines(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    // Undoes the driver's joining, so that "a - b" becomes two lines; a " - " inside a message is
    // split as well.
    text.replace(QStringLiteral(" - "), QStringLiteral("\n"));
    QStringList lines;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        lines << QStringLiteral(" -") + line.trimmed();
    if (!error.driverText().isEmpty())
        lines << QStringLiteral(" -") + error.driverText().trimmed();
    return lines.join(u'\n');
}

// Turns " erotisiaa; Apantisiaa" into "EROTISIAA;APANTISIAA", the form the index cache is keyed
// by. Empty parts are kept, so "A;" still counts as two fields.
QString normaliseFieldList(const QString& keyFields)
{
    QStringList names = keyFields.split(u';');
    for (QString& n : names)
        n = n.trimmed().toUpper();
    return names.join(u';');
}

} // namespace

QString TIBConnection::driverName = QStringLiteral("QIBASE");

TIBConnection::TIBConnection(QString name) : m_name(std::move(name))
{
    // Qt registers connections by name and replaces an existing one of the same name. The serial
    // keeps two components called "db" apart, as "db#1" and "db#2".
    static int serial = 0;
    m_qtConnection = QStringLiteral("%1#%2").arg(m_name).arg(++serial);
}

TIBConnection::~TIBConnection()
{
    close();
}

bool TIBConnection::connected() const
{
    // The handle shares the connection's driver: a close or a removal of the
    // connection by name (as at the engine's shutdown) shows here as well.
    return m_database.isOpen();
}

QSqlDatabase TIBConnection::database() const
{
    // The false stops Qt from opening a closed connection as a side effect of the lookup.
    return QSqlDatabase::database(m_qtConnection, false);
}

void TIBConnection::open()
{
    if (connected())
        return;
    m_engineRefused = false;

    // Made before the driver is set up, because the engine is given the copy's path, not
    // databaseName. The failure branches below release it through close().
    m_copy = std::make_unique<PrivateDatabaseCopy>(databaseName);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driverName, m_qtConnection);
        // The plugin's metadata can be found while the plugin itself cannot
        // load, most often because the client library it needs is missing.
        if (!db.isValid()) {
            // The local handle must be let go before close() removes the connection; Qt warns
            // about a connection removed while still in use.
            db = QSqlDatabase();
            close();
            throw AppError(
                QStringLiteral(
                    "%1: Δεν ήταν δυνατή η φόρτωση της βιβλιοθήκης πελάτη της Firebird. "
                    "Αναζητήθηκαν το πρόγραμμα οδήγησης %2 της Qt (libqsqlibase.so) και η "
                    "βιβλιοθήκη πελάτη libfbclient.so.2. Ελέγξτε την εγκατάσταση του "
                    "προγράμματος")
                    .arg(m_name, driverName));
        }
        db.setDatabaseName(m_copy->path());
        db.setUserName(userName);
        if (!db.open()) {
            m_engineRefused = true;
            QString lines = messageLines(db.lastError());
            // The engine names the copy it was given; the user should read the path of the bank
            // instead.
            if (m_copy->path() != databaseName)
                lines.replace(m_copy->path(), databaseName);
            db = QSqlDatabase();
            close();
            throw AppError(
                QStringLiteral(
                    "%1: Η σύνδεση με τη βάση δεδομένων \"%2\" απέτυχε (βήμα: σύνδεση):\n%3")
                    .arg(m_name, databaseName, lines));
        }
        m_database = db;
    }
}

void TIBConnection::close()
{
    // The member is a handle too, so it is dropped before the connection is removed by name.
    m_database = QSqlDatabase();
    if (QSqlDatabase::contains(m_qtConnection)) {
        {
            // The inner block ends this handle's life before removeDatabase() below.
            QSqlDatabase db = QSqlDatabase::database(m_qtConnection, false);
            if (db.isOpen()) {
                db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_qtConnection);
    }
    // Released last, once the connection that was using it is gone.
    m_copy.reset();
}

bool TSQLTransaction::active() const
{
    // A transaction does not survive its connection, so the flag alone is not enough.
    return m_active && m_db.connected();
}

void TSQLTransaction::startTransaction()
{
    if (active())
        return;
    QSqlDatabase db = m_db.database();
    if (!db.transaction()) {
        throw AppError(QStringLiteral("%1: Η έναρξη της συναλλαγής απέτυχε:\n%2")
                           .arg(m_name, messageLines(db.lastError())));
    }
    m_active = true;
}

void TSQLTransaction::endTransaction()
{
    if (active())
        m_db.database().rollback();
    // Cleared even when the connection has already gone and there was nothing to roll back.
    m_active = false;
}

namespace {

// True when the value is an integer that fits 64 bits (of any width, or an
// integral floating-point value), which is then in *out.
bool integralKey(const QVariant& value, qint64* out)
{
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        *out = value.toLongLong();
        return true;
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        // A larger value would turn negative in the cast and could match some other key.
        if (n > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return false;
        *out = static_cast<qint64>(n);
        return true;
    }
    case QMetaType::Bool:
        *out = value.toBool() ? 1 : 0;
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The range is -2^63 inclusive to 2^63 exclusive, outside which the cast below is
        // undefined. Written as a negation so that NaN, which fails both comparisons, is refused
        // too.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            return false;
        const auto asInt = static_cast<long long>(d);
        // 7.0 survives the round trip and becomes key 7; 7.5 is cut to 7, differs and is refused.
        if (static_cast<double>(asInt) != d)
            return false;
        *out = asInt;
        return true;
    }
    // Text is no key either, even when it spells a number such as "7".
    default:
        return false;
    }
}

} // namespace

TSQLQuery::TSQLQuery(QString name, TIBConnection& db, TSQLTransaction& transaction)
    : m_name(std::move(name)), m_db(db), m_transaction(transaction)
{
}

void TSQLQuery::fail(const QString& message) const
{
    throw AppError(QStringLiteral("%1: %2").arg(m_name, message));
}

void TSQLQuery::requireActive() const
{
    if (!m_active || !m_db.connected())
        fail(QStringLiteral("Η λειτουργία δεν μπορεί να εκτελεστεί σε ανενεργό σύνολο δεδομένων "
                            "(inactive dataset)"));
}

void TSQLQuery::open()
{
    if (m_active && m_db.connected())
        return;
    // A query whose connection was closed underneath still holds its old rows; the appends below
    // would add to them.
    close();
    // The order matters: the transaction needs an open connection, and the statement runs inside
    // the transaction.
    m_db.open();
    m_transaction.startTransaction();

    QSqlQuery query(m_db.database());
    // Has to be set before exec(). The rows are read once from first to last, so the driver need
    // not keep them for moving back.
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        fail(QStringLiteral("Η εκτέλεση της εντολής \"%1\" απέτυχε:\n%2")
                 .arg(sql, messageLines(query.lastError())));
    }
    const QSqlRecord record = query.record();
    const int columns = record.count();
    for (int c = 0; c < columns; ++c) {
        m_fieldNames << record.fieldName(c);
        m_columnByName.insert(record.fieldName(c).toUpper(), c);
    }
    while (query.next()) {
        for (int c = 0; c < columns; ++c) {
            // The driver's NULL is a null variant of the column's type; one
            // call per field instead of asking isNull() first.
            QVariant v = query.value(c);
            if (v.isNull()) {
                // A NULL still takes its slot; skipping it would shift the later values into wrong
                // columns.
                m_values.emplace_back();
                continue;
            }
            // BLOB text arrives as a UTF-8 byte array with a large buffer; keep
            // only the decoded text.
            if (v.typeId() == QMetaType::QByteArray)
                v = QString::fromUtf8(v.toByteArray());
            m_values.push_back(std::move(v));
        }
    }
    // The driver ends next() on a fetch error as if the rows were all read.
    if (query.lastError().isValid()) {
        const QString lines = messageLines(query.lastError());
        // The query is still inactive here, but recordCount() does not ask for that, so a partial
        // read must not stay behind.
        m_fieldNames.clear();
        m_columnByName.clear();
        m_values.clear();
        fail(QStringLiteral("Η ανάγνωση των γραμμών της εντολής \"%1\" απέτυχε:\n%2")
                 .arg(sql, lines));
    }
    m_values.shrink_to_fit();
    m_active = true;
    m_current = recordCount() > 0 ? 0 : -1;
    // Builds the announced indexes now; other field lists get theirs at their first locate().
    for (const QString& keys : std::as_const(m_indexedKeys))
        indexFor(normaliseFieldList(keys));
}

void TSQLQuery::close()
{
    m_active = false;
    m_fieldNames.clear();
    m_columnByName.clear();
    m_values.clear();
    m_indexes.clear();
    m_lastKeyFields.clear();
    // Points into an index owned by m_indexes, so the two must be cleared together.
    m_lastIndex = nullptr;
    m_current = -1;
}

int TSQLQuery::recordCount() const
{
    // Twelve values over four columns make three rows. Without columns the answer is 0, which also
    // avoids dividing by zero.
    return m_fieldNames.isEmpty() ? 0 : static_cast<int>(m_values.size() / m_fieldNames.size());
}

void TSQLQuery::setCurrentRow(int row)
{
    requireActive();
    // A row out of range is ignored and the current row stays where it was.
    if (row >= 0 && row < recordCount())
        m_current = row;
}

int TSQLQuery::column(const QString& field) const
{
    // Callers mostly spell the name as the table does; only others are normalised.
    auto it = m_columnByName.constFind(field);
    if (it == m_columnByName.constEnd())
        it = m_columnByName.constFind(field.trimmed().toUpper());
    if (it == m_columnByName.constEnd())
        fail(QStringLiteral("Το πεδίο \"%1\" δεν βρέθηκε").arg(field));
    return *it;
}

QList<int> TSQLQuery::columnsOf(const QString& keyFields) const
{
    QList<int> columns;
    for (const QString& name : keyFields.split(u';'))
        columns << column(name);
    return columns;
}

const QVariant& TSQLQuery::valueAt(int row, int column) const
{
    // Neither argument is checked. With four columns, row 2 and column 1 give element 2 * 4 + 1 =
    // 9.
    return m_values[static_cast<size_t>(row) * static_cast<size_t>(m_fieldNames.size()) +
                    static_cast<size_t>(column)];
}

const TSQLQuery::Index& TSQLQuery::indexFor(const QString& normalised)
{
    // Built once per field list and kept until close(). The hash holds pointers, so an Index keeps
    // its address when more are added, which m_lastIndex relies on.
    auto it = m_indexes.find(normalised);
    if (it != m_indexes.end())
        return **it;
    const QList<int> columns = columnsOf(normalised);
    auto index = std::make_shared<Index>();
    index->fields = static_cast<int>(columns.size());
    const int rows = recordCount();
    index->byInt.reserve(rows);
    // insert() replaces, so walk backwards to leave the first matching row in place.
    for (int row = rows - 1; row >= 0; --row) {
        // With one key field, second stays 0, matching the 0 that the one-value locate() passes.
        IntKey key;
        // A list of more than two fields gets an index without entries, since IntKey has no room
        // for it.
        bool integral = index->fields <= kIntKeyFields;
        for (int i = 0; i < columns.size() && integral; ++i)
            integral = integralKey(valueAt(row, columns[i]), i == 0 ? &key.first : &key.second);
        // Rows with a NULL or non-integer key field are left out. If rows 2 and 5 share a key, 5
        // goes in first and 2 then replaces it.
        if (integral)
            index->byInt.insert(key, row);
    }
    return **m_indexes.insert(normalised, std::move(index));
}

const TSQLQuery::Index& TSQLQuery::indexOf(const QString& keyFields, qsizetype valueCount)
{
    // Compares the caller's own spelling. A different value count falls through to the check
    // below, which throws.
    if (m_lastIndex && keyFields == m_lastKeyFields && m_lastIndex->fields == valueCount)
        return *m_lastIndex;
    const QString normalised = normaliseFieldList(keyFields);
    if (normalised.count(u';') + 1 != valueCount)
        fail(QStringLiteral("Ο αριθμός των τιμών δεν ταιριάζει με τα πεδία \"%1\"").arg(keyFields));
    const Index& index = indexFor(normalised);
    // Remembered only after indexFor() has succeeded, so an unknown field leaves the previous pair
    // intact.
    m_lastKeyFields = keyFields;
    m_lastIndex = &index;
    return index;
}

bool TSQLQuery::locateRow(const Index& index, const IntKey& key)
{
    const auto it = index.byInt.constFind(key);
    // A miss leaves the current row alone, so callers must test the result before reading fields.
    if (it == index.byInt.constEnd())
        return false;
    m_current = *it;
    return true;
}

bool TSQLQuery::locate(const QString& keyField, qint64 value)
{
    requireActive();
    return locateRow(indexOf(keyField, 1), IntKey{value, 0});
}

bool TSQLQuery::locate(const QString& keyFields, qint64 first, qint64 second)
{
    requireActive();
    return locateRow(indexOf(keyFields, 2), IntKey{first, second});
}

const QVariant& TSQLQuery::value(int column) const
{
    // Static because a reference to it is returned.
    static const QVariant null;
    // Checked before the row, so a wrong column throws even when the result is empty.
    if (column < 0 || column >= m_fieldNames.size())
        fail(QStringLiteral("Το πεδίο με αριθμό %1 δεν υπάρχει").arg(column));
    // With no current row, as after a query without rows, each field reads as NULL.
    if (m_current < 0)
        return null;
    return m_values[static_cast<size_t>(m_current) * static_cast<size_t>(m_fieldNames.size()) +
                    static_cast<size_t>(column)];
}

QString TSQLQuery::fieldAsString(const QString& field) const
{
    requireActive();
    return fieldAsString(column(field));
}

int TSQLQuery::fieldIndex(const QString& field) const
{
    requireActive();
    return column(field);
}

QString TSQLQuery::fieldAsString(int column) const
{
    requireActive();
    const QVariant& v = value(column);
    if (v.isNull())
        return {};
    return v.toString();
}

int TSQLQuery::fieldAsInteger(int column) const
{
    requireActive();
    // The name serves only the error message; for a column out of range it is empty, and value()
    // throws first.
    return static_cast<int>(largeIntAt(column, m_fieldNames.value(column)));
}

qint64 TSQLQuery::fieldAsLargeInt(const QString& field) const
{
    requireActive();
    return largeIntAt(column(field), field);
}

qint64 TSQLQuery::largeIntAt(int column, const QString& field) const
{
    const QVariant& v = value(column);
    if (v.isNull())
        return 0;
    bool ok = false;
    // Numbers stored as text are accepted: " 12 " reads as 12.
    const qint64 n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok)
                                                      : v.toLongLong(&ok);
    // Only NULL reads as 0; empty text or "abc" throws.
    if (!ok)
        fail(QStringLiteral("Η τιμή \"%1\" του πεδίου \"%2\" δεν είναι ακέραιος αριθμός")
                 .arg(v.toString(), field));
    return n;
}

int TSQLQuery::fieldAsInteger(const QString& field) const
{
    return static_cast<int>(fieldAsLargeInt(field));
}
