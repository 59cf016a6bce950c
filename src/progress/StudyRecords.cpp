#include "progress/StudyRecords.h"

#include "progress/AnswerOutcome.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// Per question version: answered right, answered wrong, answered in exams
// broken off. Each part is summed in question order before the join, so
// that no temporary table holds every answer. A store of the first format,
// read where it could not be brought up to date, has no practice_answers:
// none given.
QString answerCountsSql(const QSqlDatabase& db)
{
    QString sql =
        QStringLiteral("SELECT question_id, sum(is_right AND NOT broken_off) AS r,"
                       " sum(is_wrong AND NOT broken_off) AS w, sum(broken_off) AS b"
                       " FROM (SELECT question_id, %1 AS is_right, %2 AS is_wrong,"
                       " exam_id IN (%4) AS broken_off FROM answers WHERE %3 AND marked <> 0)"
                       " GROUP BY question_id")
            .arg(QLatin1String(kAnsweredRightSql), QLatin1String(kAnsweredWrongSql),
                 QLatin1String(kShownSql), QLatin1String(kBrokenOffExamsSql));
    if (db.tables().contains(QStringLiteral("practice_answers")))
        sql += QStringLiteral(" UNION ALL SELECT question_id, sum(%1), sum(%2), 0"
                              " FROM practice_answers GROUP BY question_id")
                   .arg(QLatin1String(kAnsweredRightSql), QLatin1String(kAnsweredWrongSql));
    return sql;
}

} // namespace

QString questionVersionKey(int bankId, const QString& hash)
{
    return QString::number(bankId) + u':' + hash;
}

QHash<QString, QuestionHistory> readQuestionHistories(const QSqlDatabase& db)
{
    QHash<QString, QuestionHistory> histories;
    if (!db.isValid() || !db.isOpen())
        return histories;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT q.bank_id, q.hash, sum(x.r), sum(x.w), sum(x.b)"
                                  " FROM (%1) x"
                                  " JOIN questions q ON q.id = x.question_id GROUP BY q.id")
                       .arg(answerCountsSql(db)))) {
        while (query.next()) {
            QuestionHistory& h =
                histories[questionVersionKey(query.value(0).toInt(), query.value(1).toString())];
            h.right = query.value(2).toInt();
            h.wrong = query.value(3).toInt();
            h.brokenOff = query.value(4).toInt();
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
    if (query.exec(QStringLiteral("SELECT q.chapter, sum(p.is_right), sum(p.is_wrong)"
                                  " FROM (SELECT question_id, %1 AS is_right, %2 AS is_wrong"
                                  " FROM practice_answers) p"
                                  " JOIN questions q ON q.id = p.question_id"
                                  " GROUP BY q.chapter ORDER BY q.chapter")
                       .arg(QLatin1String(kAnsweredRightSql), QLatin1String(kAnsweredWrongSql)))) {
        while (query.next())
            rows << PracticeChapterRow{query.value(0).toInt(), query.value(1).toInt(),
                                       query.value(2).toInt()};
    }
    return rows;
}
