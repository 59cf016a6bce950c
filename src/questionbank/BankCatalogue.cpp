#include "questionbank/BankCatalogue.h"

#include "questionbank/rtdm.h"

#include <QSet>

const std::vector<Question>& BankCatalogue::questions()
{
    if (!m_loaded)
        load();
    return m_questions;
}

const Question* BankCatalogue::find(int id)
{
    if (!m_loaded)
        load();
    const auto it = m_indexById.constFind(id);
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
    std::vector<Question> questions;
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
            Question q;
            q.id = query.fieldAsInteger(id);
            if (indexById.contains(q.id))
                continue;
            q.chapter = query.fieldAsInteger(kefalaio);
            q.text = query.fieldAsString(erotisi);
            q.picture = query.fieldAsString(eikona);
            indexById.insert(q.id, static_cast<int>(questions.size()));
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
            Question& q = questions[static_cast<size_t>(*it)];
            q.answers[static_cast<size_t>(k - 1)] = query.fieldAsString(apantisi);
            if (query.fieldAsInteger(sosto) == kCorrectAnswerMark && k > q.key)
                q.key = static_cast<int>(k);
        }
    }
    m_questions = std::move(questions);
    m_indexById = std::move(indexById);
    m_loaded = true;
}
