#include "questionbank/rtdm.h"

#include "questionbank/AppError.h"
#include "questionbank/DataPaths.h"

#include <QDir>
#include <QFileInfo>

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
    sqlErotiseis.open();
    sqlApantiseis.open();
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
    sqlErotiseis.close();
    sqlApantiseis.close();
    SQLTransaction1.endTransaction();
    db.close();
}
