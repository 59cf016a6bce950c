#include "progress/AnswerEvents.h"

#include "progress/AnswerOutcome.h"

#include <QSqlError>
#include <QSqlQuery>

QString answerEventsExamSql()
{
    // One row per question version, its answers packed as exam * 4 +
    // answered * 2 + right: a thousand exams' answers are read from the
    // covering index answers_by_question_figures in its order, as a few
    // hundred rows instead of a hundred thousand.
    return QStringLiteral("SELECT question_id, group_concat(exam_id * 4 + (marked <> 0) * 2 + %1)"
                          " FROM answers WHERE %2 GROUP BY question_id")
        .arg(QLatin1String(kAnsweredRightSql), QLatin1String(kShownSql));
}

namespace {

// Counts a marked answer in its version, as the study figures do.
void count(StoredVersion* version, bool brokenOff, bool right)
{
    if (!version)
        return;
    if (brokenOff)
        ++version->brokenOff;
    else if (right)
        ++version->right;
    else
        ++version->wrong;
}

} // namespace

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
    struct Exam
    {
        double day;
        bool dated; // a time SQLite cannot read gives NULL: no age, so no event
        bool brokenOff;
    };
    QHash<qint64, Exam> exams;
    if (!query.exec(QStringLiteral("SELECT id, julianday(ended), ended_by = 'escape' FROM exams")))
        return fail();
    while (query.next())
        exams.insert(query.value(0).toLongLong(),
                     Exam{query.value(1).toDouble(), !query.value(1).isNull(),
                          query.value(2).toBool()});
    if (!query.exec(answerEventsExamSql()))
        return fail();
    // Read whole first, so that the list of answers is made once at its size.
    std::vector<std::pair<int, QString>> rows;
    size_t answers = 0;
    while (query.next()) {
        rows.emplace_back(query.value(0).toInt(), query.value(1).toString());
        answers += size_t(rows.back().second.count(u',')) + 1;
    }
    out.events.reserve(answers);
    for (const auto& [version, packed] : rows) {
        const auto stored = out.versions.find(version);
        StoredVersion* counted = stored == out.versions.end() ? nullptr : &*stored;
        qint64 n = 0;
        for (qsizetype i = 0; i <= packed.size(); ++i) {
            if (i < packed.size() && packed[i] != u',') {
                n = n * 10 + (packed[i].unicode() - u'0');
                continue;
            }
            const auto exam = exams.constFind(n >> 2);
            const bool answered = n & 2;
            const bool right = n & 1;
            n = 0;
            const bool brokenOff = exam != exams.cend() && exam->brokenOff;
            if (answered)
                count(counted, brokenOff, right);
            // An Escape exam's questions left unanswered count nowhere.
            if (exam == exams.cend() || !exam->dated || (brokenOff && !answered))
                continue;
            out.events.push_back({version, exam->day, right});
        }
    }
    if (db.tables().contains(QStringLiteral("practice_answers"))) {
        if (!query.exec(QStringLiteral("SELECT question_id, julianday(answered), %1, %2"
                                       " FROM practice_answers")
                            .arg(QLatin1String(kAnsweredRightSql),
                                 QLatin1String(kAnsweredWrongSql))))
            return fail();
        while (query.next()) {
            const int version = query.value(0).toInt();
            const bool right = query.value(2).toBool();
            if (right || query.value(3).toBool()) {
                const auto stored = out.versions.find(version);
                count(stored == out.versions.end() ? nullptr : &*stored, false, right);
            }
            if (!query.value(1).isNull())
                out.events.push_back({version, query.value(1).toDouble(), right});
        }
    }
    return out;
}
