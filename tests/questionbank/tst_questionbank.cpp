/*
 * Takes the data module Tdm through connecting, looking up, replacing the question query and
 * disconnecting. connectBank opens the database and both queries; findErotisi and findApantisi
 * then move the current row of sqlErotiseis and sqlApantiseis, and the fields are read from that
 * row. The bank is found from the current directory, so initTestCase enters the folder of the
 * common bank, while cases with a bank of their own use connectIn. Errors are compared as text, in
 * which lines start with the name of the failing component.
 */
#include "questionbank/AppError.h"
#include "questionbank/rtdm.h"
#include "testutil/AppErrorText.h"
#include "testutil/FixtureDb.h"
#include "testutil/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// The data module against real fixture banks.
class TestQuestionBank : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_work;
    // Kept so that the process has left m_work by the time that folder is deleted.
    QString m_previousDir;

    // An empty result means that the action raised no error.
    static QString errorOf(const std::function<void()>& action) { return appErrorText(action); }

    // Connects as the main window does, from folder as the current directory.
    static QString connectIn(Tdm& dm, const QString& folder)
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder);
        // The error is caught and returned as text, so the current directory is restored after a
        // failure too.
        const QString error = appErrorText([&] { dm.connectBank(); });
        QDir::setCurrent(previous);
        return error;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        m_previousDir = QDir::currentPath();
        const QString error = makeBankFolder(
            m_work.path(), FixtureDb::schemaSql() + FixtureDb::dataFile("small_bank.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // From here on a plain connectBank() finds the common bank; the folder stays current for
        // all cases.
        QVERIFY(QDir::setCurrent(m_work.path()));
    }

    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    // The driver name is static and thus shared by all connections. Qt Test calls cleanup() after
    // each test function, even a failed one, so missingDriverIsNamed cannot spoil the cases after
    // it.
    void cleanup() { TIBConnection::driverName = QStringLiteral("QIBASE"); }

    void closedUntilConnected()
    {
        Tdm dm;
        QVERIFY(!dm.db.connected());
        QVERIFY(!dm.sqlErotiseis.active());
        QVERIFY(!dm.sqlApantiseis.active());
        // A lookup on a closed query is an error that names the query, not a plain "not found",
        // which would look like a gap in the bank.
        const QString error = errorOf([&] { dm.findErotisi(10); });
        QVERIFY2(error.contains("sqlErotiseis") && error.contains("ανενεργό"), qPrintable(error));
        QVERIFY(errorOf([&] { dm.findApantisi(10, 1); }).contains("sqlApantiseis"));
    }

    void questionLookupsAndNulls()
    {
        Tdm dm;
        dm.connectBank();
        QCOMPARE(dm.db.databaseName, m_work.path() + "/Images/RT.FDB");
        // The four questions are 10, 600, 700 and 800; narrowingTheQuestionQuery looks up each of
        // them.
        QCOMPARE(dm.sqlErotiseis.recordCount(), 4);

        QVERIFY(dm.findErotisi(10));
        QCOMPARE(dm.sqlErotiseis.fieldAsString("EROTISI"), QString("Πόσα Ohm έχει ο αντιστάτης;"));
        QCOMPARE(dm.sqlErotiseis.fieldAsString("EIKONA"), QString("0"));
        QCOMPARE(dm.sqlErotiseis.fieldAsInteger("KEFALAIO"), 1);

        QVERIFY(dm.findErotisi(700));
        QCOMPARE(dm.sqlErotiseis.fieldAsString("EROTISI"), QString());
        QCOMPARE(dm.sqlErotiseis.fieldAsString("EIKONA"), QString());
        // The driver reads a NULL integer as "0" through toString(); we read "".
        QCOMPARE(dm.sqlErotiseis.fieldAsString("KEFALAIO"), QString());
        // As a number NULL cannot be told from 0; code that must know the difference has to look
        // at the text.
        QCOMPARE(dm.sqlErotiseis.fieldAsInteger("KEFALAIO"), 0);
        // The lower-case name must find its column: an unknown one would raise an error, as NOSUCH
        // does below.
        QCOMPARE(dm.sqlErotiseis.fieldAsInteger("kat1"), 0);

        QVERIFY(!dm.findErotisi(11));
        // A failed locate keeps the current row.
        QCOMPARE(dm.sqlErotiseis.fieldAsInteger("EROTISIAA"), 700);
        QVERIFY(errorOf([&] { dm.sqlErotiseis.fieldAsString("NOSUCH"); }).contains("NOSUCH"));
    }

    void answerLookups_data()
    {
        // Where "found" is false the text and number are mere fillers, which answerLookups does
        // not compare.
        QTest::addColumn<int>("erotisi");
        QTest::addColumn<int>("apantisi");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sosto");
        QTest::addRow("correct answer") << 10 << 2 << true << "100 Ω" << -1;
        // Correctness is the value -1, not just any value other than 0, so this row keeps a test
        // for non-zero from passing as right.
        QTest::addRow("SOSTO 1 is not correct") << 10 << 3 << true << "1 kΩ" << 1;
        QTest::addRow("NULL SOSTO reads 0") << 10 << 4 << true << "10 kΩ" << 0;
        // Two rows share question 10 and answer 1; the text expected is that of the earlier one.
        QTest::addRow("first of duplicates wins") << 10 << 1 << true << "10 Ω" << 0;
        QTest::addRow("two-answer question has no 3") << 600 << 3 << false << "" << 0;
        QTest::addRow("two-answer question has 2")
            << 600 << 2 << true << "Ποιο είναι το σήμα μου;" << -1;
        QTest::addRow("NULL text reads empty") << 700 << 1 << true << "" << 0;
        QTest::addRow("unknown question") << 9999 << 1 << false << "" << 0;
    }

    void answerLookups()
    {
        QFETCH(int, erotisi);
        QFETCH(int, apantisi);
        QFETCH(bool, found);
        QFETCH(QString, text);
        QFETCH(int, sosto);
        Tdm dm;
        dm.connectBank();
        QCOMPARE(dm.findApantisi(erotisi, apantisi), found);
        if (found) {
            QCOMPARE(dm.sqlApantiseis.fieldAsString("APANTISI"), text);
            QCOMPARE(dm.sqlApantiseis.fieldAsInteger("SOSTO"), sosto);
        }
    }

    void narrowingTheQuestionQuery()
    {
        Tdm dm;
        dm.connectBank();
        for (int id : {10, 600, 700, 800})
            QVERIFY(dm.findErotisi(id));

        // The condition keeps question 700 alone. A NULL flag compared with 1 is not true in SQL,
        // so question 10 drops out just as the 0 of question 600 does.
        dm.selectErotiseis("SELECT * FROM EROTISEISN WHERE KAT1_A=1;");
        QCOMPARE(dm.sqlErotiseis.recordCount(), 1);
        QVERIFY(dm.findErotisi(700));
        QVERIFY(!dm.findErotisi(10));  // NULL flag
        QVERIFY(!dm.findErotisi(600)); // flag 0
        // The answer query keeps every answer.
        QVERIFY(dm.findApantisi(10, 2));

        // The new statement replaces the last one and does not narrow it further: 10 and 800
        // return although the first condition left them out. A lookup still based on the earlier
        // rows would miss them.
        dm.selectErotiseis("SELECT * FROM EROTISEISN WHERE ENTRY=1;");
        QVERIFY(dm.findErotisi(10));
        QVERIFY(dm.findErotisi(800));
        QVERIFY(!dm.findErotisi(700));
    }

    // The index must answer exactly what a scan in row order answers.
    void indexAgreesWithScan()
    {
        QTemporaryDir dir;
        QString sql = "CREATE TABLE T (AA INTEGER, A INTEGER, B BIGINT, S VARCHAR(10));\n";
        // The fixed seed gives the same table on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        // 300 rows share at most 100 pairs of A and B besides the NULLs, so many pairs occur more
        // than once and the first row has to win.
        for (int row = 0; row < 300; ++row) {
            const int a = random.bounded(20);
            const QString b = random.bounded(10) == 0 ? "NULL" : QString::number(random.bounded(5));
            sql += QString("INSERT INTO T VALUES (%1, %2, %3, 'x%4');\n")
                       .arg(row)
                       .arg(a)
                       .arg(b)
                       .arg(a % 3);
        }
        const QString error = FixtureDb::build(dir.filePath("t.fdb"), sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        TIBConnection db("db");
        db.databaseName = dir.filePath("t.fdb");
        db.userName = "SYSDBA";
        TSQLTransaction tr("tr", db);
        TSQLQuery query("q", db, tr);
        // No order is asked for and none is needed: the scan and the lookup work on the same
        // fetched rows.
        query.sql = "SELECT * FROM T";
        query.open();

        // NULL reads as "" and never equals a key.
        auto scan = [&](int a, qint64 b) {
            for (int row = 0; row < query.recordCount(); ++row) {
                query.setCurrentRow(row);
                // The text is tested as well because a NULL number reads as 0 and would otherwise
                // match the key b = 0.
                if (query.fieldAsInteger("A") == a && !query.fieldAsString("B").isEmpty() &&
                    query.fieldAsLargeInt("B") == b)
                    return row;
            }
            return -1;
        };
        // A holds 0 to 19, so -1 and 20 are just outside. For B, 0 and 3 can occur and 9 cannot,
        // which gives lookups that must fail as well.
        for (int a = -1; a <= 20; ++a) {
            for (const qint64 b : {0, 3, 9}) {
                // The scan moves the query's current row, so it has to run before locate(), whose
                // resulting row is compared below.
                const int expected = scan(a, b);
                const bool found = query.locate("A;B", a, b);
                QCOMPARE(found, expected >= 0);
                if (found)
                    QCOMPARE(query.currentRow(), expected);
            }
        }
    }

    void charsetsBlobsAndLowerCaseTables()
    {
        QTemporaryDir dir;
        const QString error = makeBankFolder(dir.path(), FixtureDb::dataFile("charsets_bank.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Tdm dm;
        // An empty text is the sign that connecting succeeded.
        QCOMPARE(connectIn(dm, dir.path()), QString());
        QVERIFY(dm.findErotisi(701));
        QCOMPARE(dm.sqlErotiseis.fieldAsString("EROTISI"), QString("Ποια είναι η ελληνική κλήση;"));
        QCOMPARE(dm.sqlErotiseis.fieldAsString("EIKONA"), QString("εικόνα"));
        QCOMPARE(dm.sqlErotiseis.fieldAsInteger("KEFALAIO"), 3);
        QVERIFY(dm.findApantisi(701, 2));
        QCOMPARE(dm.sqlApantiseis.fieldAsString("APANTISI"),
                 QString("Δεύτερη απάντηση με ελληνικά: ωραία"));
        QCOMPARE(dm.sqlApantiseis.fieldAsInteger("SOSTO"), -1);
        // The statement is written in capitals and has to work on this bank's tables as well,
        // after which the lookup is repeated on the new rows.
        dm.selectErotiseis("SELECT * FROM EROTISEISN WHERE KAT1_A=1;");
        QVERIFY(dm.findErotisi(701));
    }

    void fetchErrorIsRaised()
    {
        QTemporaryDir dir;
        const QString error =
            makeBankFolder(dir.path(), FixtureDb::dataFile("fetch_error_bank.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Tdm dm;
        const QString message = connectIn(dm, dir.path());
        // Both tables are whole: nothing is said before the fetch's own lines.
        QVERIFY2(message.startsWith("sqlErotiseis: "), qPrintable(message));
        // The failure lies in the question query, yet the answer query must be closed too: a
        // failed connect leaves neither half of the bank open.
        QVERIFY(!dm.sqlErotiseis.active());
        QVERIFY(!dm.sqlApantiseis.active());
    }

    void missingFileIsReportedAndRetried()
    {
        QTemporaryDir dir;
        Tdm dm;
        const QString first = connectIn(dm, dir.path());
        const QStringList lines = first.split(u'\n');
        // The first line explains the trouble to the user; the component's own lines begin with
        // the second.
        QVERIFY2(lines.size() > 2 && lines[1].startsWith("db: "), qPrintable(first));
        QVERIFY2(first.contains(dir.path() + "/Images/RT.FDB"), qPrintable(first));
        QVERIFY2(first.contains("\n -"), qPrintable(first)); // the client library's lines
        QVERIFY(!dm.db.connected());
        QVERIFY(!dm.sqlErotiseis.active());
        QVERIFY(!dm.sqlApantiseis.active());

        // Opening the question query while disconnected tries to connect again.
        const QString again = errorOf([&] { dm.selectErotiseis("SELECT * FROM EROTISEISN"); });
        // The same failure without its first line: connectBank adds the explanation, while opening
        // a query passes on the component's lines alone.
        QCOMPARE(again, lines.mid(1).join(u'\n'));
        // ...and succeeds once the file is there.
        dm.db.databaseName = m_work.path() + "/Images/RT.FDB";
        // Connects on the way, with the path just set by hand; connectBank is not called again.
        dm.selectErotiseis("SELECT * FROM EROTISEISN WHERE ENTRY=1;");
        QVERIFY(dm.findErotisi(10));
        QVERIFY(dm.findApantisi(10, 2)); // the answers come back with the connection
    }

    // A bank that cannot be used: one line in the user's words first, then
    // the failing component's own lines.
    void unusableBankIsExplained_data()
    {
        // Says what to put in place of the bank: nothing, the bare Images folder, an empty file,
        // filler bytes, a folder named RT.FDB, or a real database built from the "sql" column.
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("sql");
        // For the "sql" rows this is the end of the first line, compared in full; for the others a
        // part it must contain.
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("next");
        const QString schema = FixtureDb::schemaSql();
        // Whole and usable as it stands, so that each row below breaks one thing. COMMIT closes
        // the inserts before the ALTER TABLE that is appended.
        const QString bank = schema +
                             FixtureDb::questionRow(1, 1, 10, "Ερώτηση;", "0", 1, 1, 1, 1) +
                             FixtureDb::answerRow(1, 10, 1, "Απάντηση", -1) + "COMMIT;\n";
        QTest::addRow("no Images folder") << ""
                                          << ""
                                          << "δεν βρέθηκε στον φάκελο"
                                          << "db: ";
        QTest::addRow("no RT.FDB") << "folder"
                                   << ""
                                   << "δεν βρέθηκε στον φάκελο"
                                   << "db: ";
        QTest::addRow("empty file") << "empty"
                                    << ""
                                    << "δεν είναι τράπεζα ερωτήσεων"
                                    << "db: ";
        QTest::addRow("random bytes") << "random"
                                      << ""
                                      << "δεν είναι τράπεζα ερωτήσεων"
                                      << "db: ";
        QTest::addRow("a folder named RT.FDB") << "directory"
                                               << ""
                                               << "δεν μπορεί να διαβαστεί"
                                               << "db: ";
        // Real databases: the rest of the line follows "... είναι βάση δεδομένων,
        // αλλά όχι τράπεζα ερωτήσεων: ".
        QTest::addRow("another database")
            << "sql"
            << "CREATE TABLE EMPLOYEE (EMP_NO INTEGER, FULL_NAME VARCHAR(40));\n"
               "INSERT INTO EMPLOYEE VALUES (2, 'Robert Nelson');\n"
            << "δεν έχει τον πίνακα EROTISEISN."
            << "sqlErotiseis: Η εκτέλεση της εντολής \"SELECT * FROM EROTISEISN\" απέτυχε:";
        // Cuts the schema just before the answer table. The spelling must match schemaSql()
        // exactly: indexOf() would give -1 otherwise, and left(-1) returns the whole text, table
        // included.
        QTest::addRow("no answer table")
            << "sql" << schema.left(schema.indexOf("CREATE TABLE apantiseisN"))
            << "δεν έχει τον πίνακα apantiseisN."
            << "sqlApantiseis: Η εκτέλεση της εντολής \"Select * from apantiseisN\" απέτυχε:";
        // SELECT * runs whatever columns exist, so a dropped one has to be noticed by looking for
        // it while connecting, not by the statement failing.
        QTest::addRow("no question id column")
            << "sql" << bank + "ALTER TABLE EROTISEISN DROP EROTISIAA;\n"
            << "ο πίνακας EROTISEISN δεν έχει τη στήλη EROTISIAA."
            << "sqlErotiseis: Το πεδίο \"EROTISIAA\" δεν βρέθηκε";
        // The user's line lists both absent columns, with the plural wording; the component's line
        // stops at the first.
        QTest::addRow("no question text and picture columns")
            << "sql" << bank + "ALTER TABLE EROTISEISN DROP EROTISI, DROP EIKONA;\n"
            << "ο πίνακας EROTISEISN δεν έχει τις στήλες EROTISI, EIKONA."
            << "sqlErotiseis: Το πεδίο \"EROTISI\" δεν βρέθηκε";
        QTest::addRow("no exam type column")
            << "sql" << bank + "ALTER TABLE EROTISEISN DROP KAT1_A;\n"
            << "ο πίνακας EROTISEISN δεν έχει τη στήλη KAT1_A."
            << "sqlErotiseis: Το πεδίο \"KAT1_A\" δεν βρέθηκε";
        QTest::addRow("no answer number column")
            << "sql" << bank + "ALTER TABLE apantiseisN DROP APANTISIAA;\n"
            << "ο πίνακας apantiseisN δεν έχει τη στήλη APANTISIAA."
            << "sqlApantiseis: Το πεδίο \"APANTISIAA\" δεν βρέθηκε";
        QTest::addRow("no correct answer column")
            << "sql" << bank + "ALTER TABLE apantiseisN DROP SOSTO;\n"
            << "ο πίνακας apantiseisN δεν έχει τη στήλη SOSTO."
            << "sqlApantiseis: Το πεδίο \"SOSTO\" δεν βρέθηκε";
    }
    void unusableBankIsExplained()
    {
        QFETCH(QString, make);
        QFETCH(QString, sql);
        QFETCH(QString, firstLine);
        QFETCH(QString, next);
        QTemporaryDir dir;
        const QString images = dir.filePath("Images");
        if (!make.isEmpty())
            QVERIFY(QDir().mkpath(images));
        if (make == "empty" || make == "random") {
            QFile file(images + "/RT.FDB");
            QVERIFY(file.open(QIODevice::WriteOnly));
            QByteArray bytes;
            // Reproducible filler: the values run 13, 151, ... and stay below 251. For "empty" the
            // condition fails at once, so the file is created with no bytes.
            for (int i = 0; make == "random" && i < 64 * 1024; ++i)
                bytes += char((i * 7919 + 13) % 251);
            file.write(bytes);
        }
        if (make == "directory")
            QVERIFY(QDir().mkpath(images + "/RT.FDB"));
        if (make == "sql") {
            const QString error = FixtureDb::build(images + "/RT.FDB", sql);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }

        Tdm dm;
        const QStringList lines = connectIn(dm, dir.path()).split(u'\n');
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'\n')));
        if (make == "sql") {
            QCOMPARE(lines[0], "Το αρχείο " + images +
                                   "/RT.FDB είναι βάση δεδομένων, αλλά όχι "
                                   "τράπεζα ερωτήσεων: " +
                                   firstLine);
        } else {
            // The driver's details must follow the component's line, so two lines are not enough
            // for a file that would not open.
            QVERIFY2(lines.size() > 2, qPrintable(lines.join(u'\n')));
            QVERIFY2(lines[0].contains(firstLine), qPrintable(lines.join(u'\n')));
            QVERIFY(!dm.db.connected());
        }
        // Matches the two "not found" rows, whose message must also say which folder was searched.
        if (firstLine.contains("βρέθηκε"))
            QVERIFY2(lines[0].contains(dir.path()), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(next), qPrintable(lines.join(u'\n')));
    }

    void disconnectClosesQueries()
    {
        Tdm dm;
        dm.connectBank();
        dm.disconnectBank();
        QVERIFY(!dm.db.connected());
        QVERIFY(errorOf([&] { dm.findErotisi(10); }).contains("ανενεργό"));
        dm.disconnectBank(); // twice does nothing
        // The path outlives the disconnect, so opening the question query connects again without
        // connectBank().
        dm.selectErotiseis("SELECT * FROM EROTISEISN");
        QVERIFY(dm.findErotisi(10));
    }

    void missingDriverIsNamed()
    {
        TIBConnection::driverName = "QIBASE_ABSENT";
        Tdm dm;
        const QString error = errorOf([&] { dm.connectBank(); });
        QVERIFY2(error.contains("libfbclient") && error.contains("Ελέγξτε την εγκατάσταση"),
                 qPrintable(error));
        // No explanation line stands before the component's own, unlike with an unusable bank:
        // here the installation is at fault, not the file.
        QVERIFY(error.startsWith("db: "));
        QVERIFY(!dm.sqlErotiseis.active());
    }
};

AITHERODROMOS_TEST_MAIN(TestQuestionBank)
#include "tst_questionbank.moc"
