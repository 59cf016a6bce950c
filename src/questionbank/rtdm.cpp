#include "questionbank/rtdm.h"

#include "questionbank/DataPaths.h"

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
    db.open();
    sqlErotiseis.open();
    sqlApantiseis.open();
}

void Tdm::selectErotiseis(const QString& statement)
{
    sqlErotiseis.close();
    sqlErotiseis.sql = statement;
    sqlErotiseis.open();
}

bool Tdm::findErotisi(qint64 erotisiAA)
{
    return sqlErotiseis.locate(QStringLiteral("EROTISIAA"), QVariant(erotisiAA));
}

bool Tdm::findApantisi(qint64 erotisiAA, qint64 apantisiAA)
{
    return sqlApantiseis.locate(QStringLiteral("EROTISIAA;APANTISIAA"),
                                QVariantList{erotisiAA, apantisiAA});
}

void Tdm::disconnectBank()
{
    sqlErotiseis.close();
    sqlApantiseis.close();
    SQLTransaction1.endTransaction();
    db.close();
}
