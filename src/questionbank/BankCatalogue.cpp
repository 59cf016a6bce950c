/*
 * Reads the question bank on demand and keeps the results in memory: questions with their answers,
 * explanations, and sets of ids whose flag column is 1. Each part is read at its first request and
 * then served from the cache until clear(). load() takes the question rows first and then matches
 * the answer rows to them by id, and BankContents adds the version hashes and the index by id.
 * Where rows repeat, the first one counts.
 */
#include "questionbank/BankCatalogue.h"

#include "questionbank/BankExplanations.h"
#include "questionbank/QuestionVersion.h"
#include "questionbank/rtdm.h"

#include <QSet>

BankContents::BankContents(std::vector<Question> questions) : m_questions(std::move(questions))
{
    // m_hashes runs parallel to m_questions, so one position from m_indexById serves both.
    m_hashes.reserve(m_questions.size());
    m_indexById.reserve(static_cast<qsizetype>(m_questions.size()));
    for (size_t i = 0; i < m_questions.size(); ++i) {
        const Question& q = m_questions[i];
        m_hashes.push_back(questionVersionHash(q));
        // The first of an id counts, as in the exam's lookups.
        if (!m_indexById.contains(q.id))
            m_indexById.insert(q.id, static_cast<int>(i));
    }
}

// The pointer leads into m_questions and lives only as long as this object; an unknown id gives
// null.
const Question* BankContents::find(int id) const
{
    const auto it = m_indexById.constFind(id);
    return it == m_indexById.cend() ? nullptr : &m_questions[static_cast<size_t>(*it)];
}

QString BankContents::versionHashOf(int id) const
{
    const auto it = m_indexById.constFind(id);
    return it == m_indexById.cend() ? QString() : m_hashes[static_cast<size_t>(*it)];
}

// Ownership is shared, so contents already handed out outlive clear(); the next call then loads a
// new object.
std::shared_ptr<const BankContents> BankCatalogue::contents()
{
    if (!m_contents)
        m_contents = load();
    return m_contents;
}

QString BankCatalogue::explanationOf(int id)
{
    return explanations().value(id);
}

const QHash<int, QString>& BankCatalogue::explanations()
{
    // A flag of its own, since an empty map can also be the result of a finished read.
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
    return m_explanations;
}

// The column name goes into the SQL text as it is, because an identifier cannot be a bound value,
// so it must name a column of EROTISEISN. The returned reference leads into m_flagged: clear()
// ends it, and a call for another column may move it.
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
    // Must be reset together with the map, or the emptied map would pass for one already read.
    m_explanationsRead = false;
    m_explanations.clear();
    m_flagged.clear();
}

std::shared_ptr<const BankContents> BankCatalogue::load()
{
    ++m_bankReads;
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
            // Taken before push_back, so it is the place the question is about to get, not its
            // row: ids 7, 7, 9 put 9 at position 1 though its row is 2.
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
            // With k from 1 to 4, a factor of 8 keeps pairs apart: question 12 gives 97 to 100,
            // question 13 starts at 105.
            const qint64 pair = questionId * 8 + k;
            if (seen.contains(pair))
                continue;
            seen.insert(pair);
            Question& q = questions[static_cast<size_t>(*it)];
            q.answers[static_cast<size_t>(k - 1)] = query.fieldAsString(apantisi);
            // When several answers carry the mark, the highest number wins whatever the row order:
            // 4 and 2 marked give 4. With none marked, key keeps its initial value.
            if (query.fieldAsInteger(sosto) == kCorrectAnswerMark && k > q.key)
                q.key = static_cast<int>(k);
        }
    }
    return std::make_shared<const BankContents>(std::move(questions));
}
