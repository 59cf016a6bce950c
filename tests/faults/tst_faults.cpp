/*
 * Damages a working copy of the bank's folder in one way per test row, drives the exam and review
 * windows, and checks what they report and what they leave on disk. The setup copies the demo bank
 * to a reference folder and from there to the working folder, then makes the temporary directory
 * current before the windows are created. A ReportRecorder gathers the error reports, and a test
 * takes out those it expects. After each row the cleanup rebuilds the working folder from the
 * reference, runs a whole exam and fails if a report is left over.
 */
#include "faults/ExamDriver.h"
#include "shell/ShellTest.h"

#include "exam/ExamSession.h"
#include "exam/ResultFile.h"
#include "questionbank/SqlQuery.h"
#include "questionbank/rtdm.h"
#include "shell/Startup.h"
#include "shell/unMain.h"
#include "testutil/FileFaults.h"
#include "testutil/FixtureDb.h"
#include "testutil/TestConfig.h"
#include "windows/unResults.h"
#include "windows/unTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// A bank with just enough questions of each chapter for an entry paper, or
// one fewer of chapter 3; no pictures.
QString entryBankSql(bool oneShort)
{
    const struct
    {
        // Each block is a chapter, its first question id and how many ids follow on. The counts
        // make 100 questions, or 99 when chapter 3 is one short.
        int chapter, first, count;
    } blocks[] = {{1, 1, 20}, {2, 566, 20}, {3, 694, oneShort ? 19 : 20}, {4, 761, 40}};
    QString sql = FixtureDb::schemaSql();
    int aa = 0;
    for (const auto& block : blocks) {
        for (int id = block.first; id < block.first + block.count; ++id) {
            ++aa;
            // The running number aa also gives the answers their row numbers: question 1 has rows
            // 1 and 2, question 100 has rows 199 and 200, so no two answers share one. The -1
            // marks the right answer, here the first.
            sql += FixtureDb::questionRow(aa, block.chapter, id, "Ερώτηση", "0", 1, 1, 1, 1);
            sql += FixtureDb::answerRow(2 * aa - 1, id, 1, "Α", -1);
            sql += FixtureDb::answerRow(2 * aa, id, 2, "Β", 0);
        }
    }
    return sql;
}

} // namespace

// Faults of the bank, the pictures and the result file met through the real
// windows: each is reported, and afterwards the program draws, runs and saves
// a whole exam, with nothing of the earlier sheet lost on the way.
class TestFaults : public QObject
{
    Q_OBJECT

private:
    QString m_previousDir;
    QTemporaryDir m_work;
    // Held by pointer so that init and cleanup decide when it starts and stops taking reports, not
    // the life of the test object.
    std::unique_ptr<ReportRecorder> m_recorder;

    QString images() const { return m_work.path() + "/Images"; }
    QString good() const { return m_work.path() + "/good"; }
    QString resultFile() const { return images() + "/Rorizevor.Dat"; }

    // Hands over the reports so far and empties the list. A test that provokes a report has to
    // call this, or the check in cleanup fails on it.
    QStringList takeReports()
    {
        const QStringList reports = m_recorder->reports;
        m_recorder->reports.clear();
        return reports;
    }

    // A whole exam on the working bank: started, answered, saved, left.
    void wholeExam()
    {
        frmTest->show();
        QVERIFY(startExam());
        const int count = frmTest->Session.ErotiseisCount;
        answerAll();
        QVERIFY(!frmTest->Session.TestRunning);
        QVERIFY(frmTest->SOSTO->isVisible());
        // The sheet has a title row before the questions, so a paper of 100 questions gives 101
        // rows.
        QCOMPARE(loadResultSheet(resultFile()).size(), count + 1);
        click(frmTest->btnBack);
        click(frmTest->btnExit);
        QVERIFY(!frmTest->isVisible());
    }

    void restoreImages()
    {
        // The bank is disconnected before its file is deleted. The driver name is put back here
        // because the "no driver" row changes a static that would otherwise stay wrong for the
        // tests after it.
        dm->disconnectBank();
        TIBConnection::driverName = QStringLiteral("QIBASE");
        // The folder is removed whole, not copied over: copyFolder replaces files of the same name
        // but would leave extra files, or a folder standing where a file belongs.
        QVERIFY(QDir(images()).removeRecursively());
        QVERIFY(copyFolder(good(), images()));
    }

private slots:
    void initTestCase()
    {
        m_previousDir = QDir::currentPath();
        QVERIFY(m_work.isValid());
        const QString demo = QStringLiteral(TEST_BINARY_DIR "/../demo/Images");
        QVERIFY2(QFileInfo::exists(demo + "/RT.FDB"), "the demo bank is built by the build");
        QVERIFY(copyFolder(demo, good()));
        // A result sheet left in the demo folder must not reach the reference copy, or each
        // restore would bring it back. The return value is ignored since the file may not exist.
        QFile::remove(good() + "/Rorizevor.Dat");
        QVERIFY(copyFolder(good(), images()));
        QVERIFY(QDir::setCurrent(m_work.path()));
        createWindowSet();
    }

    void cleanupTestCase()
    {
        // The windows go while the temporary folder is still current. The old directory is
        // restored last, before m_work deletes the folder.
        destroyWindowSet();
        QDir::setCurrent(m_previousDir);
    }

    void init()
    {
        // The one before, if a failure left it, must go first: its end
        // clears the answer.
        m_recorder.reset();
        m_recorder = std::make_unique<ReportRecorder>();
        frmMain->show();
    }

    // Runs after each data row, also a failed one, so the next row starts from a restored bank
    // whatever this one did.
    void cleanup()
    {
        restoreImages();
        // Still usable: a whole exam runs and saves.
        wholeExam();
        QVERIFY2(m_recorder->reports.isEmpty(), qPrintable(m_recorder->reports.join('\n')));
        m_recorder.reset();
    }

    void bank_data()
    {
        // The first column picks the damage in bank(), the second is a piece of text the report
        // must contain, compared without regard to case.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reported");
        QTest::addRow("no Images folder") << "no folder"
                                          << "RT.FDB";
        QTest::addRow("RT.FDB missing") << "no file"
                                        << "RT.FDB";
        QTest::addRow("random bytes named RT.FDB") << "random"
                                                   << "RT.FDB";
        QTest::addRow("no answer table") << "no table"
                                         << "APANTISEISN";
        QTest::addRow("no chapter column") << "no column"
                                           << "KEFALAIO";
        QTest::addRow("too few questions for a block") << "too few"
                                                       << "χρειάζονται 20, υπάρχουν 19";
        QTest::addRow("driver plugin not found") << "no driver"
                                                 << "libfbclient";
    }

    // The exam does not start, the report says why, the start screen stays.
    void bank()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reported);
        dm->disconnectBank();
        QVERIFY(QDir(images()).removeRecursively());
        if (fault != "no folder")
            QVERIFY(QDir().mkpath(images()));
        if (fault == "random") {
            QByteArray bytes(256 * 1024, Qt::Uninitialized);
            // The fixed seed gives the same bytes on each run, so a failure can be repeated.
            QRandomGenerator generator(13);
            for (char& byte : bytes)
                byte = char(generator.bounded(256));
            QVERIFY(writeBytes(images() + "/RT.FDB", bytes));
        }
        QString sql;
        // The schema is cut where the answer table begins, which drops whatever follows it too.
        // One question is still added, so the question table is not empty.
        if (fault == "no table") {
            sql = FixtureDb::schemaSql();
            sql.truncate(sql.indexOf("CREATE TABLE apantiseisN"));
            sql += FixtureDb::questionRow(1, 1, 1, "Ερώτηση", "0", 1, 1, 1, 1);
        } else if (fault == "no column") {
            // The bank is complete before the column is dropped, so the missing column is its one
            // fault.
            sql = entryBankSql(false) + "COMMIT;\nALTER TABLE EROTISEISN DROP KEFALAIO;\n";
        } else if (fault == "too few") {
            sql = entryBankSql(true);
        }
        // The sql stays empty for the faults that need no built bank: no folder, no file, random
        // bytes and no driver.
        if (!sql.isEmpty())
            QVERIFY2(FixtureDb::build(images() + "/RT.FDB", sql).isEmpty(), "fixture bank");
        // The bank itself is good here; the driver name alone is wrong.
        if (fault == "no driver") {
            QVERIFY(copyFolder(good(), images()));
            TIBConnection::driverName = QStringLiteral("QIBASE_ABSENT");
        }

        frmTest->show();
        click(frmTest->btnStartEntry);
        const QStringList reports = takeReports();
        // Exactly one report: none would hide the fault, two would bother the user twice. It also
        // makes reading reports[0] valid.
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(reported, Qt::CaseInsensitive), qPrintable(reports[0]));
        QVERIFY(!frmTest->Session.TestRunning);
        QVERIFY(frmTest->btnStartEntry->isVisible());
        click(frmTest->btnExit);
    }

    void pictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        // The damaged rows are cut from one valid JPEG, to a third of its length or to 20 bytes.
        // The last row is a whole PNG under a .jpg name, which must be shown by its content.
        const QByteArray jpeg = pictureBytes("JPEG");
        QTest::addRow("zero length") << QByteArray() << false;
        QTest::addRow("truncated JPEG") << jpeg.left(jpeg.size() / 3) << false;
        QTest::addRow("JPEG header only") << jpeg.left(20) << false;
        QTest::addRow("PNG named .jpg") << pictureBytes("PNG") << true;
    }

    // Every picture of the bank damaged the same way: each question is still
    // shown and answered, and the sheet is saved whole.
    void pictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        int pictures = 0;
        for (const QString& name : QDir(images()).entryList({"*.jpg"}, QDir::Files)) {
            QVERIFY(writeBytes(images() + "/" + name, bytes));
            ++pictures;
        }
        // Without this a bank with no pictures would pass with nothing damaged.
        QVERIFY(pictures > 0);
        frmTest->show();
        QVERIFY(startExam());
        const int count = frmTest->Session.ErotiseisCount;
        int withPicture = 0;
        for (int guard = 0; frmTest->Session.TestRunning && guard < 300; ++guard) {
            // Looked at before the clicks, because confirming moves on to the next question. "0"
            // in Eikona stands for no picture, and 64 by 48 is the size pictureBytes draws.
            if (shown &&
                frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi].Eikona != "0") {
                ++withPicture;
                QCOMPARE(frmTest->Eikona->picture().size(), QSize(64, 48));
            }
            click(frmTest->answerBox(1));
            click(frmTest->btnConfirmOn);
        }
        QVERIFY(!frmTest->Session.TestRunning);
        QCOMPARE(loadResultSheet(resultFile()).size(), count + 1);
        const QStringList reports = takeReports();
        if (shown) {
            // If the drawn paper had no picture question, the size check in the loop would never
            // have run.
            QVERIFY(withPicture > 0);
            QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        }
        // The number of reports depends on the draw, so for damaged pictures it is not fixed; each
        // one has to name a path in the picture folder.
        for (const QString& report : reports)
            QVERIFY2(report.contains(images() + "/"), qPrintable(report));
        click(frmTest->btnBack);
        click(frmTest->btnExit);
    }

    void resultFileWrite_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addRow("write fails midway") << "size limit";
        QTest::addRow("read-only file") << "file";
        QTest::addRow("read-only file in a read-only folder") << "both";
        QTest::addRow("a folder of that name") << "folder";
    }

    // The exam ends on its result screen, the failure is reported, and the
    // earlier sheet is there whole.
    void resultFileWrite()
    {
        QFETCH(QString, fault);
        // Leaves a real sheet on disk for the fault to threaten. Its bytes are kept for the
        // comparison at the end.
        wholeExam();
        const QByteArray earlier = readBytes(resultFile());
        QVERIFY(!earlier.isEmpty());
        if (fault == "folder") {
            QVERIFY(QFile::remove(resultFile()));
            QVERIFY(QDir().mkpath(resultFile()));
        }
        // Only the guards a row needs are created. They are released as limit, folder, file, and
        // an early return destroys them in that same order.
        std::unique_ptr<ReadOnly> readOnlyFile;
        std::unique_ptr<ReadOnly> readOnlyFolder;
        std::unique_ptr<FileSizeLimit> limit;
        if (fault == "file" || fault == "both") {
            readOnlyFile = std::make_unique<ReadOnly>(resultFile());
            REQUIRE_READ_ONLY(*readOnlyFile);
        }
        if (fault == "both") {
            readOnlyFolder = std::make_unique<ReadOnly>(images());
            REQUIRE_READ_ONLY(*readOnlyFolder);
        }

        frmTest->show();
        QVERIFY(startExam());
        // Set after the exam has started, so it is in force just while answering and saving. Half
        // the earlier size lets the write begin and then fail partway.
        if (fault == "size limit")
            limit = std::make_unique<FileSizeLimit>(earlier.size() / 2);
        answerAll();
        // Lifted at once, before anything else in the process needs to write a larger file.
        limit.reset();
        QVERIFY(!frmTest->Session.TestRunning);
        QVERIFY(frmTest->Results->isVisible());
        const QStringList reports = takeReports();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(resultFile()), qPrintable(reports[0]));
        readOnlyFolder.reset();
        readOnlyFile.reset();
        // In this row the earlier sheet was replaced by a folder, so there are no bytes to
        // compare. The folder must survive the failed save and is then removed.
        if (fault == "folder") {
            QVERIFY(QFileInfo(resultFile()).isDir());
            QVERIFY(QDir(resultFile()).removeRecursively());
        } else {
            QCOMPARE(readBytes(resultFile()), earlier);
        }
        click(frmTest->btnBack);
        click(frmTest->btnExit);
    }

    void resultFileRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        QByteArray huge;
        const QByteArray row = "1|\"Α` Τεχνικά Θέματα\"|17|1|2|Λάθος\r\n";
        // The loop stops at the first size of 50 MiB or more and so overshoots by less than one
        // row; reserving one extra row avoids any regrowth.
        huge.reserve(50 * 1024 * 1024 + row.size());
        while (huge.size() < 50 * 1024 * 1024)
            huge += row;
        QTest::addRow("50 MB") << huge << true;
        // Found by fuzzing: a few kilobytes that padded out to a hundred
        // million cells.
        QTest::addRow("one wide line over many short ones")
            << QByteArray(20000, '|') + "\n" + QByteArray("x\n").repeated(5000) << true;
        QTest::addRow("not UTF-8")
            << QByteArray("|K\xe5\xf6\r\n1|\xc1\xe2|17|1|2|\xcb\r\n") << false;
        QTest::addRow("random bytes") << pictureBytes("JPEG") << false;
    }

    // The review window shows what it can read, or nothing with a report; it
    // opens again on a good file afterwards.
    void resultFileRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        QVERIFY(writeBytes(resultFile(), bytes));
        frmResults->show();
        const QStringList reports = takeReports();
        // The rows that are not refused assert nothing about reports or contents: the window just
        // has to get through the file.
        if (refused) {
            QCOMPARE(reports.size(), 1);
            QVERIFY2(reports[0].contains("δεν είναι φύλλο αποτελεσμάτων"), qPrintable(reports[0]));
            QCOMPARE(frmResults->results->rowCount(), 0);
        }
        frmResults->hide();
        takeReports(); // whatever the rows said about the bank's questions
        QFile::remove(resultFile());
    }
};

SHELL_TEST_MAIN(TestFaults)
#include "tst_faults.moc"
