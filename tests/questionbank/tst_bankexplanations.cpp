/*
 * Builds three fixture banks in one temporary folder and reads their explanations through
 * BankExplanations. The kind names "original", "tool" and "other" tie everything together: they
 * choose the SQL, name the folder and come back through bankPath as the file to open. The cases
 * check that construction alone does not connect, that an object used over several banks follows
 * the connection to the new one, and that a bank which cannot be opened raises an error instead of
 * giving an empty text.
 */
#include "questionbank/BankExplanations.h"
#include "testutil/AppErrorText.h"
#include "testutil/FixtureDb.h"
#include "testutil/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

// The explanation reader against real fixture banks, with and without the
// table, on a connection the question queries share.
class TestBankExplanations : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the banks built once in initTestCase serve the later
    // cases and go away with it.
    QTemporaryDir m_work;

    QString bankPath(const QString& name) const
    {
        return m_work.filePath(name + QStringLiteral("/Images/RT.FDB"));
    }

    // A bank of the original shape, and the same bank with explanations in
    // the form the bank tool writes and in the form another keeper might.
    static QString explanationSql(const QString& kind)
    {
        // The primary key allows one row per question id here. The second text holds a line break,
        // which has to come back unchanged.
        if (kind == QStringLiteral("tool")) {
            return QStringLiteral(
                "CREATE TABLE EPEXIGISEISN (EROTISIAA INTEGER NOT NULL PRIMARY KEY,\n"
                "  EPEXIGISI VARCHAR(8192) CHARACTER SET WIN1253);\n"
                "INSERT INTO EPEXIGISEISN VALUES (10, 'Τα 100 Ω δίνει ο κώδικας χρωμάτων.');\n"
                "INSERT INTO EPEXIGISEISN VALUES (600, 'QRZ: ποιος με καλεί;\n"
                "Δεύτερη γραμμή.');\n");
        }
        // Without a primary key id 10 can be stored twice. The × sign has no place in WIN1253, so
        // this text also shows that the column's own character set is respected.
        if (kind == QStringLiteral("other")) {
            // Lower-case names, BLOB text, a NULL and a second row of an id.
            return QStringLiteral(
                "create table epexigiseisn (erotisiaa bigint, epexigisi blob sub_type text "
                "character set utf8);\n"
                "insert into epexigiseisn values (10, 'Τα 100 Ω × 1 δίνει ο κώδικας χρωμάτων.');\n"
                "insert into epexigiseisn values (600, NULL);\n"
                "insert into epexigiseisn values (10, 'Δεύτερη, που δεν διαβάζεται.');\n");
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // The same names stand in the "bank" column of readsAtFirstNeed_data; a kind added there
        // needs its folder made here.
        for (const QString kind : {"original", "tool", "other"}) {
            const QString error =
                makeBankFolder(m_work.filePath(kind), FixtureDb::schemaSql() +
                                                          FixtureDb::dataFile("small_bank.sql") +
                                                          explanationSql(kind));
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
    }

    void readsAtFirstNeed_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("of10");
        QTest::addColumn<QString>("of600");
        // Counts the stored rows, not the usable texts: the "other" bank gives 3, although one row
        // is NULL and one repeats id 10.
        QTest::addColumn<int>("rows");
        QTest::addRow("original shape, no table") << "original" << false << ""
                                                  << "" << 0;
        QTest::addRow("table as the bank tool writes it")
            << "tool" << true << "Τα 100 Ω δίνει ο κώδικας χρωμάτων."
            << "QRZ: ποιος με καλεί;\nΔεύτερη γραμμή." << 2;
        // For id 10 the first inserted row is expected, and the NULL of id 600 reads as an empty
        // text, the same as having no row.
        QTest::addRow("lower-case BLOB table, NULL, second row")
            << "other" << true << "Τα 100 Ω × 1 δίνει ο κώδικας χρωμάτων."
            << "" << 3;
    }

    void readsAtFirstNeed()
    {
        QFETCH(QString, bank);
        QFETCH(bool, present);
        QFETCH(QString, of10);
        QFETCH(QString, of600);
        QFETCH(int, rows);

        TIBConnection db(QStringLiteral("db"));
        db.databaseName = bankPath(bank);
        db.userName = QStringLiteral("SYSDBA");
        TSQLTransaction transaction(QStringLiteral("SQLTransaction1"), db);
        TSQLQuery questions(QStringLiteral("sqlErotiseis"), db, transaction);
        questions.sql = QStringLiteral("SELECT * FROM EROTISEISN");

        BankExplanations explanations(db, transaction);
        QVERIFY(!db.connected()); // nothing is read before it is needed

        // Opening the question query makes the connection, so the calls below meet a connection
        // and a transaction that are already in use.
        questions.open();
        QCOMPARE(explanations.present(), present);
        QCOMPARE(explanations.explanationOf(10), of10);
        QCOMPARE(explanations.explanationOf(600), of600);
        QCOMPARE(explanations.explanationOf(700), QString()); // a question without one
        QCOMPARE(explanations.explanationOf(99999), QString());
        QCOMPARE(explanations.rows().size(), rows);

        // The question query it shares the connection with reads as before.
        QVERIFY(questions.active());
        QCOMPARE(questions.recordCount(), 4);
        // Moving to another row after the explanations were read shows that the question rows are
        // still held, not just counted.
        QVERIFY(questions.locate(QStringLiteral("EROTISIAA"), qint64(600)));
        QCOMPARE(questions.fieldAsString(QStringLiteral("EROTISI")),
                 QStringLiteral("Τι σημαίνει QRZ;"));
    }

    // After the connection is closed and opened on another bank, nothing of
    // the first one is shown.
    void readsAgainAfterReconnecting()
    {
        TIBConnection db(QStringLiteral("db"));
        db.userName = QStringLiteral("SYSDBA");
        TSQLTransaction transaction(QStringLiteral("SQLTransaction1"), db);
        // One object is kept over all three banks; a new one for each would start empty and could
        // not show leftovers.
        BankExplanations explanations(db, transaction);

        db.databaseName = bankPath(QStringLiteral("tool"));
        // No query was opened before this, so present() has to bring up the connection itself.
        QVERIFY(explanations.present());
        QVERIFY(!explanations.explanationOf(10).isEmpty());
        // The transaction is ended before its connection is closed, and the next bank's path is
        // set while nothing is open.
        transaction.endTransaction();
        db.close();

        db.databaseName = bankPath(QStringLiteral("original"));
        QVERIFY(!explanations.present());
        QCOMPARE(explanations.explanationOf(10), QString());
        transaction.endTransaction();
        db.close();

        db.databaseName = bankPath(QStringLiteral("other"));
        // Asks for a text without calling present() first: either call may be the one that starts
        // the reading.
        QCOMPARE(explanations.explanationOf(10),
                 QStringLiteral("Τα 100 Ω × 1 δίνει ο κώδικας χρωμάτων."));
    }

    void missingBankIsAnError()
    {
        TIBConnection db(QStringLiteral("db"));
        db.userName = QStringLiteral("SYSDBA");
        db.databaseName = m_work.filePath(QStringLiteral("nowhere/Images/RT.FDB"));
        TSQLTransaction transaction(QStringLiteral("SQLTransaction1"), db);
        BankExplanations explanations(db, transaction);
        // The folder "nowhere" is not created, so the first need fails while connecting. The
        // message has to name the bank file.
        const QString error = appErrorText([&] { explanations.explanationOf(10); });
        QVERIFY2(error.contains(QStringLiteral("RT.FDB")), qPrintable(error));
    }
};

AITHERODROMOS_TEST_MAIN(TestBankExplanations)
#include "tst_bankexplanations.moc"
