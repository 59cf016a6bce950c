/*
 * Reads study data back from the progress store; nothing is kept between calls. Histories merge
 * two sources under one key, the counts of the answer events and the rows of boxes, and either can
 * create the entry. An invalid or closed database gives an empty result, and a failed query adds
 * nothing to what was already gathered.
 */
#include "progress/StudyRecords.h"

#include "progress/AnswerOutcome.h"
#include "progress/AnswerEvents.h"

#include <QSqlQuery>
#include <QStringList>


QString questionVersionKey(int bankId, const QString& hash)
{
    return QString::number(bankId) + u':' + hash;
}

QHash<QString, QuestionHistory> readQuestionHistories(const QSqlDatabase& db)
{
    return readQuestionHistories(db, readAnswerEvents(db));
}

QHash<QString, QuestionHistory> readQuestionHistories(const QSqlDatabase& db,
                                                      const AnswerEvents& answers)
{
    QHash<QString, QuestionHistory> histories;
    if (!db.isValid() || !db.isOpen())
        return histories;
    for (const StoredVersion& v : answers.versions) {
        // A version without a counted answer gets no entry from this loop; only a box row can
        // still give it one.
        if (v.right + v.wrong + v.brokenOff == 0)
            continue;
        QuestionHistory& h = histories[questionVersionKey(v.bankId, v.hash)];
        h.right = v.right;
        h.wrong = v.wrong;
        h.brokenOff = v.brokenOff;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.exec(QStringLiteral("SELECT q.bank_id, q.hash, b.box, b.last_answered FROM boxes b "
                                  "JOIN questions q ON q.id = b.question_id"))) {
        while (query.next()) {
            // Completes the entry made above, or adds one with zero counts. The questions table
            // keeps (bank_id, hash) unique, so no two box rows meet in one key.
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
    // The two conditions are worked out over practice_answers alone, before the join, because
    // questions has a correct column too and an unqualified name would be ambiguous. Chapters
    // without practice answers get no row.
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
