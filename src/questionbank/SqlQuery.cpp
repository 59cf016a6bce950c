#include "questionbank/SqlQuery.h"

#include "questionbank/AppError.h"
#include "questionbank/FirebirdEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const QChar kKeySeparator(0x1F);

// The client library's messages, one per line. The driver joins them with
// " - " and appends a text of its own after a blank.
QString messageLines(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    text.replace(QStringLiteral(" - "), QStringLiteral("\n"));
    QStringList lines;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        lines << QStringLiteral(" -") + line.trimmed();
    if (!error.driverText().isEmpty())
        lines << QStringLiteral(" -") + error.driverText().trimmed();
    return lines.join(u'\n');
}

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
    static int serial = 0;
    m_qtConnection = QStringLiteral("%1#%2").arg(m_name).arg(++serial);
}

TIBConnection::~TIBConnection()
{
    close();
}

bool TIBConnection::connected() const
{
    return QSqlDatabase::contains(m_qtConnection) &&
           QSqlDatabase::database(m_qtConnection, false).isOpen();
}

QSqlDatabase TIBConnection::database() const
{
    return QSqlDatabase::database(m_qtConnection, false);
}

void TIBConnection::open()
{
    if (connected())
        return;
    prepareFirebirdEnvironment();
    m_engineRefused = false;

    // The engine lets one process at a time hold a file open; each process
    // attaches to a private copy so that two copies of the program can run
    // from one folder, and a bank in a file the user cannot write still opens.
    m_attachedPath = databaseName;
    const QFileInfo source(databaseName);
    if (source.isFile() && source.isReadable() && !processWorkDir().isEmpty()) {
        auto dir =
            std::make_unique<QTemporaryDir>(processWorkDir() + QStringLiteral("/bank-XXXXXX"));
        const QString copy = dir->filePath(QStringLiteral("RT.FDB"));
        if (dir->isValid() && QFile::copy(databaseName, copy)) {
            QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            m_attachedPath = copy;
            m_copyDir = std::move(dir);
        }
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driverName, m_qtConnection);
        // The plugin's metadata can be found while the plugin itself cannot
        // load, most often because the client library it needs is missing.
        if (!db.isValid()) {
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
        db.setDatabaseName(m_attachedPath);
        db.setUserName(userName);
        const bool opened = db.open();
        reclaimTerminationSignals();
        shutdownFirebirdEngineAtExit();
        if (!opened) {
            m_engineRefused = true;
            QString lines = messageLines(db.lastError());
            if (m_attachedPath != databaseName)
                lines.replace(m_attachedPath, databaseName);
            db = QSqlDatabase();
            close();
            throw AppError(
                QStringLiteral(
                    "%1: Η σύνδεση με τη βάση δεδομένων \"%2\" απέτυχε (βήμα: σύνδεση):\n%3")
                    .arg(m_name, databaseName, lines));
        }
    }
}

void TIBConnection::close()
{
    if (QSqlDatabase::contains(m_qtConnection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_qtConnection, false);
            if (db.isOpen()) {
                db.rollback();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_qtConnection);
    }
    m_copyDir.reset();
}

bool TSQLTransaction::active() const
{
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
    m_active = false;
}

QString canonicalKey(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("\u0000N");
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
        return u'i' + QString::number(value.toLongLong());
    case QMetaType::ULongLong:
        return u'i' + QString::number(value.toULongLong());
    case QMetaType::Bool:
        return u'i' + QString::number(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        const auto asInt = static_cast<long long>(d);
        if (static_cast<double>(asInt) == d)
            return u'i' + QString::number(asInt);
        return u'd' + QString::number(d, 'g', 17);
    }
    default:
        return u's' + value.toString();
    }
}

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
    close();
    m_db.open();
    m_transaction.startTransaction();

    QSqlQuery query(m_db.database());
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
            if (query.isNull(c)) {
                m_values.emplace_back();
                continue;
            }
            QVariant v = query.value(c);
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
        m_fieldNames.clear();
        m_columnByName.clear();
        m_values.clear();
        fail(QStringLiteral("Η ανάγνωση των γραμμών της εντολής \"%1\" απέτυχε:\n%2")
                 .arg(sql, lines));
    }
    m_values.shrink_to_fit();
    m_active = true;
    m_current = recordCount() > 0 ? 0 : -1;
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
    m_current = -1;
}

int TSQLQuery::recordCount() const
{
    return m_fieldNames.isEmpty() ? 0 : static_cast<int>(m_values.size() / m_fieldNames.size());
}

void TSQLQuery::setCurrentRow(int row)
{
    requireActive();
    if (row >= 0 && row < recordCount())
        m_current = row;
}

int TSQLQuery::column(const QString& field) const
{
    const auto it = m_columnByName.constFind(field.trimmed().toUpper());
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

QString TSQLQuery::rowKey(int row, const QList<int>& columns) const
{
    QString key;
    const auto width = static_cast<size_t>(m_fieldNames.size());
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            key += kKeySeparator;
        key += canonicalKey(
            m_values[static_cast<size_t>(row) * width + static_cast<size_t>(columns[i])]);
    }
    return key;
}

const TSQLQuery::Index& TSQLQuery::indexFor(const QString& normalised)
{
    auto it = m_indexes.find(normalised);
    if (it != m_indexes.end())
        return *it;
    const QList<int> columns = columnsOf(normalised);
    Index index;
    const int rows = recordCount();
    index.reserve(rows);
    // insert() replaces, so walk backwards to leave the first matching row in place.
    for (int row = rows - 1; row >= 0; --row)
        index.insert(rowKey(row, columns), row);
    return *m_indexes.insert(normalised, std::move(index));
}

bool TSQLQuery::locate(const QString& keyFields, const QVariantList& values)
{
    requireActive();
    const QString normalised = normaliseFieldList(keyFields);
    if (normalised.count(u';') + 1 != values.size())
        fail(QStringLiteral("Ο αριθμός των τιμών δεν ταιριάζει με τα πεδία \"%1\"").arg(keyFields));
    const Index& index = indexFor(normalised);
    QString key;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            key += kKeySeparator;
        key += canonicalKey(values[i]);
    }
    const auto it = index.constFind(key);
    if (it == index.constEnd())
        return false;
    m_current = *it;
    return true;
}

bool TSQLQuery::locate(const QString& keyField, const QVariant& value)
{
    return locate(keyField, QVariantList{value});
}

const QVariant& TSQLQuery::value(int column) const
{
    static const QVariant null;
    if (m_current < 0)
        return null;
    return m_values[static_cast<size_t>(m_current) * static_cast<size_t>(m_fieldNames.size()) +
                    static_cast<size_t>(column)];
}

bool TSQLQuery::fieldIsNull(const QString& field) const
{
    requireActive();
    return value(column(field)).isNull();
}

QString TSQLQuery::fieldAsString(const QString& field) const
{
    requireActive();
    const QVariant& v = value(column(field));
    if (v.isNull())
        return {};
    return v.toString();
}

qint64 TSQLQuery::fieldAsLargeInt(const QString& field) const
{
    requireActive();
    const QVariant& v = value(column(field));
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok)
                                                      : v.toLongLong(&ok);
    if (!ok)
        fail(QStringLiteral("Η τιμή \"%1\" του πεδίου \"%2\" δεν είναι ακέραιος αριθμός")
                 .arg(v.toString(), field));
    return n;
}

int TSQLQuery::fieldAsInteger(const QString& field) const
{
    return static_cast<int>(fieldAsLargeInt(field));
}
