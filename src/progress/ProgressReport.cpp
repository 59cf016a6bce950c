/*
 * Computes the progress figures from the SQLite store and looks up single stored question
 * versions. readProgressReport() runs the three read steps in order over one shared QSqlQuery,
 * inside one transaction. The steps fill their parts of the report and return false on an SQL
 * error, which stays in the query for failure() to put into words; the caller then gets an empty
 * report with that problem. The chapter shares need the exams read first. With a bank, stored
 * versions are matched to its questions by id and hash.
 */
#include "progress/ProgressReport.h"

#include "progress/AnswerOutcome.h"
#include "questionbank/BankCatalogue.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <map>

namespace {

// Any name but these two counts as Escape, so an exam with an unknown ending is not completed and
// stays out of the chapter shares.
ExamEnd endFromName(const QString& name)
{
    if (name == QLatin1String("clock"))
        return ExamEnd::Clock;
    if (name == QLatin1String("last_confirmation"))
        return ExamEnd::LastConfirmation;
    return ExamEnd::Escape;
}

QString failure(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    return QStringLiteral("Το αρχείο προόδου δεν μπορεί να διαβαστεί: %1.")
        .arg(error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

bool readExams(QSqlQuery& query, ProgressReport& report)
{
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(kReportExamsSql)))
        return false;
    while (query.next()) {
        ReportExam exam;
        exam.id = query.value(0).toLongLong();
        QDateTime started = QDateTime::fromString(query.value(1).toString(), Qt::ISODate);
        exam.started = started.toLocalTime();
        exam.examType = query.value(2).toInt();
        exam.questionCount = query.value(3).toInt();
        exam.correct = query.value(4).toInt();
        exam.percentage = query.value(5).toInt();
        exam.passed = query.value(6).toInt() != 0;
        exam.clockSeconds = query.value(7).toInt();
        exam.endedBy = endFromName(query.value(8).toString());
        report.exams.push_back(exam);
    }
    // next() returns false both after the last row and on an error; only lastError() tells a full
    // list from one cut short.
    return !query.lastError().isValid();
}

// Answered right and shown of one chapter in one exam.
struct Tally
{
    int shown = 0;
    int right = 0;
};

double percentOf(int right, int shown)
{
    return shown ? 100.0 * right / shown : 0;
}

bool readChapterShares(QSqlQuery& query, ProgressReport& report)
{
    // The last completed exams, newest last.
    std::vector<qint64> recent;
    // Walks back from the newest exam and inserts at the front, which leaves the ids oldest first.
    // With exams 1 to 12 and 11 broken off, recent holds 2 to 10 and 12.
    for (auto it = report.exams.rbegin();
         it != report.exams.rend() && int(recent.size()) < ProgressReport::kRecentExamCount; ++it) {
        if (it->completed())
            recent.insert(recent.begin(), it->id);
    }
    report.recentExams = int(recent.size());
    // No completed exam is not a failure: the chapters stay empty and the later steps still run.
    if (recent.empty())
        return true;
    QStringList ids;
    for (qint64 id : recent)
        ids << QString::number(id);
    if (!query.exec(reportChaptersSql(ids.join(QLatin1Char(',')))))
        return false;
    // chapter -> exam's place in recent -> tally
    std::map<int, std::map<int, Tally>> byChapter;
    while (query.next()) {
        const qint64 exam = query.value(0).toLongLong();
        // The query has no ORDER BY, so the place in recent supplies the age. It becomes the key
        // of the inner map, which then runs from the oldest exam to the newest.
        const int place = int(std::find(recent.begin(), recent.end(), exam) - recent.begin());
        Tally& tally = byChapter[query.value(1).toInt()][place];
        tally.shown += query.value(2).toInt();
        tally.right += query.value(3).toInt();
    }
    if (query.lastError().isValid())
        return false;
    for (const auto& [chapter, exams] : byChapter) {
        ChapterShare share;
        share.chapter = chapter;
        std::vector<Tally> inOrder;
        for (const auto& [place, tally] : exams) {
            share.shown += tally.shown;
            share.right += tally.right;
            inOrder.push_back(tally);
        }
        share.percent = percentOf(share.right, share.shown);
        // The newer half against the older; an odd one in the middle counts in neither.
        const size_t half = inOrder.size() / 2;
        // Counts the exams that hold this chapter, not all of recent. With five, half is 2: places
        // 0 and 1 are the older, 4 and 3 the newer. With one, half is 0 and trend stays empty.
        if (half > 0) {
            Tally older, newer;
            for (size_t i = 0; i < half; ++i) {
                older.shown += inOrder[i].shown;
                older.right += inOrder[i].right;
                newer.shown += inOrder[inOrder.size() - 1 - i].shown;
                newer.right += inOrder[inOrder.size() - 1 - i].right;
            }
            // Tallies are added up before the percentages, so an exam with more questions of the
            // chapter weighs more. 4 of 10 in the older half and 7 of 10 in the newer give a trend
            // of 30 points.
            share.trend = percentOf(newer.right, newer.shown) - percentOf(older.right, older.shown);
        }
        report.chapters.push_back(share);
    }
    return true;
}

bool readQuestionFigures(QSqlQuery& query, const BankContents* bank,
                         ProgressReport& report)
{
    struct Version
    {
        int bankId = 0;
        int chapter = 0;
        QString hash;
    };
    // Read out in full first, because the next exec() on the shared query discards these rows.
    QHash<qint64, Version> versions;
    if (!query.exec(QLatin1String(kReportVersionsSql)))
        return false;
    while (query.next())
        versions.insert(
            query.value(0).toLongLong(),
            {query.value(1).toInt(), query.value(2).toInt(), query.value(3).toString()});
    if (query.lastError().isValid())
        return false;

    QHash<qint64, QuestionFigures> escaped;
    if (!query.exec(reportBrokenOffFiguresSql()))
        return false;
    while (query.next()) {
        QuestionFigures& f = escaped[query.value(0).toLongLong()];
        f.shown = query.value(1).toInt();
        f.wrong = query.value(2).toInt();
        f.seconds = query.value(3).toInt();
    }
    // The error is tested before exec(), which would replace it; either way failure() finds the
    // one that stopped the reading.
    if (query.lastError().isValid() || !query.exec(reportFiguresSql()))
        return false;

    std::vector<QuestionFigures> figures;
    std::map<int, ChapterPace> pace;
    // Bank ids seen per chapter, and (bank id, hash) of the versions seen.
    std::map<int, QSet<int>> seenIds;
    QSet<QString> seenVersions;
    while (query.next()) {
        QuestionFigures f;
        f.versionId = query.value(0).toLongLong();
        const Version version = versions.value(f.versionId);
        f.bankId = version.bankId;
        f.chapter = version.chapter;
        // A version that no broken-off exam showed has no entry, and value() then gives zeros to
        // subtract.
        const QuestionFigures away = escaped.value(f.versionId);
        // The main query counts all exams, so the broken-off ones come off here: 5 times shown, 2
        // of them in broken-off exams, leaves 3. Both queries must keep the same columns and
        // conditions for this to hold.
        f.shown = query.value(1).toInt() - away.shown;
        f.wrong = query.value(2).toInt() - away.wrong;
        f.seconds = query.value(3).toInt() - away.seconds;
        // Shown in some exam, broken off or not: seen.
        seenIds[f.chapter].insert(f.bankId);
        if (bank)
            seenVersions.insert(QString::number(f.bankId) + QLatin1Char(' ') + version.hash);
        // Comes after the seen sets are filled: a version shown only in broken-off exams counts as
        // seen but enters neither the pace nor the lists.
        if (f.shown == 0)
            continue;
        ChapterPace& chapter = pace[f.chapter];
        chapter.chapter = f.chapter;
        chapter.shown += f.shown;
        chapter.seconds += f.seconds;
        figures.push_back(f);
    }
    if (query.lastError().isValid())
        return false;
    for (const auto& [chapter, p] : pace)
        report.pace.push_back(p);

    // Sorts just the first n places and cuts off the rest. The list is taken by value, so slowest
    // can hand over figures itself; that has to come after wrong is copied from it.
    const auto top = [](std::vector<QuestionFigures> list, auto before) {
        const size_t n = std::min<size_t>(list.size(), ProgressReport::kListLength);
        std::partial_sort(list.begin(), list.begin() + long(n), list.end(), before);
        list.resize(n);
        return list;
    };
    std::vector<QuestionFigures> wrong;
    std::copy_if(figures.begin(), figures.end(), std::back_inserter(wrong),
                 [](const QuestionFigures& f) { return f.wrong > 0; });
    report.mostWrong =
        top(std::move(wrong), [](const QuestionFigures& a, const QuestionFigures& b) {
            // Shares are compared by cross-multiplying: 3 wrong of 4 against 3 of 10 gives 30
            // against 12, so the first goes ahead.
            if (a.wrong != b.wrong)
                return a.wrong > b.wrong;
            // Equal counts: the larger share of wrong answers, then the bank's order.
            if (a.wrong * b.shown != b.wrong * a.shown)
                return a.wrong * b.shown > b.wrong * a.shown;
            // Two versions of one question share a bankId, so versionId settles the order between
            // them.
            return a.bankId != b.bankId ? a.bankId < b.bankId : a.versionId < b.versionId;
        });
    report.slowest =
        top(std::move(figures), [](const QuestionFigures& a, const QuestionFigures& b) {
            // Compared without division, so equal averages tie exactly.
            const qint64 l = qint64(a.seconds) * b.shown, r = qint64(b.seconds) * a.shown;
            // 90 seconds over 3 showings against 50 over 2 gives 180 against 150, so the first is
            // slower. The products are made in qint64, as they could overflow an int.
            if (l != r)
                return l > r;
            return a.bankId != b.bankId ? a.bankId < b.bankId : a.versionId < b.versionId;
        });

    if (bank) {
        std::map<int, ChapterSeen> seen;
        const std::vector<Question>& questions = bank->questions();
        for (size_t i = 0; i < questions.size(); ++i) {
            const Question& q = questions[i];
            ChapterSeen& chapter = seen[q.chapter];
            chapter.chapter = q.chapter;
            ++chapter.bankSize;
            const QString key =
                QString::number(q.id) + QLatin1Char(' ') + bank->versionHash(i);
            // remove() is true only if the version was there, so it counts once and what remains
            // in the set is the changed versions. Chapters with nothing seen still get an entry,
            // with seen at 0.
            if (seenVersions.remove(key))
                ++chapter.seen;
        }
        // What is left was seen in a version the bank no longer holds.
        report.seenChanged = int(seenVersions.size());
        for (const auto& [chapter, s] : seen)
            report.seen.push_back(s);
    } else {
        // Without a bank there are no hashes to match, so distinct bank ids are counted: two
        // versions of a question count once, and seenChanged stays 0.
        for (const auto& [chapter, ids] : seenIds)
            report.seen.push_back({chapter, int(ids.size()), 0});
    }
    return true;
}

} // namespace

int ProgressReport::completedCount() const
{
    return int(std::count_if(exams.begin(), exams.end(),
                             [](const ReportExam& e) { return e.completed(); }));
}

QString reportFiguresSql()
{
    // One arg() call fills all the places in a single pass, so a percent sign inside the inserted
    // SQL is not taken for a placeholder.
    return QStringLiteral("SELECT question_id, count(*), sum(%1), sum(seconds) FROM answers"
                          " WHERE %2 GROUP BY question_id")
        .arg(QLatin1String(kAnsweredWrongSql), QLatin1String(kShownSql));
}

QString reportBrokenOffFiguresSql()
{
    return QStringLiteral("SELECT question_id, count(*), sum(%1), sum(seconds) FROM answers"
                          " WHERE exam_id IN (%3) AND %2 GROUP BY question_id")
        .arg(QLatin1String(kAnsweredWrongSql), QLatin1String(kShownSql),
             QLatin1String(kBrokenOffExamsSql));
}

QString reportChaptersSql(const QString& ids)
{
    // The rule's columns without a table's name: questions has a correct of its own.
    return QStringLiteral("SELECT a.exam_id, q.chapter, count(*), sum(a.is_right)"
                          " FROM (SELECT exam_id, question_id, %1 AS is_right FROM answers"
                          " WHERE exam_id IN (%3) AND %2) a"
                          " JOIN questions q ON q.id = a.question_id GROUP BY a.exam_id, q.chapter")
        .arg(QLatin1String(kAnsweredRightSql), QLatin1String(kShownSql), ids);
}

ProgressReport readProgressReport(const QSqlDatabase& db, const std::vector<Question>* bank)
{
    // The cast picks the BankContents overload; a bare nullptr would fit both and be ambiguous.
    if (!bank)
        return readProgressReport(db, static_cast<const BankContents*>(nullptr));
    const BankContents contents(*bank);
    return readProgressReport(db, &contents);
}

ProgressReport readProgressReport(const QSqlDatabase& db, const BankContents* bank)
{
    ProgressReport report;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Must be called before the query runs anything else, as the text comes from its last error.
    // Starting from a new report drops figures already read, formatVersion included.
    const auto failed = [&] {
        ProgressReport empty;
        empty.problem = failure(query);
        return empty;
    };
    if (!db.isOpen()) {
        report.problem = QStringLiteral("Το αρχείο προόδου δεν είναι ανοιχτό.");
        return report;
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failed();
    report.formatVersion = query.value(0).toInt();
    query.finish();
    // One snapshot for every query, so that an exam recorded meanwhile by
    // another copy appears in all of the figures or in none.
    if (!query.exec(QStringLiteral("BEGIN")))
        return failed();
    // The order matters: readChapterShares() picks from the exams readExams() has stored, and &&
    // stops at the first failure with its error still in the query. In SQLite a plain BEGIN takes
    // no snapshot yet; the first SELECT does.
    const bool read = readExams(query, report) && readChapterShares(query, report) &&
                      readQuestionFigures(query, bank, report);
    if (!read) {
        // The problem is worded before the ROLLBACK, which runs on a query of its own. Without it
        // the connection would stay inside the transaction.
        ProgressReport empty = failed();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return empty;
    }
    query.finish();
    // Nothing was written, so this just ends the snapshot.
    query.exec(QStringLiteral("COMMIT"));
    return report;
}

std::optional<StoredQuestion> readStoredQuestion(const QSqlDatabase& db, qint64 versionId,
                                                 const std::vector<Question>* bank)
{
    if (!bank)
        return readStoredQuestion(db, versionId, static_cast<const BankContents*>(nullptr));
    const BankContents contents(*bank);
    return readStoredQuestion(db, versionId, &contents);
}

std::optional<StoredQuestion> readStoredQuestion(const QSqlDatabase& db, qint64 versionId,
                                                 const BankContents* bank)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT bank_id, chapter, text, picture, answer1, answer2,"
                                 " answer3, answer4, correct, hash FROM questions WHERE id = ?"));
    query.addBindValue(versionId);
    // A failed query and an unknown id give the same empty result.
    if (!query.exec() || !query.next())
        return std::nullopt;
    StoredQuestion q;
    q.versionId = versionId;
    q.question.id = query.value(0).toInt();
    q.question.chapter = query.value(1).toInt();
    q.question.text = query.value(2).toString();
    q.question.picture = query.value(3).toString();
    for (int i = 0; i < 4; ++i)
        q.question.answers[size_t(i)] = query.value(4 + i).toString();
    q.question.key = query.value(8).toInt();
    const QString hash = query.value(9).toString();
    if (bank) {
        // A question the bank gives no hash for counts as changed too. Without a bank
        // changedInBank stays false, which then says nothing about the question.
        const QString inBank = bank->versionHashOf(q.question.id);
        q.changedInBank = inBank.isEmpty() || inBank != hash;
    }
    query.finish();
    // The newest exam that held it, by the index on question_id.
    query.prepare(QStringLiteral("SELECT a.marked FROM answers a JOIN exams e ON e.id = a.exam_id"
                                 " WHERE a.question_id = ? ORDER BY e.started DESC, e.id DESC"
                                 " LIMIT 1"));
    // Broken-off exams count here as well, since the query does not look at how an exam ended. If
    // it fails or finds no exam, lastMarked stays 0 and the question is still returned.
    query.addBindValue(versionId);
    if (query.exec() && query.next())
        q.lastMarked = query.value(0).toInt();
    return q;
}
