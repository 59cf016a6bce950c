/*
 * Collects the wrong answers of exams and practice into one entry per question, with a count and
 * the latest wrong mark. One query joins each wrong answer to the question version it was given
 * to; the rows are then folded by bank id and sorted in the order asked for. Versions of the same
 * question therefore share an entry, which shows the text and key of the version last answered
 * wrong.
 */
#include "progress/MistakeRecords.h"

#include "progress/AnswerOutcome.h"
#include "questionbank/AppError.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Every wrong answer with its version and time. A store of the first
// format has no practice_answers: none given.
QString wrongAnswersSql(const QSqlDatabase& db)
{
    QString answers =
        QStringLiteral("SELECT a.question_id, a.marked, e.ended AS at FROM (SELECT question_id,"
                       " marked, exam_id FROM answers WHERE %1 AND %2 AND exam_id NOT IN (%3)) a"
                       " JOIN exams e ON e.id = a.exam_id")
            .arg(QLatin1String(kShownSql), QLatin1String(kAnsweredWrongSql),
                 QLatin1String(kBrokenOffExamsSql));
    // UNION ALL keeps equal rows, so the same wrong mark given twice within a second counts twice.
    if (db.tables().contains(QStringLiteral("practice_answers")))
        answers += QStringLiteral(" UNION ALL SELECT question_id, marked, answered"
                                  " FROM practice_answers WHERE %1")
                       .arg(QLatin1String(kAnsweredWrongSql));
    return QStringLiteral("SELECT q.bank_id, q.chapter, q.hash, q.text, q.picture, q.answer1,"
                          " q.answer2, q.answer3, q.answer4, q.correct, w.marked, w.at"
                          " FROM (%1) w JOIN questions q ON q.id = w.question_id")
        .arg(answers);
}

} // namespace

QList<StoredMistake> readMistakes(const QSqlDatabase& db, MistakeOrder order)
{
    QList<StoredMistake> mistakes;
    // A database that is not open yields an empty list, while a query that fails throws.
    if (!db.isValid() || !db.isOpen())
        return mistakes;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(wrongAnswersSql(db)))
        throw AppError(QStringLiteral("Τα λάθη σας δεν διαβάστηκαν από το αρχείο προόδου: %1")
                           .arg(query.lastError().text()));
    // Holds positions in the list rather than pointers, which would dangle when the list grows.
    QHash<int, qsizetype> byId;
    while (query.next()) {
        StoredMistake m;
        m.question.id = query.value(0).toInt();
        m.question.chapter = query.value(1).toInt();
        m.hash = query.value(2).toString();
        m.question.text = query.value(3).toString();
        m.question.picture = query.value(4).toString();
        for (int k = 0; k < 4; ++k)
            m.question.answers[size_t(k)] = query.value(5 + k).toString();
        m.question.key = query.value(9).toInt();
        m.marked = query.value(10).toInt();
        m.lastWrong = QDateTime::fromString(query.value(11).toString(), Qt::ISODate);
        const auto it = byId.constFind(m.question.id);
        if (it == byId.cend()) {
            m.wrongCount = 1;
            byId.insert(m.question.id, mistakes.size());
            mistakes << m;
            continue;
        }
        StoredMistake& kept = mistakes[*it];
        // The count goes into m first because kept = m replaces the whole entry. Wrong answers
        // read as Monday, Friday, Wednesday leave a count of 3 and Friday's version and mark.
        m.wrongCount = kept.wrongCount + 1;
        // Times are whole seconds; of two answers in one second the later row stands.
        if (m.lastWrong >= kept.lastWrong)
            kept = m;
        else
            kept.wrongCount = m.wrongCount;
    }
    std::sort(mistakes.begin(), mistakes.end(),
              [order](const StoredMistake& a, const StoredMistake& b) {
                  if (order == MistakeOrder::MostWrong && a.wrongCount != b.wrongCount)
                      return a.wrongCount > b.wrongCount;
                  if (a.lastWrong != b.lastWrong)
                      return a.lastWrong > b.lastWrong;
                  // Ids are unique after the folding, so ties always fall in the same order.
                  return a.question.id < b.question.id;
              });
    return mistakes;
}
