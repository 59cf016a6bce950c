#pragma once

#include "questionbank/SqlQuery.h"

#include <QList>
#include <QString>

// The explanations of a bank's questions: why the key is right. They live in
// a table of their own that a bank may lack (every bank made before them
// does), and only the study features read them, so nothing is read until
// the first question about them; the question and answer queries never see
// the table.
class BankExplanations
{
public:
    static constexpr char16_t kTableName[] = u"EPEXIGISEISN";
    static constexpr char16_t kExplanationsSql[] = u"SELECT EROTISIAA, EPEXIGISI FROM EPEXIGISEISN";

    struct Row
    {
        qint64 erotisiAA = 0;
        QString epexigisi;
    };

    // Reads through statements of its own on the bank's connection and
    // transaction, which must outlive it. What was read is kept while the
    // connection stays open; after it has been closed, the next call reads
    // the bank again. The calls throw AppError as the other queries do.
    BankExplanations(TIBConnection& db, TSQLTransaction& transaction);

    // Whether the bank has the table.
    bool present();
    // The explanation of a question; empty when it has none or the bank has
    // no table. Of two rows of one id the first counts, as for answers.
    QString explanationOf(qint64 erotisiAA);
    // Every row in table order, for the bank tool; empty without the table.
    QList<Row> rows();

private:
    void read();

    TSQLQuery m_table;
    TSQLQuery m_explanations;
    bool m_present = false;
};
