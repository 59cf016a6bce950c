#pragma once

// Header only: for tests and benchmarks that link the progress library.

#include "progress/ExamRecord.h"
#include "progress/ProgressStore.h"
#include "questionbank/QuestionVersion.h"
#include "questionbank/BankCatalogue.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <vector>

// A bank of size questions, ids 1 to size, chapter 1 + id % 4, as a store's
// generated exams use them.
inline std::vector<Question> generatedBank(int size)
{
    std::vector<Question> bank;
    for (int id = 1; id <= size; ++id) {
        Question q;
        q.id = id;
        q.chapter = 1 + id % 4;
        q.text = QStringLiteral("Ερώτηση %1: ποια είναι η συχνότητα;").arg(id);
        q.picture = id % 5 ? QStringLiteral("0") : QStringLiteral("eikona%1").arg(id);
        for (int k = 0; k < 4; ++k)
            q.answers[size_t(k)] = QStringLiteral("%1 MHz").arg(id * 10 + k);
        q.key = 1 + id % 4;
        bank.push_back(q);
    }
    return bank;
}

// The bank's question at a place of an exam (0: not yet placed), unmarked and not shown.
inline RecordedQuestion recordedBankQuestion(const Question& b, int position = 0)
{
    RecordedQuestion q;
    q.position = position;
    q.question = b;
    return q;
}

// Exam number serial (from 0) of a generated store: a question per position
// from the bank, the candidate right more often as the exams go on, every
// seventh exam broken off with Escape after a third of the paper.
inline ExamRecord generatedExam(const std::vector<Question>& bank, int serial, int count)
{
    ExamRecord exam;
    exam.started =
        QDateTime(QDate(2026, 1, 5), QTime(8, 0), QTimeZone::utc()).addSecs(serial * 25200);
    exam.examType = 1 + serial % 4;
    const bool broken = serial % 7 == 6;
    const int size = int(bank.size());
    for (int p = 1; p <= count; ++p) {
        const Question& b = bank[size_t((serial * 37 + p * 13) % size)];
        RecordedQuestion q = recordedBankQuestion(b, p);
        const bool shown = !broken || p <= count / 3;
        const bool right = (serial * 31 + p * 17 + b.chapter * 11) % 100 < 55 + serial % 40;
        q.marked = !shown ? 0 : right ? b.key : 1 + b.key % 4;
        q.confirmed = q.marked != 0;
        q.secondsShown = shown ? 15 + (b.id * 7 + serial) % 60 : 0;
        q.timesShown = shown ? 1 + p % 2 : 0;
        exam.clockSeconds += q.secondsShown;
        if (q.marked == q.question.key)
            ++exam.correct;
        exam.questions.push_back(q);
    }
    exam.clockSeconds = qBound(1, exam.clockSeconds, 7200);
    exam.percentage = count ? (200 * exam.correct + count) / (2 * count) : 0;
    exam.passed = exam.percentage >= 80;
    exam.ended = exam.started.addSecs(exam.clockSeconds);
    exam.endedBy = broken            ? ExamEnd::Escape
                   : serial % 5 == 4 ? ExamEnd::Clock
                                     : ExamEnd::LastConfirmation;
    return exam;
}

// A store at path with exams generated exams of count questions each: the
// first recorded by the store itself, the rest written in one transaction,
// as a thousand separate recordings would take a while. Empty when it
// worked, else what failed.
inline QString generateStore(const QString& path, const std::vector<Question>& bank, int exams,
                             int count)
{
    if (exams <= 0)
        return {};
    {
        ProgressStore store(path);
        if (store.record(generatedExam(bank, 0, count)) != ProgressStore::Outcome::Stored)
            return QStringLiteral("the first exam was not stored");
    }
    QString error;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("generateStore"));
        db.setDatabaseName(path);
        if (!db.open())
            return db.lastError().text();
        QSqlQuery q(db);
        const auto run = [&](const QVariantList& values) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (!q.exec() && error.isEmpty())
                error = q.lastError().text();
        };
        q.exec(QStringLiteral("BEGIN"));
        q.prepare(QStringLiteral("INSERT OR IGNORE INTO questions (bank_id, chapter, hash, text,"
                                 " picture, answer1, answer2, answer3, answer4, correct)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Question& b : bank)
            run({b.id, b.chapter, questionVersionHash(b), b.text, b.picture, b.answers[0],
                 b.answers[1], b.answers[2], b.answers[3], b.key});
        // bank id -> questions.id
        QHash<int, qint64> rows;
        q.exec(QStringLiteral("SELECT bank_id, id FROM questions"));
        while (q.next())
            rows.insert(q.value(0).toInt(), q.value(1).toLongLong());
        for (int serial = 1; serial < exams; ++serial) {
            const ExamRecord e = generatedExam(bank, serial, count);
            q.prepare(QStringLiteral("INSERT INTO exams (started, ended, exam_type, question_count,"
                                     " correct, percentage, passed, clock_seconds, ended_by)"
                                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            run({e.started.toString(Qt::ISODate), e.ended.toString(Qt::ISODate), e.examType, count,
                 e.correct, e.percentage, int(e.passed), e.clockSeconds, endName(e.endedBy)});
            const qint64 examId = q.lastInsertId().toLongLong();
            q.prepare(QStringLiteral("INSERT INTO answers VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const RecordedQuestion& a : e.questions)
                run({examId, a.position, rows.value(a.question.id), a.marked, a.question.key,
                     int(a.confirmed), a.secondsShown, a.timesShown});
        }
        q.exec(QLatin1String(error.isEmpty() ? "COMMIT" : "ROLLBACK"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("generateStore"));
    return error;
}
