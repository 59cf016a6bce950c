#include "questionbank/rtdm.h"

#include "questionbank/AppError.h"
#include "questionbank/DataPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// The engine's own lines name a file and a system call; a user first needs to
// hear which file is wrong and where the program looked for it.
QString bankProblem(const QString& path, const QString& engineMessage)
{
    const QFileInfo file(path);
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    if (!file.exists()) {
        return QStringLiteral("Το αρχείο της τράπεζας ερωτήσεων Images/RT.FDB δεν βρέθηκε στον "
                              "φάκελο από τον οποίο ξεκίνησε το πρόγραμμα (%1).")
            .arg(folder);
    }
    if (!file.isFile() || !file.isReadable()) {
        return QStringLiteral("Το αρχείο της τράπεζας ερωτήσεων %1 δεν μπορεί να διαβαστεί.")
            .arg(QDir::toNativeSeparators(path));
    }
    static const char* const notABank[] = {"File size is less than expected",
                                           "not a valid database", "unsupported on-disk structure",
                                           "Wrong ODS version"};
    for (const char* text : notABank) {
        if (file.size() == 0 || engineMessage.contains(QLatin1String(text), Qt::CaseInsensitive)) {
            return QStringLiteral("Το αρχείο %1 δεν είναι τράπεζα ερωτήσεων (βάση δεδομένων "
                                  "Firebird) ή είναι κατεστραμμένο.")
                .arg(QDir::toNativeSeparators(path));
        }
    }
    return {};
}

// The tables as the program's statements name them, with the columns it reads
// from each (AA is never read).
struct BankTable
{
    QString name;
    QStringList columns;
};

const QList<BankTable>& bankTables()
{
    static const QList<BankTable> tables{
        {QStringLiteral("EROTISEISN"),
         {QStringLiteral("KEFALAIO"), QStringLiteral("EROTISIAA"), QStringLiteral("EROTISI"),
          QStringLiteral("EIKONA"), QStringLiteral("ENTRY"), QStringLiteral("KAT1"),
          QStringLiteral("ENTRY_A"), QStringLiteral("KAT1_A")}},
        {QStringLiteral("apantiseisN"),
         {QStringLiteral("EROTISIAA"), QStringLiteral("APANTISIAA"), QStringLiteral("APANTISI"),
          QStringLiteral("SOSTO")}},
    };
    return tables;
}

// After a query of an attached file failed: the first table the file lacks,
// or the first table's missing columns, in the user's words; empty when both
// tables are whole, and the failure had another cause. Runs only then, so a
// good start sends no statement of its own.
QString bankShapeProblem(TIBConnection& db, TSQLTransaction& transaction)
{
    if (!db.connected())
        return {};
    TSQLQuery catalogue(QStringLiteral("catalogue"), db, transaction);
    catalogue.sql = QStringLiteral(
        "SELECT TRIM(r.RDB$RELATION_NAME) AS TABLE_NAME, TRIM(f.RDB$FIELD_NAME) AS COLUMN_NAME "
        "FROM RDB$RELATIONS r LEFT JOIN RDB$RELATION_FIELDS f "
        "ON f.RDB$RELATION_NAME = r.RDB$RELATION_NAME "
        "WHERE r.RDB$RELATION_NAME IN ('EROTISEISN', 'APANTISEISN')");
    QHash<QString, QSet<QString>> columnsOf; // upper-case table -> upper-case columns
    try {
        catalogue.open();
        const int tableColumn = catalogue.fieldIndex(QStringLiteral("TABLE_NAME"));
        const int columnColumn = catalogue.fieldIndex(QStringLiteral("COLUMN_NAME"));
        for (int row = 0; row < catalogue.recordCount(); ++row) {
            catalogue.setCurrentRow(row);
            columnsOf[catalogue.fieldAsString(tableColumn)].insert(
                catalogue.fieldAsString(columnColumn).toUpper());
        }
    } catch (const AppError&) {
        return {};
    }

    const QString start = QStringLiteral("Το αρχείο %1 είναι βάση δεδομένων, αλλά όχι τράπεζα "
                                         "ερωτήσεων: ")
                              .arg(QDir::toNativeSeparators(db.databaseName));
    for (const BankTable& table : bankTables()) {
        if (!columnsOf.contains(table.name.toUpper()))
            return start + QStringLiteral("δεν έχει τον πίνακα %1.").arg(table.name);
    }
    for (const BankTable& table : bankTables()) {
        const QSet<QString>& present = columnsOf[table.name.toUpper()];
        QStringList missing;
        for (const QString& column : table.columns) {
            if (!present.contains(column))
                missing << column;
        }
        if (missing.size() == 1)
            return start + QStringLiteral("ο πίνακας %1 δεν έχει τη στήλη %2.")
                               .arg(table.name, missing.first());
        if (!missing.isEmpty())
            return start + QStringLiteral("ο πίνακας %1 δεν έχει τις στήλες %2.")
                               .arg(table.name, missing.join(QStringLiteral(", ")));
    }
    return {};
}

} // namespace

Tdm* dm = nullptr;

Tdm::Tdm(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dm"));
    db.databaseName = QStringLiteral("RT.FDB");
    db.userName = QStringLiteral("SYSDBA");
    sqlErotiseis.sql = QString::fromUtf16(kErotiseisSql);
    sqlErotiseis.setIndexedKeys({QStringLiteral("EROTISIAA")});
    sqlApantiseis.sql = QString::fromUtf16(kApantiseisSql);
    sqlApantiseis.setIndexedKeys({QStringLiteral("EROTISIAA;APANTISIAA")});
}

Tdm::~Tdm()
{
    disconnectBank();
    if (dm == this)
        dm = nullptr;
}

void Tdm::connectBank()
{
    // Another file may be attached now.
    m_catalogue.clear();
    db.databaseName = dataPath(kBankTail);
    db.userName = QStringLiteral("SYSDBA");
    try {
        db.open();
    } catch (const AppError& e) {
        const QString problem =
            db.engineRefused() ? bankProblem(db.databaseName, e.message()) : QString();
        if (problem.isEmpty())
            throw;
        throw AppError(problem + u'\n' + e.message());
    }
    try {
        sqlErotiseis.open();
        sqlApantiseis.open();
        // The statements read every column: one that the program reads and
        // the bank lacks is told at the start rather than at the first exam.
        // The queries stay open, so exams that need no missing column still run.
        const QList<BankTable>& tables = bankTables();
        for (const QString& column : tables[0].columns)
            sqlErotiseis.fieldIndex(column);
        for (const QString& column : tables[1].columns)
            sqlApantiseis.fieldIndex(column);
    } catch (const AppError& e) {
        const QString problem = bankShapeProblem(db, SQLTransaction1);
        if (problem.isEmpty())
            throw;
        throw AppError(problem + u'\n' + e.message());
    }
}

void Tdm::selectErotiseis(const QString& statement)
{
    sqlErotiseis.close();
    sqlErotiseis.sql = statement;
    sqlErotiseis.open();
    // After a start without a usable bank, this is where the connection is
    // made; the answers are needed by the same paper.
    if (!sqlApantiseis.active())
        sqlApantiseis.open();
}

bool Tdm::findErotisi(qint64 erotisiAA)
{
    return sqlErotiseis.locate(QStringLiteral("EROTISIAA"), erotisiAA);
}

bool Tdm::findApantisi(qint64 erotisiAA, qint64 apantisiAA)
{
    return sqlApantiseis.locate(QStringLiteral("EROTISIAA;APANTISIAA"), erotisiAA, apantisiAA);
}

void Tdm::disconnectBank()
{
    m_catalogue.clear();
    sqlErotiseis.close();
    sqlApantiseis.close();
    SQLTransaction1.endTransaction();
    db.close();
}
