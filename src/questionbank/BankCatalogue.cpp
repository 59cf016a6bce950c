#include "questionbank/BankCatalogue.h"

#include "questionbank/BankExplanations.h"
#include "questionbank/QuestionVersion.h"
#include "questionbank/rtdm.h"

#include <QSet>

namespace {

constexpr int kCorrectMark = -1;

} // namespace

BankContents::BankContents(std::vector<BankQuestion> questions)
    : m_questions(std::move(questions))
{
    m_hashes.reserve(m_questions.size());
    m_indexById.reserve(static_cast<qsizetype>(m_questions.size()));
    for (size_t i = 0; i < m_questions.size(); ++i) {
        const BankQuestion& q = m_questions[i];
        m_hashes.push_back(questionVersionHash(q.erotisi, q.apantiseis, q.sosto));
        // The first of an id counts, as in the exam's lookups.
        if (!m_indexById.contains(q.erotisiAA))
            m_indexById.insert(q.erotisiAA, static_cast<int>(i));
    }
}

const BankQuestion* BankContents::find(int erotisiAA) const
{
    const auto it = m_indexById.constFind(erotisiAA);
    return it == m_indexById.cend() ? nullptr : &m_questions[static_cast<size_t>(*it)];
}

QString BankContents::versionHashOf(int erotisiAA) const
{
    const auto it = m_indexById.constFind(erotisiAA);
    return it == m_indexById.cend() ? QString() : m_hashes[static_cast<size_t>(*it)];
}

std::shared_ptr<const BankContents> BankCatalogue::contents()
{
    if (!m_contents)
        m_contents = load();
    return m_contents;
}

QString BankCatalogue::explanationOf(int erotisiAA)
{
    if (!m_explanationsRead) {
        ++m_bankReads;
        QHash<int, QString> explanations;
        const QList<BankExplanations::Row> rows =
            BankExplanations(m_bank.db, m_bank.SQLTransaction1).rows();
        for (const BankExplanations::Row& row : rows) {
            // Of two rows of one id the first counts.
            if (row.erotisiAA == static_cast<int>(row.erotisiAA) &&
                !explanations.contains(static_cast<int>(row.erotisiAA)))
                explanations.insert(static_cast<int>(row.erotisiAA), row.epexigisi);
        }
        m_explanations = std::move(explanations);
        m_explanationsRead = true;
    }
    return m_explanations.value(erotisiAA);
}

const QSet<int>& BankCatalogue::flagged(const QString& column)
{
    const auto known = m_flagged.constFind(column);
    if (known != m_flagged.cend())
        return *known;
    ++m_bankReads;
    TSQLQuery query(QStringLiteral("sqlCatalogueSet"), m_bank.db, m_bank.SQLTransaction1);
    query.sql = QStringLiteral("SELECT EROTISIAA FROM EROTISEISN WHERE %1=1").arg(column);
    query.open();
    QSet<int> ids;
    const int rows = query.recordCount();
    const int id = query.fieldIndex(QStringLiteral("EROTISIAA"));
    for (int row = 0; row < rows; ++row) {
        query.setCurrentRow(row);
        ids.insert(query.fieldAsInteger(id));
    }
    return *m_flagged.insert(column, std::move(ids));
}

void BankCatalogue::clear()
{
    m_contents.reset();
    m_explanationsRead = false;
    m_explanations.clear();
    m_flagged.clear();
}

std::shared_ptr<const BankContents> BankCatalogue::load()
{
    ++m_bankReads;
    std::vector<BankQuestion> questions;
    QHash<int, int> indexById;
    {
        TSQLQuery query(QStringLiteral("sqlCatalogue"), m_bank.db, m_bank.SQLTransaction1);
        query.sql = QString::fromUtf16(kQuestionsSql);
        query.open();
        const int id = query.fieldIndex(QStringLiteral("EROTISIAA"));
        const int kefalaio = query.fieldIndex(QStringLiteral("KEFALAIO"));
        const int erotisi = query.fieldIndex(QStringLiteral("EROTISI"));
        const int eikona = query.fieldIndex(QStringLiteral("EIKONA"));
        const int rows = query.recordCount();
        questions.reserve(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            query.setCurrentRow(row);
            BankQuestion q;
            q.erotisiAA = query.fieldAsInteger(id);
            if (indexById.contains(q.erotisiAA))
                continue;
            q.kefalaio = query.fieldAsInteger(kefalaio);
            q.erotisi = query.fieldAsString(erotisi);
            q.eikona = query.fieldAsString(eikona);
            indexById.insert(q.erotisiAA, static_cast<int>(questions.size()));
            questions.push_back(std::move(q));
        }
    }
    {
        TSQLQuery query(QStringLiteral("sqlCatalogueAnswers"), m_bank.db, m_bank.SQLTransaction1);
        query.sql = QString::fromUtf16(kAnswersSql);
        query.open();
        const int apantisi = query.fieldIndex(QStringLiteral("APANTISI"));
        const int sosto = query.fieldIndex(QStringLiteral("SOSTO"));
        const int rows = query.recordCount();
        // (question, answer number) pairs already taken: the first row counts.
        QSet<qint64> seen;
        for (int row = 0; row < rows; ++row) {
            query.setCurrentRow(row);
            const qint64 questionId = query.fieldAsLargeInt(QStringLiteral("EROTISIAA"));
            const qint64 k = query.fieldAsLargeInt(QStringLiteral("APANTISIAA"));
            // Ids and numbers compare by value, as the exam's lookups do.
            if (k < 1 || k > 4 || questionId != static_cast<int>(questionId))
                continue;
            const auto it = indexById.constFind(static_cast<int>(questionId));
            if (it == indexById.cend())
                continue;
            const qint64 pair = questionId * 8 + k;
            if (seen.contains(pair))
                continue;
            seen.insert(pair);
            BankQuestion& q = questions[static_cast<size_t>(*it)];
            q.apantiseis[static_cast<size_t>(k - 1)] = query.fieldAsString(apantisi);
            if (query.fieldAsInteger(sosto) == kCorrectMark && k > q.sosto)
                q.sosto = static_cast<int>(k);
        }
    }
    return std::make_shared<const BankContents>(std::move(questions));
}
