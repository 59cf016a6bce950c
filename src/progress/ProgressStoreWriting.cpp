#include "progress/ProgressStore.h"

#include "progress/BoxRule.h"
#include "questionbank/QuestionVersion.h"
#include "progress/StoreFiles.h"
#include "questionbank/ExamFacts.h"

#include <QFile>
#include <QSqlQuery>

// The writing of records: exams, practice answers and bookmarks, each in one
// transaction with the boxes they move.

using namespace storefiles;

// The statements of one write transaction, prepared once, with the errors
// of the first that fails.
class ProgressStore::WriteStatements
{
public:
    // known maps "id:hash" to the rows of versions already committed; found
    // gets those this transaction finds or adds.
    WriteStatements(const QSqlDatabase& db, const QHash<QString, qint64>& known,
                    QHash<QString, qint64>& found)
        : m_findQuestion(db), m_addQuestion(db), m_findBox(db), m_moveBox(db), m_known(known),
          m_found(found)
    {
        m_fine =
            prepare(m_findQuestion,
                    QStringLiteral("SELECT id FROM questions WHERE bank_id = ? AND hash = ?")) &&
            prepare(m_addQuestion,
                    QStringLiteral("INSERT INTO questions (bank_id, chapter, hash, text, "
                                   "picture, answer1, answer2, answer3, answer4, correct) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) &&
            prepare(m_findBox, QStringLiteral("SELECT box FROM boxes WHERE question_id = ?")) &&
            prepare(m_moveBox, QStringLiteral("INSERT INTO boxes (question_id, box, last_answered) "
                                              "VALUES (?, ?, ?) ON CONFLICT (question_id) DO "
                                              "UPDATE SET box = excluded.box, "
                                              "last_answered = excluded.last_answered"));
    }
    ~WriteStatements()
    {
        for (QSqlQuery* query : {&m_findQuestion, &m_addQuestion, &m_findBox, &m_moveBox})
            query->finish();
    }
    WriteStatements(const WriteStatements&) = delete;
    WriteStatements& operator=(const WriteStatements&) = delete;

    bool fine() const { return m_fine; }
    const QSqlError& error() const { return m_error; }

    // The caller's own statements are finished by their destruction.
    bool prepare(QSqlQuery& query, const QString& sql) { return ok(query, query.prepare(sql)); }

    // Each statement with its values bound in column order.
    bool run(QSqlQuery& query, const QVariantList& values)
    {
        if (!m_fine)
            return false;
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        return ok(query, query.exec());
    }

    // The row of the question's version, added when the store has not seen it.
    qint64 versionRow(const Question& q)
    {
        const QString hash = questionVersionHash(q);
        const QString key = QString::number(q.id) + u':' + hash;
        qint64 row = m_known.value(key, m_found.value(key, 0));
        if (row != 0 || !m_fine)
            return row;
        if (run(m_findQuestion, {q.id, hash}) && m_findQuestion.next()) {
            row = m_findQuestion.value(0).toLongLong();
        } else if (m_fine) {
            run(m_addQuestion,
                {q.id, q.chapter, hash, text(q.text), text(q.picture), text(q.answers[0]),
                 text(q.answers[1]), text(q.answers[2]), text(q.answers[3]), q.key});
            row = m_addQuestion.lastInsertId().toLongLong();
        }
        m_findQuestion.finish();
        m_found.insert(key, row);
        return row;
    }

    // An answered question's box by the rule; an unanswered one moves
    // nothing. Read and written inside the transaction, which holds the
    // store's write lock from its BEGIN IMMEDIATE, so another copy of the
    // program cannot move the box in between.
    bool moveBox(qint64 questionRow, const QDateTime& when, int marked, int correct)
    {
        if (marked == 0)
            return m_fine;
        if (!run(m_findBox, {questionRow}))
            return false;
        const int box = m_findBox.next() ? m_findBox.value(0).toInt() : 0;
        m_findBox.finish();
        return run(m_moveBox, {questionRow, repetition::nextBox(box, rightInStudy(marked, correct)),
                               isoUtc(when)});
    }

    // An absent field of the bank (a question of two or three answers) comes
    // as a null string, which the driver would bind as NULL: it is stored empty.
    static QVariant text(const QString& value)
    {
        return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
    }

private:
    bool ok(QSqlQuery& query, bool done)
    {
        if (!done && m_fine) {
            m_error = query.lastError();
            m_fine = false;
        }
        return done;
    }

    QSqlQuery m_findQuestion;
    QSqlQuery m_addQuestion;
    QSqlQuery m_findBox;
    QSqlQuery m_moveBox;
    const QHash<QString, qint64>& m_known;
    QHash<QString, qint64>& m_found;
    bool m_fine = true;
    QSqlError m_error;
};

ProgressStore::Attempt
ProgressStore::writeTransaction(const std::function<void(WriteStatements&)>& rows)
{
    QSqlDatabase db = connection();
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return classify(begin.lastError());
    step(WriteStep::Begun);

    QHash<QString, qint64> newRows;
    QSqlError error;
    {
        WriteStatements w(db, m_questionRows, newRows);
        rows(w);
        if (w.fine())
            step(WriteStep::BeforeCommit);
        error = w.error();
    }
    QSqlQuery end(db);
    if (!error.isValid() && !end.exec(QStringLiteral("COMMIT")))
        error = end.lastError();
    if (error.isValid()) {
        end.exec(QStringLiteral("ROLLBACK"));
        return classify(error);
    }
    // Question versions are remembered only once committed.
    m_questionRows.insert(newRows);
    return Attempt::Done;
}

template <typename Record> void ProgressStore::recordRows(WriteStatements& w, const Record& record)
{
    if (const auto* exam = std::get_if<ExamRecord>(&record))
        examRows(w, *exam);
    else if (const auto* answer = std::get_if<PracticeRecord>(&record))
        practiceRows(w, *answer);
    else if (const auto* bookmark = std::get_if<BookmarkRecord>(&record))
        bookmarkRows(w, *bookmark);
}

// A record whose identity the store holds already (a kept file moved in
// before) is refused, and its answers and box moves with it.
void ProgressStore::examRows(WriteStatements& w, const ExamRecord& exam)
{
    QSqlQuery addExam(connection());
    QSqlQuery addAnswer(connection());
    w.prepare(addExam, QStringLiteral("INSERT INTO exams (started, ended, exam_type, "
                                      "question_count, correct, percentage, passed, "
                                      "clock_seconds, ended_by, uuid) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                      "ON CONFLICT (uuid) DO NOTHING")) &&
        w.prepare(addAnswer, QStringLiteral("INSERT INTO answers (exam_id, position, question_id, "
                                            "marked, correct, confirmed, seconds, times_shown) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    if (!w.run(addExam,
               {isoUtc(exam.started), isoUtc(exam.ended), exam.examType,
                static_cast<int>(exam.questions.size()), exam.correct, exam.percentage,
                exam.passed ? 1 : 0, exam.clockSeconds, endName(exam.endedBy), idText(exam.id)}) ||
        addExam.numRowsAffected() == 0)
        return;
    const qint64 examRow = addExam.lastInsertId().toLongLong();
    step(WriteStep::ExamWritten);
    for (size_t i = 0; w.fine() && i < exam.questions.size(); ++i) {
        if (i == exam.questions.size() / 2)
            step(WriteStep::HalfTheAnswersWritten);
        const RecordedQuestion& q = exam.questions[i];
        const qint64 questionRow = w.versionRow(q.question);
        w.run(addAnswer, {examRow, q.position, questionRow, q.marked, q.question.key,
                          q.confirmed ? 1 : 0, q.secondsShown, q.timesShown}) &&
            w.moveBox(questionRow, exam.ended, q.marked, q.question.key);
    }
}

void ProgressStore::practiceRows(WriteStatements& w, const PracticeRecord& answer)
{
    QSqlQuery add(connection());
    w.prepare(add, QStringLiteral("INSERT INTO practice_answers (answered, question_id, marked, "
                                  "correct, seconds, uuid) VALUES (?, ?, ?, ?, ?, ?) "
                                  "ON CONFLICT (uuid) DO NOTHING"));
    const RecordedQuestion& q = answer.asked;
    const qint64 row = w.versionRow(q.question);
    if (w.run(add, {isoUtc(answer.answered), row, q.marked, q.question.key, q.secondsShown,
                    idText(answer.id)}) &&
        add.numRowsAffected() > 0)
        w.moveBox(row, answer.answered, q.marked, q.question.key);
}

void ProgressStore::bookmarkRows(WriteStatements& w, const BookmarkRecord& bookmark)
{
    QSqlQuery change(connection());
    if (bookmark.on)
        w.prepare(change, QStringLiteral(
                              "INSERT OR IGNORE INTO bookmarks (bank_id, added) VALUES (?, ?)")) &&
            w.run(change, {bookmark.bankId, isoUtc(bookmark.when)});
    else
        w.prepare(change, QStringLiteral("DELETE FROM bookmarks WHERE bank_id = ?")) &&
            w.run(change, {bookmark.bankId});
}

ProgressStore::Attempt ProgressStore::writeWaiting(const Waiting& item)
{
    if (const auto* kept = std::get_if<KeptFile>(&item)) {
        const Attempt attempt = writeTransaction([&](WriteStatements& w) {
            for (size_t i = 0; w.fine() && i < kept->records.size(); ++i)
                recordRows(w, kept->records[i]);
        });
        if (attempt == Attempt::Done) {
            step(WriteStep::PendingMovedIn);
            // Gone already when another copy moved it in at the same time.
            QFile::remove(kept->path);
        }
        return attempt;
    }
    return writeTransaction([&](WriteStatements& w) { recordRows(w, item); });
}

bool ProgressStore::setBookmark(int bankId, bool on)
{
    m_pending.emplace_back(BookmarkRecord{bankId, on, QDateTime::currentDateTimeUtc()});
    if (waitsItsTurn())
        return true;
    return drain() != Outcome::NotStored;
}
