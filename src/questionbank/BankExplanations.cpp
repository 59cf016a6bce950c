/*
 * Finds and serves a bank's explanations through two statements: a count in the engine's system
 * table, which tells whether the bank has the table, and a select of its rows. Every public call
 * goes through read() first, which opens them when needed and sets m_present for the caller to
 * test.
 */
#include "questionbank/BankExplanations.h"

namespace {

const QString kId = QStringLiteral("EROTISIAA");
const QString kText = QStringLiteral("EPEXIGISI");

} // namespace

BankExplanations::BankExplanations(TIBConnection& db, TSQLTransaction& transaction)
    : m_table(QStringLiteral("sqlEpexigiseisTable"), db, transaction),
      m_explanations(QStringLiteral("sqlEpexigiseis"), db, transaction)
{
    // Unquoted names are stored in capitals, whatever case the bank's maker
    // wrote them in.
    m_table.sql = QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE "
                                 "RDB$RELATION_NAME = '%1'")
                      .arg(QString::fromUtf16(kTableName));
    m_explanations.sql = QString::fromUtf16(kExplanationsSql);
    m_explanations.setIndexedKeys({kId});
}

// A bank without the table is asked once per connection: a count of 0 leaves m_present false, and
// the open count statement alone then satisfies the test.
void BankExplanations::read()
{
    // Both statements become inactive when the connection closes.
    if (m_table.active() && (!m_present || m_explanations.active()))
        return;
    m_explanations.close();
    m_table.close();
    m_table.open();
    m_present = m_table.fieldAsInteger(QStringLiteral("N")) > 0;
    // Selecting from a missing table would fail. If this open throws, m_present stays true with
    // the statement inactive, so the next call tries again.
    if (m_present)
        m_explanations.open();
}

bool BankExplanations::present()
{
    read();
    return m_present;
}

QString BankExplanations::explanationOf(qint64 erotisiAA)
{
    read();
    if (!m_present || !m_explanations.locate(kId, erotisiAA))
        return {};
    return m_explanations.fieldAsString(kText);
}

QList<BankExplanations::Row> BankExplanations::rows()
{
    read();
    QList<Row> rows;
    if (!m_present)
        return rows;
    // Looked up once, not by name for each row.
    const int text = m_explanations.fieldIndex(kText);
    const int count = m_explanations.recordCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        m_explanations.setCurrentRow(r);
        rows << Row{m_explanations.fieldAsLargeInt(kId), m_explanations.fieldAsString(text)};
    }
    return rows;
}
