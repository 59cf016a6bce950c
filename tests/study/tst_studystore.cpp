#include "../progress/SampleExam.h"
#include "progress/ProgressStore.h"
#include "progress/QuestionVersion.h"
#include "progress/StudyRecords.h"
#include "study/Repetition.h"
#include "testutil/FixtureDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The store's second format on real SQLite files: practice answers, boxes,
// bookmarks, the migration of a first-format store, and the readings.
class TestStudyStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_work;
    int m_readers = 0;

    QString path() const { return m_work->path() + "/Proodos.db"; }

    QVariant scalar(const QString& sql)
    {
        QVariant value;
        const QString name = QStringLiteral("reader%1").arg(++m_readers);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(path());
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(sql) && q.next())
                    value = q.value(0);
                else
                    qWarning() << sql << q.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return value;
    }

    // A first-format store made with the statements of that format, holding
    // the given exams: the file a program of the first format leaves.
    void makeVersion1Store(const std::vector<ExamRecord>& exams)
    {
        const QString name = QStringLiteral("v1maker%1").arg(++m_readers);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(path());
            QVERIFY(db.open());
            QSqlQuery q(db);
            const QStringList statements =
                FixtureDb::dataFile("progress_v1.sql").split(u';', Qt::SkipEmptyParts);
            for (const QString& s : statements) {
                if (!s.trimmed().isEmpty())
                    QVERIFY2(q.exec(s), qPrintable(q.lastError().text() + " in " + s));
            }
            QVERIFY(q.exec("PRAGMA journal_mode = WAL"));
            for (const ExamRecord& exam : exams) {
                QVERIFY(q.prepare("INSERT INTO exams (started, ended, exam_type, question_count, "
                                  "correct, percentage, passed, clock_seconds, ended_by) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'escape')"));
                const QVariantList values = {exam.started.toString(Qt::ISODate),
                                             exam.ended.toString(Qt::ISODate),
                                             exam.examType,
                                             int(exam.questions.size()),
                                             exam.correct,
                                             exam.percentage,
                                             exam.passed ? 1 : 0,
                                             exam.clockSeconds};
                for (int i = 0; i < values.size(); ++i)
                    q.bindValue(i, values[i]);
                QVERIFY(q.exec());
                const qint64 examId = q.lastInsertId().toLongLong();
                for (const RecordedQuestion& r : exam.questions) {
                    const QString hash = questionVersionHash(r.erotisi, r.apantiseis, r.sosto);
                    q.prepare("INSERT OR IGNORE INTO questions (bank_id, chapter, hash, text, "
                              "picture, answer1, answer2, answer3, answer4, correct) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                    const QVariantList qv = {r.erotisiAA,     r.kefalaio,      hash,
                                             r.erotisi,       r.eikona,        r.apantiseis[0],
                                             r.apantiseis[1], r.apantiseis[2], r.apantiseis[3],
                                             r.sosto};
                    for (int i = 0; i < qv.size(); ++i)
                        q.bindValue(i, qv[i]);
                    QVERIFY(q.exec());
                    q.prepare("INSERT INTO answers SELECT ?, ?, id, ?, ?, ?, ?, ? FROM questions "
                              "WHERE bank_id = ? AND hash = ?");
                    const QVariantList av = {examId,       r.position,          r.epilogi,
                                             r.sosto,      r.confirmed ? 1 : 0, r.secondsShown,
                                             r.timesShown, r.erotisiAA,         hash};
                    for (int i = 0; i < av.size(); ++i)
                        q.bindValue(i, av[i]);
                    QVERIFY(q.exec());
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(scalar("PRAGMA user_version").toInt(), 1);
    }

    static PracticeRecord practice(int id, int marked, const QDateTime& when, int sosto = 2)
    {
        PracticeRecord p;
        p.answered = when;
        RecordedQuestion& q = p.question;
        q.erotisiAA = id;
        q.kefalaio = id < 566 ? 1 : 2;
        q.erotisi = QStringLiteral("Ερώτηση %1").arg(id);
        q.eikona = QStringLiteral("0");
        q.apantiseis = {"α", "β", "γ", "δ"};
        q.sosto = sosto;
        q.epilogi = marked;
        q.secondsShown = 4;
        return p;
    }

    int boxOf(int bankId)
    {
        return scalar(QStringLiteral("SELECT coalesce((SELECT b.box FROM boxes b JOIN questions q "
                                     "ON q.id = b.question_id WHERE q.bank_id = %1), 0)")
                          .arg(bankId))
            .toInt();
    }

private slots:
    void init()
    {
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
    }

    // Every exam of a first-format store survives, and the boxes are what
    // its answers, replayed in order, give.
    void migrationFromVersion1()
    {
        const std::vector<ExamRecord> exams = {sampleExam(20, 0), sampleExam(20, 1)};
        makeVersion1Store(exams);
        {
            ProgressStore store(path());
            QVERIFY(store.database().isValid());
            QVERIFY(!store.isReadOnly());
        }
        QCOMPARE(scalar("PRAGMA user_version").toInt(), ProgressStore::kFormatVersion);
        QCOMPARE(scalar("SELECT count(*) FROM exams").toInt(), 2);
        QCOMPARE(scalar("SELECT count(*) FROM answers").toInt(), 40);
        QCOMPARE(scalar("SELECT count(*) FROM practice_answers").toInt(), 0);
        QCOMPARE(scalar("SELECT count(*) FROM bookmarks").toInt(), 0);
        for (const RecordedQuestion& q : exams[0].questions) {
            int box = 0;
            for (const ExamRecord& e : exams) {
                const RecordedQuestion& r = e.questions[size_t(q.position - 1)];
                if (r.epilogi != 0)
                    box = repetition::nextBox(box, r.epilogi == r.sosto);
            }
            QCOMPARE(boxOf(q.erotisiAA), box);
        }
    }

    // A migration that fails leaves the first format as it was: one transaction.
    void failedMigrationChangesNothing()
    {
        makeVersion1Store({sampleExam(5)});
        // A table of the new format's name already there makes the migration fail.
        QCOMPARE(scalar("CREATE TABLE bookmarks (x)"), QVariant());
        ProgressStore store(path());
        QCOMPARE(store.recordPractice(practice(3, 2, QDateTime::currentDateTimeUtc())),
                 ProgressStore::Outcome::NotStored);
        QCOMPARE(scalar("PRAGMA user_version").toInt(), 1);
        QCOMPARE(scalar("SELECT count(*) FROM sqlite_master WHERE name = 'boxes'").toInt(), 0);
        QCOMPARE(store.notices().texts().size(), 1);
    }

    void boxesFollowTheAnswers_data()
    {
        QTest::addColumn<QString>(
            "answers"); // p/P practice wrong/right, e/E exam, u exam unanswered
        QTest::addColumn<int>("box");
        QTest::addRow("practice right") << "P" << 1;
        QTest::addRow("practice up to five") << "PPPPPPP" << 5;
        QTest::addRow("wrong resets") << "PPPp" << 1;
        QTest::addRow("exam answers count") << "PEE" << 3;
        QTest::addRow("an unanswered exam question moves nothing") << "PPu" << 2;
        QTest::addRow("exam wrong") << "PPe" << 1;
    }

    // The store's one statement gives the same boxes as the rule.
    void boxesFollowTheAnswers()
    {
        QFETCH(QString, answers);
        QFETCH(int, box);
        ProgressStore store(path());
        const QDateTime t0(QDate(2026, 4, 1), QTime(10, 0), QTimeZone::utc());
        int rule = 0;
        for (int i = 0; i < answers.size(); ++i) {
            const QChar a = answers[i];
            const QDateTime when = t0.addSecs(60 * i);
            if (a == u'p' || a == u'P') {
                QCOMPARE(store.recordPractice(practice(3, a == u'P' ? 2 : 1, when)),
                         ProgressStore::Outcome::Stored);
            } else {
                ExamRecord exam = sampleExam(1, i, 3);
                // The same version of question 3 as the practice answers.
                exam.questions[0] = practice(3, a == u'E' ? 2 : a == u'e' ? 1 : 0, when).question;
                exam.questions[0].position = 1;
                exam.ended = when;
                QCOMPARE(store.record(exam), ProgressStore::Outcome::Stored);
            }
            if (a != u'u')
                rule = repetition::nextBox(rule, a.isUpper());
        }
        QCOMPARE(boxOf(3), rule);
        QCOMPARE(boxOf(3), box);
        QCOMPARE(scalar("SELECT count(*) FROM questions WHERE bank_id = 3").toInt(), 1);
        const QHash<QString, QuestionHistory> histories = readQuestionHistories(store.database());
        const PracticeRecord p = practice(3, 0, t0);
        const QuestionHistory h = histories.value(questionVersionKey(
            3, questionVersionHash(p.question.erotisi, p.question.apantiseis, p.question.sosto)));
        QCOMPARE(h.box, box);
        QCOMPARE(h.right, int(answers.count(u'P') + answers.count(u'E')));
        QCOMPARE(h.wrong, int(answers.count(u'p') + answers.count(u'e')));
        QCOMPARE(h.lastAnswered,
                 t0.addSecs(60 * (answers.size() - 1 - (answers.endsWith(u'u') ? 1 : 0))));
    }

    // Two copies of the program, each with its own connection, answering the
    // same question in turn: every answer moves the box.
    void twoConnectionsLoseNoUpdate()
    {
        ProgressStore first(path());
        ProgressStore second(path());
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 4; ++i) {
            ProgressStore& store = i % 2 ? second : first;
            QCOMPARE(store.recordPractice(practice(9, 2, t0.addSecs(i))),
                     ProgressStore::Outcome::Stored);
        }
        QCOMPARE(boxOf(9), 4);
        QCOMPARE(scalar("SELECT count(*) FROM practice_answers").toInt(), 4);
    }

    // A changed question is a new version: its box and answers start afresh.
    void aChangedQuestionCountsAsNew()
    {
        ProgressStore store(path());
        const QDateTime t = QDateTime::currentDateTimeUtc();
        QCOMPARE(store.recordPractice(practice(5, 2, t)), ProgressStore::Outcome::Stored);
        QCOMPARE(store.recordPractice(practice(5, 2, t, 3)), ProgressStore::Outcome::Stored);
        const auto histories = readQuestionHistories(store.database());
        PracticeRecord changed = practice(5, 2, t, 3);
        const QuestionHistory h = histories.value(questionVersionKey(
            5, questionVersionHash(changed.question.erotisi, changed.question.apantiseis, 3)));
        QCOMPARE(h.box, 1);
        QCOMPARE(h.wrong, 1);
        QCOMPARE(h.right, 0);
    }

    void bookmarksAndPracticePerChapter()
    {
        ProgressStore store(path());
        QVERIFY(store.setBookmark(12, true));
        QVERIFY(store.setBookmark(600, true));
        QVERIFY(store.setBookmark(600, true)); // twice is once
        QVERIFY(store.setBookmark(12, false));
        QCOMPARE(readBookmarks(store.database()), QSet<int>{600});
        const QDateTime t = QDateTime::currentDateTimeUtc();
        for (const auto& [id, marked] : {std::pair{3, 2}, {4, 1}, {600, 2}, {601, 2}, {602, 3}})
            QCOMPARE(store.recordPractice(practice(id, marked, t)), ProgressStore::Outcome::Stored);
        // Exams are not practice.
        QCOMPARE(store.record(sampleExam(10)), ProgressStore::Outcome::Stored);
        const QList<PracticeChapterRow> rows = practiceByChapter(store.database());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].chapter, 1);
        QCOMPARE(rows[0].right, 1);
        QCOMPARE(rows[0].wrong, 1);
        QCOMPARE(rows[1].chapter, 2);
        QCOMPARE(rows[1].right, 2);
        QCOMPARE(rows[1].wrong, 1);
    }

    // A store that cannot be written (its folder is missing, which holds for
    // root too): nothing kept, one message for the run.
    void unwritableStoreSaysSoOnce()
    {
        const QString folder = m_work->path() + "/missing";
        ProgressStore store(folder + "/Proodos.db");
        const QDateTime t = QDateTime::currentDateTimeUtc();
        QCOMPARE(store.recordPractice(practice(1, 2, t)), ProgressStore::Outcome::NotStored);
        QCOMPARE(store.recordPractice(practice(2, 2, t)), ProgressStore::Outcome::NotStored);
        QVERIFY(!store.setBookmark(2, true));
        QCOMPARE(store.notices().texts().size(), 1);
        QVERIFY(store.notices().texts().front().contains("Η απάντηση δεν καταγράφηκε"));
    }

    // A store of a newer format is read and never written.
    void newerStoreIsReadOnly()
    {
        {
            ProgressStore store(path());
            QVERIFY(store.setBookmark(7, true));
        }
        QCOMPARE(scalar(QStringLiteral("PRAGMA user_version = %1")
                            .arg(ProgressStore::kFormatVersion + 1)),
                 QVariant());
        ProgressStore store(path());
        QCOMPARE(store.recordPractice(practice(1, 2, QDateTime::currentDateTimeUtc())),
                 ProgressStore::Outcome::NotStored);
        QVERIFY(!store.setBookmark(8, true));
        QVERIFY(store.isReadOnly());
        QCOMPARE(readBookmarks(store.database()), QSet<int>{7});
        QCOMPARE(store.notices().texts().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStudyStore)
#include "tst_studystore.moc"
