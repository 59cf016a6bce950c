#pragma once

#include "questionbank/BankCatalogue.h"
#include "questionbank/SqlQuery.h"

#include <QObject>

// The data module: the connection to the question bank, its transaction and
// the question and answer queries, which the windows drive directly.
class Tdm : public QObject
{
    Q_OBJECT

public:
    explicit Tdm(QObject* parent = nullptr);
    ~Tdm() override;

    static constexpr char16_t kErotiseisSql[] = u"SELECT * FROM EROTISEISN";
    static constexpr char16_t kApantiseisSql[] = u"Select * from apantiseisN";

    TIBConnection db{QStringLiteral("db")};
    TSQLTransaction SQLTransaction1{QStringLiteral("SQLTransaction1"), db};
    TSQLQuery sqlErotiseis{QStringLiteral("sqlErotiseis"), db, SQLTransaction1};
    TSQLQuery sqlApantiseis{QStringLiteral("sqlApantiseis"), db, SQLTransaction1};

    // Connect: database name = current directory + "\Images\RT.FDB", user
    // SYSDBA, connect, open both queries. A failing step skips the rest.
    void connectBank();
    // Replace the question query's statement (an exam type's question set).
    void selectErotiseis(const QString& statement);
    // Locate a question by id in the question query.
    bool findErotisi(qint64 erotisiAA);
    // Locate an answer by question id and answer number in the answer query.
    bool findApantisi(qint64 erotisiAA, qint64 apantisiAA);
    // Disconnect; closes both queries. Does nothing when not connected.
    void disconnectBank();

    // The whole bank for the study features, read at first need; cleared
    // when the bank is detached or connected again.
    BankCatalogue& catalogue() { return m_catalogue; }

private:
    BankCatalogue m_catalogue{*this};
};

extern Tdm* dm;
