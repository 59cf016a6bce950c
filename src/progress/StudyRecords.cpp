#include "progress/StudyRecords.h"

#include <QSqlQuery>

namespace {

// The answers that count: practice answers and the marked answers of exams.
constexpr char kAnswersSql[] =
    "SELECT question_id, marked = correct AS right FROM answers WHERE marked <> 0 "
    "UNION ALL SELECT question_id, marked = correct FROM practice_answers";

} // namespace

QString questionVersionKey(int erotisiAA, const QString& hash)
{
    return QString::number(erotisiAA) + u':' + hash;
}

QHash<QString, QuestionHistory> readQuestionHistories(const QSqlDatabase& db)
{
    QHash<QString, QuestionHistory> histories;
    if (!db.isValid() || !db.isOpen())
        return histories;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT q.bank_id, q.hash, sum(x.right), sum(NOT x.right) "
                                  "FROM (%1) x JOIN questions q ON q.id = x.question_id "
                                  "GROUP BY q.id")
                       .arg(QLatin1String(kAnswersSql)))) {
        while (query.next()) {
            QuestionHistory& h =
                histories[questionVersionKey(query.value(0).toInt(), query.value(1).toString())];
            h.right = query.value(2).toInt();
            h.wrong = query.value(3).toInt();
        }
    }
    if (query.exec(QStringLiteral("SELECT q.bank_id, q.hash, b.box, b.last_answered FROM boxes b "
                                  "JOIN questions q ON q.id = b.question_id"))) {
        while (query.next()) {
            QuestionHistory& h =
                histories[questionVersionKey(query.value(0).toInt(), query.value(1).toString())];
            h.box = query.value(2).toInt();
            h.lastAnswered = QDateTime::fromString(query.value(3).toString(), Qt::ISODate);
        }
    }
    return histories;
}

QSet<int> readBookmarks(const QSqlDatabase& db)
{
    QSet<int> ids;
    if (!db.isValid() || !db.isOpen())
        return ids;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SELECT bank_id FROM bookmarks"))) {
        while (query.next())
            ids.insert(query.value(0).toInt());
    }
    return ids;
}

QList<PracticeChapterRow> practiceByChapter(const QSqlDatabase& db)
{
    QList<PracticeChapterRow> rows;
    if (!db.isValid() || !db.isOpen())
        return rows;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral(
            "SELECT q.chapter, sum(p.marked = p.correct), sum(p.marked <> p.correct) "
            "FROM practice_answers p JOIN questions q ON q.id = p.question_id "
            "GROUP BY q.chapter ORDER BY q.chapter"))) {
        while (query.next())
            rows << PracticeChapterRow{query.value(0).toInt(), query.value(1).toInt(),
                                       query.value(2).toInt()};
    }
    return rows;
}
