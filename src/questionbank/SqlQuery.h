#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class PrivateDatabaseCopy;

// Connection to a Firebird database file through Qt's QIBASE driver, embedded
// engine. Errors are thrown as AppError and name the component.
class TIBConnection
{
public:
    explicit TIBConnection(QString name);
    ~TIBConnection();
    TIBConnection(const TIBConnection&) = delete;
    TIBConnection& operator=(const TIBConnection&) = delete;

    const QString& name() const { return m_name; }

    QString databaseName;
    QString userName;
    QString charSet = QStringLiteral("utf8");

    bool connected() const;
    void open();
    void close();

    QSqlDatabase database() const;

    // The last open() failed at the engine (not at loading the driver).
    bool engineRefused() const { return m_engineRefused; }

    // The Qt driver used for every connection; tests point it elsewhere to
    // see the missing-driver error.
    static QString driverName;

private:
    QString m_name;
    QString m_qtConnection;
    bool m_engineRefused = false;
    std::unique_ptr<PrivateDatabaseCopy> m_copy; // what the engine attaches to
    // Held while attached: asking the connection itself is cheap, looking it
    // up by name takes the global connection lock on every field read.
    QSqlDatabase m_database;
};

class TSQLTransaction
{
public:
    TSQLTransaction(QString name, TIBConnection& db) : m_name(std::move(name)), m_db(db) {}

    bool active() const;
    // Starts the transaction if it is not running yet.
    void startTransaction();
    // Ends it without committing anything: the program never writes.
    void endTransaction();

private:
    QString m_name;
    TIBConnection& m_db;
    bool m_active = false;
};

// A query that reads all its rows into memory when it opens, with a current row,
// locate by one or two integer key fields and field reads by name or column.
// Key values compare by value, not by type: a 32-bit and a 64-bit integer 7 are
// equal; a row whose key is NULL or not an integer is never found.
class TSQLQuery
{
public:
    TSQLQuery(QString name, TIBConnection& db, TSQLTransaction& transaction);

    const QString& name() const { return m_name; }

    QString sql;

    // Field lists ("EROTISIAA" or "EROTISIAA;APANTISIAA") indexed at open time.
    void setIndexedKeys(const QStringList& keyFieldLists) { m_indexedKeys = keyFieldLists; }

    bool active() const { return m_active && m_db.connected(); }
    // Reconnects the connection when it is closed, then fetches every row.
    void open();
    void close();

    int recordCount() const;
    int currentRow() const { return m_current; }

    // First row in row order whose fields equal the values; on success it
    // becomes the current row.
    bool locate(const QString& keyField, qint64 value);
    bool locate(const QString& keyFields, qint64 first, qint64 second);

    // Current row's field; NULL reads as "" and 0.
    QString fieldAsString(const QString& field) const;
    qint64 fieldAsLargeInt(const QString& field) const;
    int fieldAsInteger(const QString& field) const;

    // The same reads by column, for loops that read one field of many rows:
    // fieldIndex() finds the column once (and throws as the reads by name do).
    int fieldIndex(const QString& field) const;
    QString fieldAsString(int column) const;
    int fieldAsInteger(int column) const;

    // Moves the current row (0-based); for tools that walk every row.
    void setCurrentRow(int row);

private:
    struct IntKey
    {
        qint64 first = 0;
        qint64 second = 0;
        friend bool operator==(const IntKey& a, const IntKey& b)
        {
            return a.first == b.first && a.second == b.second;
        }
        friend size_t qHash(const IntKey& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.first, key.second);
        }
    };
    static constexpr int kIntKeyFields = 2;
    struct Index
    {
        int fields = 0;
        QHash<IntKey, int> byInt; // key -> first row
    };

    [[noreturn]] void fail(const QString& message) const;
    void requireActive() const;
    QList<int> columnsOf(const QString& keyFields) const;
    int column(const QString& field) const;
    const QVariant& value(int column) const;
    // field: the name to show in the error message.
    qint64 largeIntAt(int column, const QString& field) const;
    const QVariant& valueAt(int row, int column) const;
    // normalised: upper-case field names joined by ";" (normaliseFieldList).
    const Index& indexFor(const QString& normalised);
    // The index of keyFields as the caller spells it; the last one asked is
    // remembered, so a run of lookups by the same fields splits no names.
    const Index& indexOf(const QString& keyFields, qsizetype valueCount);
    bool locateRow(const Index& index, const IntKey& key);

    QString m_name;
    TIBConnection& m_db;
    TSQLTransaction& m_transaction;
    QStringList m_indexedKeys;

    bool m_active = false;
    QStringList m_fieldNames;
    QHash<QString, int> m_columnByName; // upper-case name -> column
    std::vector<QVariant> m_values;     // row-major
    int m_current = -1;
    QHash<QString, std::shared_ptr<Index>> m_indexes; // normalised field list -> index
    QString m_lastKeyFields;
    const Index* m_lastIndex = nullptr;
};
