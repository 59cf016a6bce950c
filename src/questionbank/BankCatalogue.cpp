#include "questionbank/BankCatalogue.h"

#include "questionbank/rtdm.h"

#include <QSet>

namespace {

constexpr int kCorrectMark = -1;

} // namespace

const std::vector<BankQuestion>& BankCatalogue::questions()
{
    if (!m_loaded)
        load();
    return m_questions;
}

const BankQuestion* BankCatalogue::find(int erotisiAA)
{
    if (!m_loaded)
        load();
    const auto it = m_indexById.constFind(erotisiAA);
    return it == m_indexById.cend() ? nullptr : &m_questions[static_cast<size_t>(*it)];
}

void BankCatalogue::clear()
{
    m_loaded = false;
    m_questions = {};
    m_indexById.clear();
}

void BankCatalogue::load()
{
    clear();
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
    m_questions = std::move(questions);
    m_indexById = std::move(indexById);
    m_loaded = true;
}
