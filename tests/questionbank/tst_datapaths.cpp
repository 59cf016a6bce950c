/*
 * Checks how a tail such as "\Images\RT.FDB" is joined to a folder when the names on disk may
 * differ in letter case, and which picture names may become files. The table of resolves() gives
 * the base folder directly to resolvePathCaseInsensitive. The other path cases go through the
 * process's current directory, so they switch it, collect the paths and switch back before
 * comparing.
 */
#include "exam/ResultFile.h"
#include "questionbank/AppError.h"
#include "questionbank/DataPaths.h"
#include "questionbank/PicturePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Data paths: current directory + tail, names matched regardless of letter case.
class TestDataPaths : public QObject
{
    Q_OBJECT

private slots:
    // Entries are created in the order listed, so a folder has to stand before its files. The rows
    // with two spellings of one name need a file system that tells letter case apart.
    void resolves_data()
    {
        QTest::addColumn<QStringList>("existing"); // folders end with '/'
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("expected");
        QTest::addRow("exact") << QStringList{"Images/", "Images/RT.FDB"} << "\\Images\\RT.FDB"
                               << "Images/RT.FDB";
        QTest::addRow("lower-case folder on disk")
            << QStringList{"images/", "images/RT.FDB"} << "\\Images\\RT.FDB"
            << "images/RT.FDB";
        QTest::addRow("upper-case names on disk")
            << QStringList{"IMAGES/", "IMAGES/rt.fdb"} << "\\Images\\RT.FDB"
            << "IMAGES/rt.fdb";
        QTest::addRow("result file written one way, tested another")
            << QStringList{"Images/", "Images/Rorizevor.Dat"} << "\\Images\\rorizevor.Dat"
            << "Images/Rorizevor.Dat";
        // Each part is matched by itself: the folder takes the spelling found on disk, the absent
        // file the one in the tail.
        QTest::addRow("new file keeps the given spelling")
            << QStringList{"iMaGeS/"} << "\\Images\\Rorizevor.Dat"
            << "iMaGeS/Rorizevor.Dat";
        QTest::addRow("missing folder keeps the given spelling")
            << QStringList{} << "\\images\\FEK.pdf"
            << "images/FEK.pdf";
        QTest::addRow("forward slashes")
            << QStringList{"IMAGES/", "IMAGES/fek.PDF"} << "/images/FEK.pdf"
            << "IMAGES/fek.PDF";
        // Matching covers letters beyond ASCII, accented ones included: Ό has to meet ό.
        QTest::addRow("Greek names")
            << QStringList{"Εικόνες/", "Εικόνες/Αρχείο.jpg"} << "\\ΕΙΚΌΝΕΣ\\αρχείο.JPG"
            << "Εικόνες/Αρχείο.jpg";
        // Where names differ only in letter case, every spelling of a tail
        // reaches the same entry: the bank and the pictures share a folder,
        // the review command's test and the writer share a file.
        QTest::addRow("two folders, bank")
            << QStringList{"images/", "Images/", "Images/RT.FDB", "images/RT.FDB"}
            << "\\Images\\RT.FDB"
            << "Images/RT.FDB";
        QTest::addRow("two folders, pictures")
            << QStringList{"images/", "Images/", "images/a.jpg"} << "\\images\\a.jpg"
            << "Images/a.jpg";
        QTest::addRow("two folders, pictures folder")
            << QStringList{"images/", "Images/"} << "\\images\\"
            << "Images/";
        // Of two spellings the expected one sorts first by character code: 'R' (82) comes before
        // 'r' (114). The spelling asked for does not decide, as this row and the next show with
        // one result for both.
        QTest::addRow("two result files, as written")
            << QStringList{"Images/", "Images/Rorizevor.Dat", "Images/rorizevor.Dat"}
            << "\\Images\\Rorizevor.Dat"
            << "Images/Rorizevor.Dat";
        QTest::addRow("two result files, as tested")
            << QStringList{"Images/", "Images/Rorizevor.Dat", "Images/rorizevor.Dat"}
            << "\\Images\\rorizevor.Dat"
            << "Images/Rorizevor.Dat";
        QTest::addRow("two result files, neither spelling asked")
            << QStringList{"Images/", "Images/rorizevor.Dat", "Images/RORIZEVOR.DAT"}
            << "\\Images\\Rorizevor.Dat"
            << "Images/RORIZEVOR.DAT";
        // "Images" without a slash is created as a file. It has the exact spelling and sorts
        // first, yet a part followed by more of the tail must be a folder.
        QTest::addRow("a file does not stand for a folder")
            << QStringList{"Images", "images/", "images/RT.FDB"} << "\\Images\\RT.FDB"
            << "images/RT.FDB";
        // The reverse: the exactly spelled entry is a folder, so the file in other letters is
        // taken for the last part.
        QTest::addRow("a folder does not stand for a file")
            << QStringList{"Images/", "Images/Rorizevor.Dat/", "Images/rorizevor.dat"}
            << "\\Images\\Rorizevor.Dat"
            << "Images/rorizevor.dat";
        QTest::addRow("folder tail keeps its separator") << QStringList{"IMAGES/"} << "\\images\\"
                                                         << "IMAGES/";
    }

    void resolves()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, tail);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        for (const QString& entry : existing) {
            if (entry.endsWith('/')) {
                QVERIFY(QDir(dir.path()).mkpath(entry));
            } else {
                QFile file(dir.filePath(entry));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        // Compared as text, so the separators have to be forward slashes whichever kind the tail
        // used.
        QCOMPARE(resolvePathCaseInsensitive(dir.path(), tail), dir.path() + '/' + expected);
    }

    // The program's own tails, where every name exists in two spellings: one
    // data folder for the bank, the pictures and the document, one result file
    // for the review command's test, the writer and the reader.
    void theProgramsTailsMeetWhereSpellingsDiffer()
    {
        QTemporaryDir dir;
        // Two folders with four files each: a tail that picked its folder differently from the
        // others would still find a file, and just the comparison below would tell.
        for (const char* folder : {"Images", "images"}) {
            QVERIFY(QDir(dir.path()).mkpath(folder));
            for (const char* file : {"RT.FDB", "FEK.pdf", "Rorizevor.Dat", "rorizevor.Dat"}) {
                QFile out(dir.filePath(QString(folder) + '/' + file));
                QVERIFY(out.open(QIODevice::WriteOnly));
            }
        }
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString folder = dataPath(kPicturesTail);
        // The checks below go by position: 2 is the written result file, 3 the tested one, 4 the
        // path resultFilePath() gives.
        const QStringList files{dataPath(kBankTail), dataPath(kFekTail), dataPath(kResultFileTail),
                                dataPath(kResultFileTestTail), resultFilePath()};
        // Restored before the comparisons, because a failing one returns at once and the temporary
        // folder is then deleted.
        QDir::setCurrent(previous);
        // The pictures tail ends with a separator and path() does not, hence the added slash.
        for (const QString& file : files)
            QCOMPARE(QFileInfo(file).path() + '/', folder);
        QCOMPARE(files[3], files[2]);
        QCOMPARE(files[4], files[2]);
    }

    // The one rule for picture names, which the program and rtbank both use:
    // a safe name becomes a file of the pictures folder, any other is refused.
    void pictureNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::addRow("plain") << "ohm_series" << true;
        QTest::addRow("Greek with blank") << "Σχήμα 1" << true;
        QTest::addRow("dot inside") << "v1.2" << true;
        QTest::addRow("two dots inside") << "a..b" << true;
        QTest::addRow("leading dots") << "..a" << true;
        // The rule looks at the spelling alone; that "0" in a question means no picture is not its
        // concern.
        QTest::addRow("no-picture value as a name") << "0" << true;
        QTest::addRow("empty") << "" << false;
        QTest::addRow("dot") << "." << false;
        QTest::addRow("parent") << ".." << false;
        QTest::addRow("up and over") << "../RT" << false;
        QTest::addRow("sub folder") << "a/b" << false;
        QTest::addRow("trailing slash") << "a/" << false;
        QTest::addRow("backslash") << "a\\b" << false;
        QTest::addRow("absolute") << "/etc/passwd" << false;
        QTest::addRow("absolute, other system") << "\\\\server\\share" << false;
        // Put together from parts, since a plain literal would end at the NUL and test the name
        // "a".
        QTest::addRow("NUL") << QString("a") + QChar(0) + "b" << false;
        QTest::addRow("control character") << "a\tb" << false;
        QTest::addRow("line break") << "a\nb" << false;
    }

    void pictureNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        // The test of the name and the building of the path are separate functions; both are asked
        // so that they cannot drift apart.
        QCOMPARE(isSafePictureName(name), safe);
        QString path;
        try {
            path = questionPicturePath(name);
        } catch (const AppError&) {
            // A refusal is right for an unsafe name and a failure for a safe one; the check after
            // the block covers the opposite case.
            QVERIFY(!safe);
            return;
        }
        QVERIFY(safe);
        // The ending is added, not exchanged: "v1.2" becomes "v1.2.jpg".
        QCOMPARE(QFileInfo(path).fileName(), name + ".jpg");
        QCOMPARE(QFileInfo(path).path() + '/', dataPath(kPicturesTail));
    }

    // The same tail is resolved twice from different folders, so a path remembered from the first
    // call would fail the second.
    void followsTheCurrentDirectory()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QDir(second.path()).mkpath("images");
        const QString previous = QDir::currentPath();
        QDir::setCurrent(first.path());
        const QString a = dataPath(kBankTail);
        QDir::setCurrent(second.path());
        const QString b = dataPath(kBankTail);
        QDir::setCurrent(previous);
        // The system reports the current directory with symbolic links resolved, so the expected
        // path has to be canonical too. The first folder is empty and keeps the tail's spelling.
        QCOMPARE(a, QDir(first.path()).canonicalPath() + "/Images/RT.FDB");
        QCOMPARE(b, QDir(second.path()).canonicalPath() + "/images/RT.FDB");
    }
};

QTEST_GUILESS_MAIN(TestDataPaths)
#include "tst_datapaths.moc"
