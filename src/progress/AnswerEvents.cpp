#include "progress/AnswerEvents.h"

#include "progress/AnswerOutcome.h"

#include <QSqlError>
#include <QSqlQuery>

QString answerEventsExamSql()
{
    // The covering index answers_by_question_figures holds every column read
    // here but the exam's key, which a WITHOUT ROWID table's index carries.
    return QStringLiteral("SELECT a.question_id, julianday(e.ended), a.is_right"
                          " FROM (SELECT exam_id, question_id, marked, %1 AS is_right"
                          " FROM answers WHERE %2) a JOIN exams e ON e.id = a.exam_id"
                          " WHERE a.marked <> 0 OR e.ended_by <> 'escape'")
        .arg(QLatin1String(kAnsweredRightSql), QLatin1String(kShownSql));
}

AnswerEvents readAnswerEvents(const QSqlDatabase& db)
{
    AnswerEvents out;
    if (!db.isValid() || !db.isOpen())
        return out;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const auto fail = [&] {
        out.problem = query.lastError().text();
        out.events.clear();
        out.versions.clear();
        return out;
    };
    if (!query.exec(QStringLiteral("SELECT id, bank_id, chapter, hash FROM questions")))
        return fail();
    while (query.next())
        out.versions.insert(query.value(0).toInt(),
                            StoredVersion{query.value(1).toInt(), query.value(2).toInt(),
                                          query.value(3).toString()});
    QStringList parts{answerEventsExamSql()};
    if (db.tables().contains(QStringLiteral("practice_answers")))
        parts << QStringLiteral("SELECT question_id, julianday(answered), %1 FROM practice_answers")
                     .arg(QLatin1String(kAnsweredRightSql));
    if (!query.exec(parts.join(QStringLiteral(" UNION ALL "))))
        return fail();
    while (query.next()) {
        // A time SQLite cannot read gives NULL: that answer has no age to weigh.
        const QVariant day = query.value(1);
        if (day.isNull())
            continue;
        out.events.push_back({query.value(0).toInt(), day.toDouble(), query.value(2).toBool()});
    }
    return out;
}
