#include "exam/ExamSession.h"
#include "exam/PaperLoad.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/QuestionVersion.h"
#include "questionbank/rtdm.h"
#include "testutil/AppErrorText.h"
#include "testutil/FixtureDb.h"
#include "testutil/TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Every question of the bank, read beside the data module's queries.
class TestBankCatalogue : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_work;
    QString m_previousDir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        m_previousDir = QDir::currentPath();
        // The small bank plus a question with no answers at all.
        const QString error = makeBankFolder(
            m_work.path(),
            FixtureDb::schemaSql() + FixtureDb::dataFile("small_bank.sql") +
                FixtureDb::questionRow(5, 4, 810, "Χωρίς απαντήσεις", "0", 0, 0, 0, 1));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(QDir::setCurrent(m_work.path()));
    }

    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    void everyQuestionWhateverTheQueryHolds()
    {
        Tdm dm;
        dm.connectBank();
        // An exam of type 4 narrows the question query to two questions.
        dm.selectErotiseis("SELECT * FROM EROTISEISN WHERE KAT1_A=1;");
        QCOMPARE(dm.sqlErotiseis.recordCount(), 2);
        QVERIFY(dm.findErotisi(810));
        const QString statement = dm.sqlErotiseis.sql;

        BankCatalogue catalogue(dm);
        QList<int> ids;
        for (const Question& q : catalogue.questions())
            ids << q.id;
        QCOMPARE(ids, QList<int>({10, 600, 700, 800, 810}));

        // The data module's queries are as they were: statement, rows, current row.
        QCOMPARE(dm.sqlErotiseis.sql, statement);
        QCOMPARE(dm.sqlErotiseis.recordCount(), 2);
        QCOMPARE(dm.sqlErotiseis.fieldAsInteger("EROTISIAA"), 810);
        QVERIFY(dm.sqlApantiseis.active());
    }

    void questionsAsTheExamReadsThem_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("kefalaio");
        QTest::addColumn<QString>("eikona");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("sosto");
        QTest::addRow("first row of an answer number wins, key 2")
            << 10 << 1 << "0" << QStringList{"10 Ω", "100 Ω", "1 kΩ", "10 kΩ"} << 2;
        QTest::addRow("two answers, a picture")
            << 600 << 2 << "qrz"
            << QStringList{"Ποιος με καλεί;", "Ποιο είναι το σήμα μου;", "", ""} << 2;
        QTest::addRow("NULLs read as empty and 0")
            << 700 << 0 << "" << QStringList{"", "Β", "", ""} << 2;
        QTest::addRow("no answers") << 810 << 4 << "0" << QStringList{"", "", "", ""} << 0;
    }

    // The same texts and key as a slot loaded for an exam, so that both give
    // one version of the question in the progress store.
    void questionsAsTheExamReadsThem()
    {
        QFETCH(int, id);
        QFETCH(int, kefalaio);
        QFETCH(QString, eikona);
        QFETCH(QStringList, answers);
        QFETCH(int, sosto);
        Tdm dm;
        dm.connectBank();
        BankCatalogue catalogue(dm);
        const Question* q = catalogue.find(id);
        QVERIFY(q);
        QCOMPARE(q->id, id);
        QCOMPARE(q->chapter, kefalaio);
        QCOMPARE(q->picture, eikona);
        QCOMPARE(QStringList(q->answers.begin(), q->answers.end()), answers);
        QCOMPARE(q->key, sosto);

        ExamSession session;
        session.ErotiseisCount = 1;
        session.Erotiseis[1].ErotisiAA = id;
        FillErotiseis(dm, session);
        const TErotisi& slot = session.Erotiseis[1];
        QCOMPARE(q->text, slot.Erotisi);
        QCOMPARE(q->picture, slot.Eikona);
        QCOMPARE(q->chapter, slot.Kefalaio);
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(q->answers[static_cast<size_t>(k - 1)], slot.Apantisi[static_cast<size_t>(k)]);
        QCOMPARE(q->key, slot.Sosto);
        QVERIFY(!catalogue.find(11));
        // One version in the store whether recorded from the exam or looked up here.
        QCOMPARE(catalogue.contents()->versionHashOf(id), questionVersionHash(questionOf(slot)));
        QCOMPARE(catalogue.contents()->versionHashOf(11), QString());
    }

    // The data module's catalogue is the one every study window reads; after
    // the bank is attached again it shows the bank as it is now, while
    // contents taken before stay whole for whoever holds them.
    void detachingTheBankForgetsWhatWasRead()
    {
        QTemporaryDir other;
        const QString error = makeBankFolder(
            other.path(),
            FixtureDb::schemaSql() + FixtureDb::questionRow(1, 1, 10, "Νέο κείμενο", "0", 1, 1, 0, 0) +
                FixtureDb::answerRow(1, 10, 1, "Α", -1) +
                "CREATE TABLE EPEXIGISEISN (EROTISIAA INTEGER, EPEXIGISI VARCHAR(200) "
                "CHARACTER SET UTF8);\n"
                "INSERT INTO EPEXIGISEISN VALUES (10, 'Η πρώτη.');\n"
                "INSERT INTO EPEXIGISEISN VALUES (10, 'Η δεύτερη, που δεν διαβάζεται.');\n");
        QVERIFY2(error.isEmpty(), qPrintable(error));

        Tdm dm;
        dm.connectBank();
        BankCatalogue& catalogue = dm.catalogue();
        const std::shared_ptr<const BankContents> before = catalogue.contents();
        const QString hashBefore = before->versionHashOf(10);
        QCOMPARE(catalogue.explanationOf(10), QString()); // the small bank has none
        QCOMPARE(catalogue.flagged("KAT1_A").size(), 2);

        dm.disconnectBank();
        QVERIFY(QDir::setCurrent(other.path()));
        dm.connectBank();
        QDir::setCurrent(m_work.path());
        QCOMPARE(catalogue.questions().size(), size_t(1));
        QCOMPARE(catalogue.find(10)->text, QString("Νέο κείμενο"));
        QVERIFY(catalogue.contents()->versionHashOf(10) != hashBefore);
        QCOMPARE(catalogue.explanationOf(10), QString("Η πρώτη."));
        QVERIFY(catalogue.flagged("KAT1_A").isEmpty());
        QCOMPARE(before->questions().size(), size_t(5));
        QCOMPARE(before->versionHashOf(10), hashBefore);
    }

    // Each part of the bank is read once however often it is asked for (a
    // study window opening after another one reads nothing), and again after
    // the bank is connected again.
    void eachPartIsReadOnce()
    {
        Tdm dm;
        dm.connectBank();
        BankCatalogue& catalogue = dm.catalogue();
        QCOMPARE(catalogue.bankReads(), 0); // nothing at the connection
        const auto askForEverything = [&] {
            QCOMPARE(catalogue.questions().size(), size_t(5));
            QCOMPARE(catalogue.explanationOf(10), QString());
            QCOMPARE(catalogue.flagged("ENTRY").size(), 2);
            QCOMPARE(catalogue.flagged("KAT1_A").size(), 2);
        };
        askForEverything();
        QCOMPARE(catalogue.bankReads(), 4);
        askForEverything();
        QCOMPARE(catalogue.bankReads(), 4);
        dm.connectBank();
        askForEverything();
        QCOMPARE(catalogue.bankReads(), 8);
    }

    void aBankThatCannotBeReadIsReportedEachTime()
    {
        Tdm dm;
        const QString empty = QDir::currentPath() + "/nowhere";
        QVERIFY(QDir().mkpath(empty));
        QDir::setCurrent(empty);
        QVERIFY(!appErrorText([&] { dm.connectBank(); }).isEmpty());
        BankCatalogue catalogue(dm);
        for (int i = 0; i < 2; ++i) {
            const QString error = appErrorText([&] { catalogue.questions(); });
            QVERIFY2(error.contains("RT.FDB"), qPrintable(error));
        }
        QDir::setCurrent(m_work.path());
        // Once the bank is there, the next call reads it.
        dm.connectBank();
        QCOMPARE(catalogue.questions().size(), size_t(5));
    }
};

AITHERODROMOS_TEST_MAIN(TestBankCatalogue)
#include "tst_bankcatalogue.moc"
