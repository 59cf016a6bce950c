/*
 * Pins down the result sheet file from both sides: the exact bytes a save produces, and the sheet
 * that reading gives back for well-formed, damaged and oversized input. Each test runs inside a
 * new temporary folder that init() makes current, so the relative names used here and the path
 * from resultFilePath() lead to the same place. goldenFile() takes its sheet from the shared
 * session, while the other tests use paperSheet() or literals. The _data slots hold tables of
 * cases for the slot of the same name. Failures arrive as text through appErrorText(), where an
 * empty string means that the call succeeded.
 */
#include "exam/ExamSession.h"
#include "exam/ResultFile.h"
#include "exam/Scoring.h"
#include "testutil/AppErrorText.h"
#include "testutil/FileBytes.h"
#include "testutil/FileFaults.h"
#include "testutil/TestConfig.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The session the tests draw into and score.
ExamSession session;

} // namespace

namespace {

// Without WriteBom the encoder emits bare code units, which is what the rows that must be
// recognised by their zero bytes need.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom
                                         : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Gives one title record and then one record per question, so paperSheet(50) has 51 records. No
// cell holds a line break, which lets a test count records by counting CR LF pairs. The chapter
// cell holds blanks and is therefore quoted in the file.
ResultSheet paperSheet(int questions)
{
    ResultSheet sheet{resultSheetTitles()};
    for (int k = 1; k <= questions; ++k)
        sheet << QStringList{
            QString::number(k), "Α` Τεχνικά Θέματα", QString::number(k * 3), "1", "2", "Λάθος"};
    return sheet;
}

} // namespace

// The result sheet file: the exact bytes written, atomic replacement, and the
// reading rules on hand-made inputs.
class TestResultFile : public QObject
{
    Q_OBJECT

private:
    QString m_previousDir;
    std::unique_ptr<QTemporaryDir> m_work;

private slots:
    void initTestCase() { m_previousDir = QDir::currentPath(); }

    // The session outlives each test, so it is reset here; otherwise slots filled by goldenFile()
    // would still be there for whatever runs next.
    void init()
    {
        session = ExamSession();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_work->isValid());
        QVERIFY(QDir::setCurrent(m_work->path()));
    }

    void cleanup()
    {
        // Leave the folder before deleting it, since some systems refuse to remove the current
        // directory.
        QDir::setCurrent(m_previousDir);
        m_work.reset();
    }

    // A small paper from the slot table to the file, byte for byte.
    void goldenFile()
    {
        struct Row
        {
            int kefalaio, id, epilogi, sosto;
        };
        // The four rows cover Epilogi equal to Sosto (2, 2), Epilogi zero with a Sosto of 3, two
        // different non-zero values (4, 1) and both zero.
        const QList<Row> rows{{1, 17, 2, 2}, {1, 348, 0, 3}, {2, 600, 4, 1}, {4, 800, 0, 0}};
        session.ErotiseisCount = static_cast<int>(rows.size());
        for (int k = 1; k <= session.ErotiseisCount; ++k) {
            // The slots count from 1 and the list from 0, hence k - 1; slot 0 is not touched.
            const Row& row = rows[k - 1];
            session.Erotiseis[k].Kefalaio = row.kefalaio;
            session.Erotiseis[k].ErotisiAA = row.id;
            session.Erotiseis[k].Epilogi = row.epilogi;
            session.Erotiseis[k].Sosto = row.sosto;
        }
        const QByteArray golden =
            readBytes(QStringLiteral(TEST_DATA_DIR "/result_small_paper.dat"));

        // Saving does not create the folder, so the test has to.
        QDir().mkdir("Images");
        saveResultSheet(resultFilePath(), session.result().sheet);
        QCOMPARE(readBytes("Images/Rorizevor.Dat"), golden);

        // The same sheet goes through the device writer, which must give the same bytes as the
        // path-based save.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        writeResultSheet(buffer, session.result().sheet);
        QCOMPARE(buffer.data(), golden);
    }

    // A longer sheet is replaced as a whole under the spelling already on disk.
    void replacesTheExistingFile()
    {
        // Both names differ in case from Images/Rorizevor.Dat. resultFilePath() has to find them
        // as they are spelled on disk, or the listing below would show a different name.
        QDir().mkdir("images");
        // The old sheet has 100 questions and the new one 50, so a tail left over from the old
        // bytes would show up in the comparison.
        QVERIFY(writeBytes("images/RORIZEVOR.DAT", resultSheetBytes(paperSheet(100))));
        QVERIFY(QFile::setPermissions("images/RORIZEVOR.DAT",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const ResultSheet sheet = paperSheet(50);
        saveResultSheet(resultFilePath(), sheet);
        QCOMPARE(QDir("images").entryList(QDir::Files), QStringList{"RORIZEVOR.DAT"});
        QCOMPARE(readBytes("images/RORIZEVOR.DAT"), resultSheetBytes(sheet));
        // One line end for the titles plus 50 for the questions.
        QCOMPARE(readBytes("images/RORIZEVOR.DAT").count("\r\n"), 51);
        // The mask keeps the owner, group and other bits and drops Qt's user bits (0x0700), which
        // describe the access of whoever runs the test and would upset an exact comparison.
        QCOMPARE(QFile::permissions("images/RORIZEVOR.DAT") & 0x7077,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(loadResultSheet(resultFilePath()), sheet);
    }

    // The field stands between a and z so that both delimiters around it are visible. Quotes
    // appear when it holds a character up to code 32, a delimiter or a double quote; an empty
    // field gets none.
    void quoting_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("written");
        QTest::addRow("number") << "17" << QByteArray("a|17|z\r\n");
        QTest::addRow("Greek word") << "Σωστό" << QByteArray("a|Σωστό|z\r\n");
        QTest::addRow("empty") << "" << QByteArray("a||z\r\n");
        QTest::addRow("blank") << "Α` Τ" << QByteArray("a|\"Α` Τ\"|z\r\n");
        QTest::addRow("tab") << "x\ty" << QByteArray("a|\"x\ty\"|z\r\n");
        // The hex escape ends at y because y is not a hex digit. A letter from a to f in that
        // place would be taken into the escape.
        QTest::addRow("control character") << "x\x01y" << QByteArray("a|\"x\x01y\"|z\r\n");
        QTest::addRow("line break") << "x\r\ny" << QByteArray("a|\"x\r\ny\"|z\r\n");
        QTest::addRow("delimiter") << "x|y" << QByteArray("a|\"x|y\"|z\r\n");
        // An inner quote is doubled inside the enclosing pair, so the three characters x"y become
        // six.
        QTest::addRow("double quote") << "x\"y" << QByteArray("a|\"x\"\"y\"|z\r\n");
        QTest::addRow("character 33 is plain") << "x!y" << QByteArray("a|x!y|z\r\n");
    }

    void quoting()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, written);
        // The sheet is a single record without titles: the writer adds no title line of its own.
        QCOMPARE(resultSheetBytes({{"a", field, "z"}}), written);
    }

    void roundTrip()
    {
        // The cells are the ones a reader could easily alter: a leading blank, blanks alone, a
        // lone quote, a trailing CR and an empty last cell. Each record has as many cells as there
        // are titles, so padding cannot hide a difference.
        const ResultSheet sheet{
            resultSheetTitles(),
            {"1", "Β` Λειτ. Κανόνες & Διαδικασίες", "600", "0", "0", "Σωστό"},
            {"2", "a|b", "line\r\nbreak", "say \"hi\"", " 5", ""},
            {"3", "\"", "  ", "x\ny", "end\r", "\"quoted\""},
        };
        QDir().mkdir("Images");
        saveResultSheet(resultFilePath(), sheet);
        QCOMPARE(loadResultSheet(resultFilePath()), sheet);
    }

    // Expected sheets are rectangular: the widest record sets the width and shorter ones, the
    // title record included, are filled up with empty cells. That is why a title line of just t
    // appears as t and two empty cells beside a three-cell record.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ResultSheet>("sheet");
        const QString text = "|Κεφάλαιο|Αποτέλεσμα\r\n1|\"Α` Τεχνικά Θέματα\"|Λάθος\r\n";
        const ResultSheet greek{{"", "Κεφάλαιο", "Αποτέλεσμα"},
                                {"1", "Α` Τεχνικά Θέματα", "Λάθος"}};
        const ResultSheet plain{{"", "A", "B"}, {"1", "x y", "2"}};
        QTest::addRow("CR LF") << QByteArray("|A|B\r\n1|\"x y\"|2\r\n") << plain;
        QTest::addRow("LF only") << QByteArray("|A|B\n1|\"x y\"|2\n") << plain;
        QTest::addRow("CR only") << QByteArray("|A|B\r1|\"x y\"|2\r") << plain;
        QTest::addRow("no line end at the end") << QByteArray("|A|B\r\n1|\"x y\"|2") << plain;
        QTest::addRow("empty lines")
            << QByteArray("\r\n|A|B\r\n\r\n\n1|\"x y\"|2\r\n\r\n") << plain;
        QTest::addRow("UTF-8") << text.toUtf8() << greek;
        QTest::addRow("UTF-8 BOM") << "\xEF\xBB\xBF" + text.toUtf8() << greek;
        QTest::addRow("UTF-16 LE BOM") << utf16(text, QStringConverter::Utf16LE, true) << greek;
        QTest::addRow("UTF-16 BE BOM") << utf16(text, QStringConverter::Utf16BE, true) << greek;
        // The text starts with the delimiter, an ASCII character, so its first two bytes are 7C 00
        // in little-endian order and 00 7C in big-endian order. The position of the zero byte is
        // enough to tell the encodings apart without a mark.
        QTest::addRow("UTF-16 LE by zero byte")
            << utf16(text, QStringConverter::Utf16LE, false) << greek;
        QTest::addRow("UTF-16 BE by zero byte")
            << utf16(text, QStringConverter::Utf16BE, false) << greek;
        QTest::addRow("quoted delimiter and line break")
            << QByteArray("t\r\n1|\"a|b\r\nc\"|2\r\n")
            << ResultSheet{{"t", "", ""}, {"1", "a|b\r\nc", "2"}};
        QTest::addRow("doubled quotes") << QByteArray("t\r\n\"say \"\"hi\"\"\"|x\r\n")
                                        << ResultSheet{{"t", ""}, {"say \"hi\"", "x"}};
        // Blanks outside the quotes are dropped, whereas the next row shows that blanks around an
        // unquoted value belong to it.
        QTest::addRow("blanks around quotes")
            << QByteArray("t\r\n  \"x\"  |2\r\n") << ResultSheet{{"t", ""}, {"x", "2"}};
        QTest::addRow("blank before a number stays")
            << QByteArray("t\r\n 5|6 \r\n") << ResultSheet{{"t", ""}, {" 5", "6 "}};
        // A quote opens a quoted field only at its start. Here it follows ab, so it is text and
        // the delimiter after c still splits the line.
        QTest::addRow("quote inside an unquoted field")
            << QByteArray("t\r\nab\"c|d\"\r\n") << ResultSheet{{"t", ""}, {"ab\"c", "d\""}};
        // The second quote is followed by b and stays as text; the third is followed by the
        // delimiter and closes the field.
        QTest::addRow("lone quote inside quotes stays")
            << QByteArray("t\r\n\"a\"b\"|c\r\n") << ResultSheet{{"t", ""}, {"a\"b", "c"}};
        // Without a closing quote the field runs to the end of the file, line breaks included.
        QTest::addRow("unterminated quoted field")
            << QByteArray("t\r\n1|\"open\r\nrest") << ResultSheet{{"t", ""}, {"1", "open\r\nrest"}};
        QTest::addRow("fewer fields") << QByteArray("|A|B|C\r\n1|x\r\n")
                                      << ResultSheet{{"", "A", "B", "C"}, {"1", "x", "", ""}};
        // A trailing delimiter opens one more, empty field, so this record has two cells and
        // widens the titles to two.
        QTest::addRow("delimiter at the end")
            << QByteArray("t\r\n1|\r\n") << ResultSheet{{"t", ""}, {"1", ""}};
        // Only a line with no characters at all is skipped; a single blank makes a record.
        QTest::addRow("line of blanks is a record")
            << QByteArray("t\r\n \r\n") << ResultSheet{{"t"}, {" "}};
        // Bytes that are not UTF-8 read as the replacement character, field
        // by field as in the whole text; a sequence the file ends in the
        // middle of is no text at all.
        const QString bad(QChar::ReplacementCharacter);
        // CE announces a two-byte sequence, but a delimiter or a quote follows, and FF never
        // occurs in UTF-8. Each bad byte becomes one replacement character and the byte after it
        // keeps its meaning.
        QTest::addRow("sequences cut short inside fields")
            << QByteArray("t|u|v\r\n\xCE|\"a\xFF\"|\"b\xCE\"\r\n")
            << ResultSheet{{"t", "u", "v"}, {bad, "a" + bad, "b" + bad}};
        // E2 82 are the first two bytes of a three-byte sequence, so the cell ends after ab with
        // no replacement character.
        QTest::addRow("unfinished sequence at the end")
            << QByteArray("t\r\nab\xE2\x82") << ResultSheet{{"t"}, {"ab"}};
        QTest::addRow("unfinished sequence after a closing quote")
            << QByteArray("t\r\n\"x\"\xCE") << ResultSheet{{"t"}, {"x"}};
        // Only the first mark is taken off; the second stays as U+FEFF at the head of the first
        // title.
        QTest::addRow("second byte-order mark is text")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFt|u\r\n")
            << ResultSheet{{QChar(0xFEFF) + QString("t"), "u"}};
        QTest::addRow("empty file") << QByteArray() << ResultSheet{};
        QTest::addRow("only empty lines") << QByteArray("\r\n\n\r") << ResultSheet{};
    }

    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ResultSheet, sheet);
        QVERIFY(writeBytes("sheet.dat", bytes));
        QCOMPARE(loadResultSheet("sheet.dat"), sheet);
        // The same bytes are read once by path and once through a device, and both must give the
        // same sheet.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(readResultSheet(buffer), sheet);
    }

    void failedWriteKeepsTheOldSheet_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addRow("write fails midway") << "size limit";
        QTest::addRow("read-only file") << "file";
        QTest::addRow("read-only file in a read-only folder") << "both";
    }

    void failedWriteKeepsTheOldSheet()
    {
        QFETCH(QString, cause);
        QDir().mkdir("Images");
        const QByteArray old = resultSheetBytes(paperSheet(2));
        QVERIFY(writeBytes("Images/Rorizevor.Dat", old));
        // The path is looked up before any permission changes, so the save and the checks after it
        // use one and the same name.
        const QString path = resultFilePath();
        QString error;
        if (cause == "size limit") {
            // The limit equals the size of the old sheet, titles and two questions. A sheet of 100
            // questions outgrows it, so the write begins and then breaks off.
            FileSizeLimit limit(static_cast<rlim_t>(old.size()));
            error = appErrorText([&] { saveResultSheet(path, paperSheet(100)); });
        } else {
            ReadOnly file(path);
            REQUIRE_READ_ONLY(file);
            std::unique_ptr<ReadOnly> folder;
            if (cause == "both") {
                folder = std::make_unique<ReadOnly>("Images");
                REQUIRE_READ_ONLY(*folder);
            }
            error = appErrorText([&] { saveResultSheet(path, paperSheet(100)); });
        }
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(readBytes(path), old);
        // A single entry also proves that no temporary file is left behind.
        QCOMPARE(QDir("Images").entryList(QDir::Files), QStringList{"Rorizevor.Dat"});
    }

    // A folder that takes no new files: a writable sheet there is written in
    // place, whole, or the failure is reported; none is created there.
    void readOnlyFolder_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("sizeLimit");
        QTest::addColumn<bool>("saved");
        QTest::addRow("writable file") << true << false << true;
        QTest::addRow("write fails midway") << true << true << false;
        QTest::addRow("no file yet") << false << false << false;
    }

    void readOnlyFolder()
    {
        QFETCH(bool, existing);
        QFETCH(bool, sizeLimit);
        QFETCH(bool, saved);
        QDir().mkdir("Images");
        const QByteArray old = resultSheetBytes(paperSheet(2));
        if (existing)
            QVERIFY(writeBytes("Images/Rorizevor.Dat", old));
        const QString path = resultFilePath();
        const ResultSheet sheet = paperSheet(100);
        QString error;
        {
            ReadOnly folder("Images");
            REQUIRE_READ_ONLY(folder);
            std::unique_ptr<FileSizeLimit> limit;
            // Three times the old size is room for far fewer than 100 questions, so writing again
            // stops partway through the new sheet.
            if (sizeLimit)
                limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(old.size() * 3));
            error = appErrorText([&] { saveResultSheet(path, sheet); });
        }
        // The guards end with the block above, before this listing. It must show the old file or
        // nothing, never a new name.
        QCOMPARE(QDir("Images").entryList(QDir::Files),
                 existing ? QStringList{"Rorizevor.Dat"} : QStringList{});
        if (saved) {
            QCOMPARE(error, QString());
            QCOMPARE(readBytes(path), resultSheetBytes(sheet));
        } else {
            QVERIFY2(error.startsWith("Δεν ήταν δυνατή η εγγραφή") && error.contains(path),
                     qPrintable(error));
        }
    }

    void missingFolderOrFile()
    {
        const QString path = resultFilePath();
        // With nothing on disk to match, the path falls back to the default spelling under the
        // current folder, in absolute form.
        QCOMPARE(path, m_work->path() + "/Images/Rorizevor.Dat");
        QString error = appErrorText([&] { saveResultSheet(path, paperSheet(1)); });
        QVERIFY2(error.startsWith("Δεν ήταν δυνατή η εγγραφή") && error.contains(path),
                 qPrintable(error));
        QVERIFY(!QFileInfo::exists("Images")); // nothing creates the folder

        error = appErrorText([&] { loadResultSheet(path); });
        QVERIFY2(error.startsWith("Δεν ήταν δυνατό το άνοιγμα") && error.contains(path),
                 qPrintable(error));
    }

    // Bounds that keep a hostile file from taking the memory or the time of
    // the program; the largest real sheet is far inside them.
    void oversizedSheets_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        QTest::addRow("100-question sheet") << resultSheetBytes(paperSheet(100)) << false;
        // The bound counts line ends too: kMaxResultFileBytes - 2 letters plus CR LF is exactly
        // the bound and is accepted, while one letter more is refused.
        QTest::addRow("at the size bound") << QByteArray(kMaxResultFileBytes - 2, 'x') + "\r\n"
                                           << false;
        QTest::addRow("one byte over the size bound")
            << QByteArray(kMaxResultFileBytes - 1, 'x') + "\r\n"
            << true;
        // Found by fuzzing: 30 KB that padded out to a hundred million cells.
        QTest::addRow("one wide line over many short ones")
            << QByteArray(20000, '|') + "\n" + QByteArray("x\n").repeated(5000) << true;
        // Cells are counted after padding. Here 99 delimiters make 100 cells and there are 1 + 999
        // records, so 100,000 cells just pass; the row before has 20,001 cells in each of 5,001
        // records, about 100 million.
        QTest::addRow("exactly the cell bound")
            << QByteArray(99, '|') + "\n" + QByteArray("x\n").repeated(999) << false;
    }
    void oversizedSheets()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        QVERIFY(writeBytes("sheet.dat", bytes));
        const QString error = appErrorText([] { loadResultSheet("sheet.dat"); });
        // First decide whether the load was refused at all, then check below that the reason given
        // is the one for a file that is no result sheet.
        QCOMPARE(!error.isEmpty(), refused);
        if (refused)
            QVERIFY2(error.contains("δεν είναι φύλλο αποτελεσμάτων"), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestResultFile)
#include "tst_resultfile.moc"
