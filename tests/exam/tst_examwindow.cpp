/*
 * Drives the one exam window, frmTest, with clicks and keys on a small question bank in a
 * temporary folder, and compares what it shows with the session, the result file and the progress
 * store. initTestCase() builds the folder, makes it current and creates the windows. init() shows
 * the window before each test, and cleanup() brings it back to its start screen and hides it, so
 * each test begins there. The window, the files and the store outlive a single test, so tests that
 * damage a file restore it and counts from the store are taken relative to an earlier reading.
 * Error reports land in a recorder, and a test that expects one has to take it out, or cleanup()
 * fails.
 */
#include "shell/ShellTest.h"

#include "exam/ExamSession.h"
#include "questionbank/rtdm.h"
#include "shell/Startup.h"
#include "testutil/AppErrorText.h"
#include "testutil/FixtureDb.h"
#include "widgets/Controls.h"
#include "windows/unTest.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cfenv>
#include <cmath>

namespace {

// The fixture bank: every question is in all four sets; each chapter has just
// enough questions for the longest block that draws from it.
const QList<QPair<int, int>> kChapterIds = {{1, 50}, {566, 595}, {694, 713}, {761, 800}};
// The blank first entry lets a chapter number from 1 to 4 be used as the index.
const QStringList kChapterTitles = {"", "Α` Τεχνικά Θέματα", "Β` Λειτ. Κανόνες & Διαδικασίες",
                                    "Γ` Νομικό Πλαίσιο", "Δ` Πρακτικά Θέματα"};
// Questions in a paper, indexed by exam type 1 to 4; entry 0 is unused. Type 4 is the shortest, so
// tests that need just any exam use it.
const int kCount[] = {0, 100, 100, 80, 50};
// The colours of an answer box without and with the mark.
const QColor kWhite(255, 255, 255);
const QColor kMarked(255, 255, 128);

// Ids such as 3, 10 and 17 get two answers, the others four, so the bank has both kinds.
bool twoAnswers(int id)
{
    return id % 7 == 3;
}

// 0 when the bank marks no answer correct.
int correctAnswer(int id)
{
    // Ids 13, 26 and so on have no correct answer, which lets the tests cover a slot whose Sosto
    // is 0.
    if (id % 13 == 0)
        return 0;
    // Keeps the number within the answers that exist: id 3 has two answers and gets 1 + 1 = 2, id
    // 6 has four and gets 1 + 2 = 3.
    return twoAnswers(id) ? 1 + id % 2 : 1 + id % 4;
}

QString pictureName(int id)
{
    // The name "0" stands for a question without a picture, here a fifth of the ids. Id 6 gets
    // pic2.
    return id % 5 == 0 ? QString("0") : QString("pic%1").arg(id % 4);
}

QColor pictureColour(const QString& name)
{
    // The digit after "pic" picks the colour, so pic2 is blue. The name "0" has no such digit and
    // must be sorted out by the caller.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    return colours[name.mid(3).toInt()];
}

QString bankSql()
{
    QString sql = FixtureDb::schemaSql();
    // Question and answer rows are numbered through all chapters, so the counters are not reset in
    // the loops.
    int aa = 0;
    int answerAa = 0;
    for (int chapter = 1; chapter <= 4; ++chapter) {
        for (int id = kChapterIds[chapter - 1].first; id <= kChapterIds[chapter - 1].second; ++id) {
            sql += FixtureDb::questionRow(++aa, chapter, id, QString("Ερώτηση %1;").arg(id),
                                          pictureName(id), 1, 1, 1, 1);
            // Writes two or four answers. The correct one is flagged -1 and the others 0; an id
            // divisible by 13 gets 0 throughout.
            for (int k = 1; k <= (twoAnswers(id) ? 2 : 4); ++k)
                sql += FixtureDb::answerRow(++answerAa, id, k,
                                            QString("απάντηση %1 της %2").arg(k).arg(id),
                                            k == correctAnswer(id) ? -1 : 0);
        }
    }
    return sql;
}

bool writePicture(const QString& path, const QColor& colour)
{
    // 40 x 30 is the size questionPictures() expects back, and the pixel it reads, 20,15, is the
    // middle.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "JPEG");
}

// JPEG is lossy, so a colour read back may be slightly off. A tolerance of 16 per channel still
// keeps the fixture's colours apart.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 16 && qAbs(a.green() - b.green()) <= 16 &&
           qAbs(a.blue() - b.blue()) <= 16;
}

// Rounded to the nearest integer, halves to the even one.
int expectedPercentage(int correct, int count)
{
    // nearbyint() follows the current rounding mode, so the mode is set first. With 80 questions
    // halves do occur: 2 correct give 2.5 and round to 2, 6 give 7.5 and round to 8.
    std::fesetround(FE_TONEAREST);
    return static_cast<int>(std::nearbyint(100.0 * correct / count));
}

// Turns seconds into hh:mm:ss: 3723 is 1 hour with 123 seconds left, which are 2 minutes and 3
// seconds, so 01:02:03.
QString timeText(int seconds)
{
    return QString("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds % 3600 / 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
}

void click(QWidget* widget)
{
    // Aims at the middle of the widget as it is laid out now, so the click follows the control
    // when the window is resized.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void pressEscape()
{
    // The key goes to the window itself; escape() also sends it to the grid, to cover a child that
    // has the key.
    QTest::keyClick(frmTest, Qt::Key_Escape);
}

QWidget* control(const QString& name)
{
    // The search stays with direct children, so parts inside a control, such as the grid's scroll
    // bars, cannot be found by accident. An unknown name gives null.
    return frmTest->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

// Controls shown on each screen, the confirm button aside.
const QStringList kControls = {
    "imgBackground", "btnStartEntry", "btnStartKat1", "btnStartEntryApal", "btnStartKat1Apal",
    "btnHelp",       "btnExit",       "ImgHelp",      "btnBack",           "ErotisiAA",
    "Eikona",        "Erotisi",       "Answer1",      "Answer2",           "Answer3",
    "Answer4",       "btnNext",       "Xronos",       "ProgressBar1",      "Results",
    "SOSTO"};
// Each list is complete: a control from kControls that a screen does not name has to be hidden
// there. btnBack belongs to both the help and the result.
const QMap<QString, QStringList> kScreenControls = {
    {"start",
     {"imgBackground", "btnStartEntry", "btnStartKat1", "btnStartEntryApal", "btnStartKat1Apal",
      "btnHelp", "btnExit"}},
    {"help", {"ImgHelp", "btnBack"}},
    {"exam",
     {"ErotisiAA", "Eikona", "Erotisi", "Answer1", "Answer2", "Answer3", "Answer4", "btnNext",
      "Xronos", "ProgressBar1"}},
    {"result", {"btnBack", "Results", "SOSTO"}},
};

// The screen the window shows, or a list of what is wrong with it.
QString screenShown()
{
    for (auto it = kScreenControls.begin(); it != kScreenControls.end(); ++it) {
        // Visibility has to agree in both directions, so a leftover control spoils the match as
        // much as one that is absent.
        bool matches = true;
        for (const QString& name : kControls)
            matches = matches && control(name)->isVisible() == it.value().contains(name);
        const bool confirmOn = control("btnConfirmOn")->isVisible();
        const bool confirmOff = control("btnConfirmOff")->isVisible();
        // The two confirm buttons share a place: on the exam screen exactly one of them shows, on
        // the other screens neither.
        matches =
            matches && (it.key() == "exam" ? confirmOn != confirmOff : !confirmOn && !confirmOff);
        if (matches)
            return it.key();
    }
    // With no match, the names of the visible controls go into the returned text, so a failed
    // comparison tells what was on the window.
    QStringList visible;
    for (QWidget* child : frmTest->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            visible << child->objectName();
    }
    return "none of the screens: " + visible.join(' ');
}

QColor boxColour(int k)
{
    return frmTest->answerBox(k)->color();
}

} // namespace

// The exam window driven through its controls, on a fixture bank.
class TestExamWindow : public QObject
{
    Q_OBJECT

private:
    // The folder the test was started in; cleanupTestCase() goes back to it.
    QString m_previousDir;
    QTemporaryDir m_work;
    // Made anew for each test by init(), so reports of one test do not reach the next.
    std::unique_ptr<ReportRecorder> m_recorder;

    QString images() const { return m_work.path() + "/Images"; }
    // The sheet written when an exam ends; expectedFile() builds the bytes it must hold.
    QString resultFile() const { return images() + "/Rorizevor.Dat"; }

    // A value of the progress store, read as another program would read it.
    QVariant fromStore(const QString& sql) const
    {
        // Stays invalid if the store cannot be opened or the query yields no row; toInt() then
        // gives 0.
        QVariant value;
        {
            // The inner block makes the query and the connection object go away before
            // removeDatabase(), which otherwise warns that the connection is still in use. The
            // separate connection name leaves the program's own connections alone.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "store-reader");
            db.setDatabaseName(images() + "/Proodos.db");
            QSqlQuery q(db);
            if (db.open() && q.exec(sql) && q.next())
                value = q.value(0);
        }
        QSqlDatabase::removeDatabase("store-reader");
        return value;
    }

    bool writePictures()
    {
        // Writes pic0 to pic3, the names pictureName() hands out. cleanup() calls this again to
        // replace pictures a test removed.
        for (int n = 0; n < 4; ++n) {
            const QString name = QString("pic%1").arg(n);
            if (!writePicture(images() + "/" + name + ".jpg", pictureColour(name)))
                return false;
        }
        return true;
    }

    void removePictures()
    {
        // Takes away the four pictures while the bank still names them, which is how the tests
        // bring about a read failure.
        for (int n = 0; n < 4; ++n)
            QFile::remove(images() + QString("/pic%1.jpg").arg(n));
    }

    static TImage* startButton(int examType)
    {
        // The exam type is the index, so entry 0 is blank and the names follow types 1 to 4.
        const char* names[] = {"", "btnStartEntry", "btnStartKat1", "btnStartEntryApal",
                               "btnStartKat1Apal"};
        return frmTest->findChild<TImage*>(names[examType]);
    }

    // Marks and confirms every question: the correct answer where wanted and
    // the bank has one, otherwise a wrong one.
    static void confirmAll(const std::function<bool(int position)>& wantCorrect)
    {
        // The longest paper has 100 questions, so 200 rounds are ample. Should a confirmation fail
        // to move on, the loop stops and the caller's checks fail instead of the test hanging.
        int guard = 0;
        while (frmTest->Session.TestRunning && ++guard <= 200) {
            const TErotisi& slot = frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi];
            int mark = slot.Sosto;
            // Picks an answer that is surely wrong and surely there, since each question has
            // answers 1 and 2: 2 when answer 1 is correct, otherwise 1. A slot without a correct
            // answer always lands here.
            if (!wantCorrect(frmTest->Session.CurrentErotisi) || mark == 0)
                mark = slot.Sosto == 1 ? 2 : 1;
            click(frmTest->answerBox(mark));
            // The button becomes visible through the mark, so the answer has to be clicked first.
            click(frmTest->btnConfirmOn);
        }
    }

    // Skips until the current question satisfies wanted.
    static bool skipTo(const std::function<bool(const TErotisi&)>& wanted)
    {
        // Goes once round the paper at most. False tells that no question still open to skipping
        // matched, and callers stop on it before they click anything.
        for (int step = 0; step <= frmTest->Session.ErotiseisCount; ++step) {
            if (wanted(frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi]))
                return true;
            click(frmTest->btnNext);
        }
        return false;
    }

    QByteArray expectedFile() const
    {
        // The line starts with a bar because the number column has no title. Lines end in CR LF
        // and the text is UTF-8, so the comparison covers line ends and encoding too.
        QByteArray bytes = "|Κεφάλαιο|Ερώτηση|Απάντηση|Σωστό|Αποτέλεσμα\r\n";
        for (int k = 1; k <= frmTest->Session.ErotiseisCount; ++k) {
            const TErotisi& s = frmTest->Session.Erotiseis[k];
            // Builds one line for each slot: position, quoted chapter title, question number,
            // mark, correct answer and outcome. Position and question number differ because the
            // paper is drawn from the bank.
            bytes += QString("%1|\"%2\"|%3|%4|%5|%6\r\n")
                         .arg(k)
                         .arg(kChapterTitles[s.Kefalaio])
                         .arg(s.ErotisiAA)
                         .arg(s.Epilogi)
                         .arg(s.Sosto)
                         .arg(s.Epilogi == s.Sosto ? "Σωστό" : "Λάθος")
                         .toUtf8();
        }
        return bytes;
    }

    QByteArray resultFileBytes() const
    {
        QFile file(resultFile());
        // An unreadable file comes back as empty bytes, which can never equal a sheet with its
        // title line.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        m_previousDir = QDir::currentPath();
        QVERIFY(m_work.isValid());
        // Creates the bank in the temporary folder; a text in return is an error and stops the
        // whole run.
        const QString error = makeBankFolder(m_work.path(), bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(writePictures());
        // connectBank() is given no path, so the current folder has to be the fixture folder
        // before the windows are created and the bank is opened.
        QVERIFY(QDir::setCurrent(m_work.path()));
        createWindowSet();
        dm->connectBank();
    }

    void cleanupTestCase()
    {
        // The windows go first, while their folder is still the current one. Leaving the folder
        // afterwards lets QTemporaryDir remove it.
        destroyWindowSet();
        QDir::setCurrent(m_previousDir);
    }

    void init()
    {
        // The recorder is in place before the window is shown, so an error while showing is caught
        // as well.
        m_recorder = std::make_unique<ReportRecorder>();
        frmTest->show();
    }

    void cleanup()
    {
        // The order follows the screens: Escape turns a running exam into the result screen,
        // btnBack leads from there or from the help to the start screen, and btnExit hides the
        // window from the start screen.
        if (frmTest->Session.TestRunning)
            pressEscape();
        if (frmTest->btnBack->isVisible())
            click(frmTest->btnBack);
        click(frmTest->btnExit);
        QVERIFY(!frmTest->isVisible());
        // Whatever is still recorded was not expected by the test and fails it.
        QVERIFY2(m_recorder->reports.isEmpty(), qPrintable(m_recorder->reports.join('\n')));
        m_recorder.reset();
        // Some tests remove the pictures, so they are written again for the next one.
        QVERIFY(writePictures());
    }

    void windowDesign()
    {
        // A window of its own that is never shown, so its initial state is checked untouched by
        // other tests.
        TfrmTest window;
        QCOMPARE(window.windowTitle(), QString("Προσομοίωση  εξετάσεων άδειας ραδιοερασιτέχνη."));
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The design height of 744 lies between the two limits, 668 and 768, while the width is
        // fixed at 1024.
        QCOMPARE(window.size(), QSize(1024, 744));
        QCOMPARE(window.minimumSize(), QSize(1024, 668));
        QCOMPARE(window.maximumSize(), QSize(1024, 768));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(193, 223, 221));
        QVERIFY(!window.Timer1.isActive());
        // 7200 seconds are two hours, the same limit at which the session ends an exam.
        QCOMPARE(window.ProgressBar1->maximum(), 7200);
        QCOMPARE(window.ProgressBar1->palette().color(QPalette::Highlight), QColor(Qt::red));
        QCOMPARE(window.Timer1.interval(), 1000);
        // Qt's default timer type may be off by five percent, which would add up to minutes over
        // an exam.
        QCOMPARE(window.Timer1.timerType(), Qt::PreciseTimer);

        // The help picture lies below the start picture; text boxes, the
        // clock bar and the grid above every picture.
        const QObjectList children = window.children();
        // Qt paints siblings in the order of the child list, so a higher index lies on top.
        auto index = [&](const char* name) {
            return children.indexOf(window.findChild<QWidget*>(name));
        };
        QVERIFY(index("ImgHelp") < index("imgBackground"));
        for (const char* windowed : {"SOSTO", "Results", "ProgressBar1", "Answer1", "Erotisi"})
            for (const char* picture : {"btnStartKat1Apal", "btnNext", "Eikona"})
                QVERIFY2(index(picture) < index(windowed), windowed);

        for (const char* name : {"SOSTO", "Answer1", "Answer4", "ErotisiAA", "Erotisi", "Xronos"}) {
            // The size is set in pixels, so the text keeps fitting its boxes whatever the screen's
            // resolution in dots per inch.
            const QFont font = window.findChild<QWidget*>(name)->font();
            QVERIFY2(font.bold() && font.pixelSize() == 19, name);
        }
        QCOMPARE(window.Xronos->text(), QString("Χρόνος"));
        QVERIFY(window.Answer1->frameShadow() == QFrame::Sunken);
        QCOMPARE(window.Answer1->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(window.btnStartEntry->cursor().shape(), Qt::PointingHandCursor);

        QCOMPARE(window.Results->columnCount(), 6);
        QCOMPARE(window.Results->rowCount(), 0);
        // Lower bounds rather than exact widths, since the columns may grow with the font in use.
        QVERIFY(window.Results->columnWidth(0) >= 40);
        QVERIFY(window.Results->columnWidth(1) >= 210);
        QVERIFY(window.Results->columnWidth(4) >= 90);
        QVERIFY(window.Results->columnWidth(5) >= 90);
        QCOMPARE(window.Results->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(window.Results->alternatingRowColors());
        QCOMPARE(window.Results->palette().color(QPalette::AlternateBase), QColor(192, 192, 192));
        QCOMPARE(window.Results->horizontalHeaderItem(1)->text(), QString("Κεφάλαιο"));
    }

    void controlsAtBothHeights_data()
    {
        // Three kinds of control appear in the rows. Some keep their place, such as btnStartEntry.
        // Some move up by 76, such as SOSTO from 656 to 580. Some keep their top and lose 76 in
        // height, such as Results from 616 to 540.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QRect>("atDesign");
        QTest::addColumn<QRect>("atLowest");
        // Lowest height 668 is 76 below the design height 744.
        QTest::addRow("ImgHelp") << "ImgHelp" << false << QRect(-2, 0, 1024, 718)
                                 << QRect(-2, 0, 1024, 642);
        QTest::addRow("SOSTO") << "SOSTO" << false << QRect(168, 656, 656, 62)
                               << QRect(168, 580, 656, 62);
        QTest::addRow("Results") << "Results" << false << QRect(192, 40, 632, 616)
                                 << QRect(192, 40, 632, 540);
        QTest::addRow("imgBackground")
            << "imgBackground" << true << QRect(3, 3, 1018, 738) << QRect(3, 3, 1018, 662);
        QTest::addRow("ProgressBar1")
            << "ProgressBar1" << false << QRect(752, 344, 178, 30) << QRect(752, 268, 178, 30);
        QTest::addRow("btnHelp") << "btnHelp" << true << QRect(32, 251, 140, 88)
                                 << QRect(32, 175, 140, 88);
        QTest::addRow("btnExit") << "btnExit" << true << QRect(32, 482, 140, 88)
                                 << QRect(32, 406, 140, 88);
        QTest::addRow("Eikona") << "Eikona" << true << QRect(688, 8, 280, 288)
                                << QRect(688, 8, 280, 212);
        QTest::addRow("btnBack") << "btnBack" << false << QRect(872, 624, 140, 88)
                                 << QRect(872, 548, 140, 88);
        QTest::addRow("btnStartEntry")
            << "btnStartEntry" << true << QRect(872, 16, 140, 88) << QRect(872, 16, 140, 88);
        QTest::addRow("btnConfirmOn")
            << "btnConfirmOn" << false << QRect(749, 376, 181, 111) << QRect(749, 300, 181, 111);
        QTest::addRow("btnConfirmOff")
            << "btnConfirmOff" << false << QRect(752, 376, 181, 111) << QRect(752, 300, 181, 111);
        QTest::addRow("btnNext") << "btnNext" << false << QRect(752, 499, 181, 111)
                                 << QRect(752, 423, 181, 111);
        QTest::addRow("Answer1") << "Answer1" << false << QRect(32, 207, 647, 110)
                                 << QRect(32, 131, 647, 110);
        QTest::addRow("Answer2") << "Answer2" << false << QRect(33, 327, 647, 110)
                                 << QRect(33, 251, 647, 110);
        QTest::addRow("Answer3") << "Answer3" << false << QRect(32, 447, 647, 110)
                                 << QRect(32, 371, 647, 110);
        QTest::addRow("Answer4") << "Answer4" << false << QRect(33, 567, 647, 110)
                                 << QRect(33, 491, 647, 110);
        QTest::addRow("ErotisiAA")
            << "ErotisiAA" << true << QRect(7, 8, 648, 25) << QRect(7, 8, 648, 25);
        QTest::addRow("Erotisi") << "Erotisi" << false << QRect(33, 39, 648, 160)
                                 << QRect(33, 39, 648, 84);
        QTest::addRow("Xronos") << "Xronos" << false << QRect(752, 312, 178, 26)
                                << QRect(752, 236, 178, 26);
        QTest::addRow("btnStartKat1")
            << "btnStartKat1" << true << QRect(872, 200, 140, 88) << QRect(872, 200, 140, 88);
        QTest::addRow("btnStartEntryApal")
            << "btnStartEntryApal" << true << QRect(872, 384, 140, 88) << QRect(872, 384, 140, 88);
        QTest::addRow("btnStartKat1Apal")
            << "btnStartKat1Apal" << true << QRect(872, 560, 140, 88) << QRect(872, 560, 140, 88);
    }

    void controlsAtBothHeights()
    {
        QFETCH(QString, name);
        QFETCH(bool, visible);
        QFETCH(QRect, atDesign);
        QFETCH(QRect, atLowest);
        TfrmTest window;
        QWidget* widget = window.findChild<QWidget*>(name);
        QVERIFY(widget);
        // isVisible() would be false for each child of a window not yet shown, so the control's
        // own hidden flag is asked instead.
        QCOMPARE(!widget->isHidden(), visible);
        QCOMPARE(widget->geometry(), atDesign);
        // A control without a text of its own still needs a name for a screen reader.
        QVERIFY(!widget->accessibleName().isEmpty());
        window.show();
        // The window is shown first because Qt holds back the resize event of a hidden widget, and
        // the controls are placed anew in answer to that event.
        window.resize(1024, 668);
        QCOMPARE(widget->geometry(), atLowest);
    }

    void pictureButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QSize>("size");
        QTest::addRow("help") << "btnHelp"
                              << "ΣΥΝΤΟΜΕΣ ΟΔΗΓΙΕΣ" << QSize(140, 88);
        QTest::addRow("exit") << "btnExit"
                              << "ΕΞΟΔΟΣ ΑΠΟ ΠΡΟΓΡΑΜΜΑ" << QSize(140, 88);
        QTest::addRow("back") << "btnBack"
                              << "ΑΡΧΙΚΗ ΟΘΟΝΗ" << QSize(140, 88);
        QTest::addRow("entry") << "btnStartEntry"
                               << "ΚΑΤΗΓΟΡΙΑ ΕΙΣΑΓΩΓΙΚΟΥ ΕΠΙΠΕΔΟΥ" << QSize(140, 88);
        QTest::addRow("kat1") << "btnStartKat1"
                              << "ΚΑΤΗΓΟΡΙΑ 1" << QSize(140, 88);
        QTest::addRow("entry apal")
            << "btnStartEntryApal"
            << "ΚΑΤΗΓΟΡΙΑ ΕΙΣΑΓΩΓΙΚΟΥ ΕΠΙΠΕΔΟΥ ΜΕ ΑΠΑΛ. ΚΕΦ.Α'" << QSize(140, 88);
        QTest::addRow("kat1 apal") << "btnStartKat1Apal"
                                   << "ΚΑΤΗΓΟΡΙΑ 1 ΜΕ ΑΠΑΛ. ΚΕΦ.Α'" << QSize(140, 88);
        QTest::addRow("confirm") << "btnConfirmOn"
                                 << "ΕΠΙΒΕΒΑΙΩΣΗ ΑΠΑΝΤΗΣΗΣ" << QSize(181, 111);
        QTest::addRow("next") << "btnNext"
                              << "ΕΠΟΜΕΝΗ ΕΡΩΤΗΣΗ" << QSize(181, 111);
        // An empty label in this table means the accessible name is not compared;
        // controlsAtBothHeights() still requires that there is one.
        QTest::addRow("confirm off") << "btnConfirmOff"
                                     << "" << QSize(181, 111);
        QTest::addRow("start page") << "imgBackground"
                                    << "" << QSize(1024, 768);
        QTest::addRow("help page") << "ImgHelp"
                                   << "" << QSize(1024, 768);
    }

    // Each picture control shows its own resource picture, at the size drawn.
    void pictureButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QSize, size);
        auto* image = frmTest->findChild<TImage*>(name);
        QVERIFY(image);
        // The resource is found by the control's object name, so renaming a control means renaming
        // its picture too.
        const QImage resource(":/resources/exam/" + name + ".png");
        QCOMPARE(resource.size(), size);
        // Images of different formats compare as unequal even with the same pixels, and a trip
        // through a pixmap may change the format, so both sides are converted.
        QCOMPARE(image->picture().toImage().convertToFormat(QImage::Format_ARGB32),
                 resource.convertToFormat(QImage::Format_ARGB32));
        if (!label.isEmpty())
            QCOMPARE(image->accessibleName(), label);
    }

    // A hidden window keeps none of the pictures it read; the full-window
    // pictures go as soon as a screen hides them. Shown again, the window is
    // painted whole with the same pictures.
    void picturesAfterHiding()
    {
        // The cache key identifies a pixmap's contents, so a different key later shows that the
        // picture was let go and not merely hidden.
        const qint64 help = frmTest->ImgHelp->picture().cacheKey();
        click(frmTest->btnHelp);
        click(frmTest->btnBack);
        QVERIFY(frmTest->ImgHelp->picture().cacheKey() != help);
        const qint64 button = frmTest->btnStartEntry->picture().cacheKey();
        // Before the window is exposed nothing need have been painted, so comparing its backing
        // store would be too early.
        QVERIFY(QTest::qWaitForWindowExposed(frmTest));
        QCOMPARE(backingStoreShowsWindow(frmTest), QString());

        // btnExit hides the whole window, which is the case where the small button pictures are
        // dropped too.
        click(frmTest->btnExit);
        frmTest->show();
        QVERIFY(QTest::qWaitForWindowExposed(frmTest));
        QCOMPARE(backingStoreShowsWindow(frmTest), QString());
        QVERIFY(frmTest->btnStartEntry->picture().cacheKey() != button);
        // ImgHelp is hidden on the start screen, so this also checks that asking for a dropped
        // picture brings it back.
        for (TImage* image : {frmTest->imgBackground, frmTest->btnStartEntry, frmTest->ImgHelp})
            QCOMPARE(image->picture().toImage().convertToFormat(QImage::Format_ARGB32),
                     QImage(":/resources/exam/" + image->objectName() + ".png")
                         .convertToFormat(QImage::Format_ARGB32));
    }

    void helpAndBack()
    {
        QCOMPARE(screenShown(), QString("start"));
        click(frmTest->btnHelp);
        QCOMPARE(screenShown(), QString("help"));
        click(frmTest->btnBack);
        QCOMPARE(screenShown(), QString("start"));
        // Moving between start screen and help must not set the exam clock going.
        QVERIFY(!frmTest->Timer1.isActive());
    }

    void escape_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addRow("start") << "start"
                               << "start";
        QTest::addRow("help") << "help"
                              << "start";
        QTest::addRow("exam") << "exam"
                              << "result";
        QTest::addRow("result") << "result"
                                << "start";
        // "grid" is not a screen of its own: it is the result screen with the key sent to the
        // table.
        QTest::addRow("result, from the grid") << "grid"
                                               << "start";
    }

    // Escape never closes the window: it goes back, or ends a running exam.
    void escape()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        if (from == "help")
            click(frmTest->btnHelp);
        // The result screen is reached by starting an exam and ending it at once, so these cases
        // share the first click.
        if (from == "exam" || from == "result" || from == "grid")
            click(startButton(4));
        if (from == "result" || from == "grid")
            pressEscape();
        // Checks the starting point, so that a failure on the way there is not taken for a fault
        // of Escape.
        QCOMPARE(screenShown(), from == "grid" ? "result" : from);
        // Key preview: the window sees the key before the control that has it.
        QTest::keyClick(from == "grid" ? static_cast<QWidget*>(frmTest->Results) : frmTest,
                        Qt::Key_Escape);
        QVERIFY(frmTest->isVisible());
        QCOMPARE(screenShown(), to);
        QCOMPARE(frmTest->Session.TestRunning, false);
        QCOMPARE(frmTest->Timer1.isActive(), false);
    }

    void wholeExams_data()
    {
        QTest::addColumn<int>("examType");
        QTest::addColumn<int>("correctEvery"); // every n-th position is answered correctly
        // A step of 1 wants each position right, 2 the even ones, 5 the positions 5, 10 and so on.
        // Questions without a correct answer come out wrong in any case.
        QTest::addRow("entry, all correct") << 1 << 1;
        QTest::addRow("kat1, every other") << 2 << 2;
        QTest::addRow("entry apal, every fifth") << 3 << 5;
        QTest::addRow("kat1 apal, all correct") << 4 << 1;
    }

    // Confirming every question ends the exam on the result screen, with the
    // grid, the verdict line and the file.
    void wholeExams()
    {
        QFETCH(int, examType);
        QFETCH(int, correctEvery);
        click(startButton(examType));
        QCOMPARE(screenShown(), QString("exam"));
        QVERIFY(frmTest->Session.TestRunning);
        QVERIFY(frmTest->Timer1.isActive());
        // The number of questions depends on the exam type alone.
        QCOMPARE(frmTest->Session.ErotiseisCount, kCount[examType]);
        QCOMPARE(frmTest->ErotisiAA->text(), QString("Ερώτηση 1"));
        // The clock starts at 1, not 0, and the bar shows it from the first question on.
        QCOMPARE(frmTest->ProgressBar1->position(), 1);
        QCOMPARE(frmTest->Erotisi->color(), QColor(193, 223, 221));

        confirmAll([&](int position) { return position % correctEvery == 0; });
        QCOMPARE(screenShown(), QString("result"));
        QVERIFY(!frmTest->Session.TestRunning);
        QVERIFY(!frmTest->Timer1.isActive());

        const int n = kCount[examType];
        int correct = 0;
        QTableWidget* grid = frmTest->Results;
        QCOMPARE(grid->rowCount(), n);
        for (int k = 1; k <= n; ++k) {
            const TErotisi& s = frmTest->Session.Erotiseis[k];
            QVERIFY(s.Confirmed);
            // Works the chapter out from the question number instead of trusting the slot: 570 is
            // above 50 but not above 595, so it is chapter 2.
            QCOMPARE(s.Kefalaio, [&] {
                int chapter = 1;
                while (s.ErotisiAA > kChapterIds[chapter - 1].second)
                    ++chapter;
                return chapter;
            }());
            correct += s.Epilogi == s.Sosto ? 1 : 0;
            const QStringList cells{
                QString::number(k),           kChapterTitles[s.Kefalaio],
                QString::number(s.ErotisiAA), QString::number(s.Epilogi),
                QString::number(s.Sosto),     s.Epilogi == s.Sosto ? "Σωστό" : "Λάθος"};
            // Grid rows count from 0 and slots from 1, hence k - 1.
            for (int column = 0; column < 6; ++column)
                QCOMPARE(grid->item(k - 1, column)->text(), cells[column]);
        }
        const int p = expectedPercentage(correct, n);
        // The pass mark is 80 percent, inclusive. With every fifth of 80 answered right, at most
        // 16 are correct, 20 percent, and the line says failed. The clicks run without a tick, so
        // the time is the starting second.
        QCOMPARE(frmTest->SOSTO->text(),
                 QString("%1 με ποσοστό %2%, με %3 στις %4 Ερωτήσεις.\r\nΧρόνος εξέτασης 00:00:01")
                     .arg(p >= 80 ? "Προάγεται" : "Απορίπτεται")
                     .arg(p)
                     .arg(correct)
                     .arg(n));
        QCOMPARE(resultFileBytes(), expectedFile());
    }

    // With a full paper and its vertical scroll bar, the grid shows all six
    // columns side by side, chapter titles in full: no horizontal scrolling.
    void resultGridFitsItsWidth()
    {
        // Ending the exam at once still fills the sheet with all 100 questions, enough to need the
        // scroll bar.
        click(startButton(1));
        pressEscape();
        QTableWidget* grid = frmTest->Results;
        QCOMPARE(grid->rowCount(), 100);
        // The scroll bar appears once the layout has been brought up to date by the event loop, so
        // the check is repeated for a while.
        QTRY_VERIFY(grid->verticalScrollBar()->isVisible());
        // The viewport is what is left beside the vertical scroll bar, so the columns have to fit
        // that and not the full grid.
        QVERIFY2(grid->horizontalHeader()->length() <= grid->viewport()->width(),
                 qPrintable(QString("columns %1 wide, room for %2")
                                .arg(grid->horizontalHeader()->length())
                                .arg(grid->viewport()->width())));
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QTableWidgetItem* chapter = grid->item(row, 1);
            // Strictly less, so the title still has some room inside its cell.
            QVERIFY2(QFontMetrics(chapter->font()).horizontalAdvance(chapter->text()) <
                         grid->columnWidth(1),
                     qPrintable(chapter->text()));
        }
    }

    // A shorter paper after a longer one: neither grid nor file keeps the rest.
    void shorterPaperAfterLonger()
    {
        // Type 1 has 100 questions and type 4 has 50, so anything left behind would be easy to
        // see.
        click(startButton(1));
        pressEscape();
        QCOMPARE(frmTest->Results->rowCount(), 100);
        click(frmTest->btnBack);
        QCOMPARE(screenShown(), QString("start"));
        click(startButton(4));
        QCOMPARE(screenShown(), QString("exam"));
        confirmAll([](int) { return true; });
        QCOMPARE(frmTest->Results->rowCount(), 50);
        const QByteArray bytes = resultFileBytes();
        // One title line and 50 questions make 51 line ends; a file overwritten without being cut
        // would have more.
        QCOMPARE(bytes.count("\r\n"), 51);
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes, expectedFile());
    }

    void skipping()
    {
        click(startButton(4));
        // 49 skips lead from question 1 to question 50, and the next one wraps round to 1.
        for (int step = 1; step < 50; ++step)
            click(frmTest->btnNext);
        QCOMPARE(frmTest->ErotisiAA->text(), QString("Ερώτηση 50"));
        click(frmTest->btnNext);
        QCOMPARE(frmTest->Session.CurrentErotisi, 1);
        // Confirmed positions are passed over.
        click(frmTest->Answer1);
        click(frmTest->btnConfirmOn);
        QCOMPARE(frmTest->Session.CurrentErotisi, 2);
        // 48 skips lead from 2 to 50. The one after them passes the confirmed question 1 and lands
        // on 2.
        for (int step = 2; step < 50; ++step)
            click(frmTest->btnNext);
        click(frmTest->btnNext);
        QCOMPARE(frmTest->Session.CurrentErotisi, 2);
        QCOMPARE(frmTest->ErotisiAA->text(), QString("Ερώτηση 2"));

        // With every other question confirmed, a skip shows the same one again, with its mark.
        click(frmTest->Answer2);
        // Leaves question 2 marked but unconfirmed. The loop then confirms 3 to 50, after which
        // the walk can return to 2 alone.
        click(frmTest->btnNext);
        // The check on TestRunning ends the loop should the exam finish before question 2 comes up
        // again.
        while (frmTest->Session.TestRunning && frmTest->Session.CurrentErotisi != 2) {
            click(frmTest->Answer1);
            click(frmTest->btnConfirmOn);
        }
        QCOMPARE(frmTest->Session.CurrentErotisi, 2);
        QCOMPARE(frmTest->Session.RemainingErotiseis, 1);
        click(frmTest->btnNext);
        QCOMPARE(frmTest->Session.CurrentErotisi, 2);
        QCOMPARE(boxColour(2), kMarked);
        QVERIFY(frmTest->btnConfirmOn->isVisible());
        // This is the last open question, so confirming it ends the exam.
        click(frmTest->btnConfirmOn);
        QCOMPARE(screenShown(), QString("result"));
    }

    void changingTheMark()
    {
        click(startButton(2));
        // Answer 4 is clicked below, so a question with four answers is needed.
        QVERIFY(skipTo([](const TErotisi& s) { return !s.Apantisi[4].isEmpty(); }));
        const int position = frmTest->Session.CurrentErotisi;
        // Without a mark the inactive picture stands in the confirm button's place.
        QVERIFY(frmTest->btnConfirmOff->isVisible());
        QVERIFY(!frmTest->btnConfirmOn->isVisible());
        click(frmTest->Answer2);
        click(frmTest->Answer4);
        // A second click replaces the mark, so one box at most is coloured.
        QCOMPARE(frmTest->Session.Erotiseis[position].Epilogi, 4);
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(boxColour(k), k == 4 ? kMarked : kWhite);
        QVERIFY(frmTest->btnConfirmOn->isVisible());
        QVERIFY(!frmTest->btnConfirmOff->isVisible());
        // Coming back to the skipped question shows its mark.
        click(frmTest->btnNext);
        // The next question is unmarked, so the box colours must not carry over.
        QCOMPARE(boxColour(4), kWhite);
        QVERIFY(
            skipTo([&](const TErotisi&) { return frmTest->Session.CurrentErotisi == position; }));
        QCOMPARE(boxColour(4), kMarked);
        QVERIFY(frmTest->btnConfirmOn->isVisible());
        // Showing a mark again does not confirm it; that takes the button.
        QCOMPARE(frmTest->Session.Erotiseis[position].Confirmed, false);
    }

    void answerTexts()
    {
        click(startButton(3));
        QVERIFY(skipTo([](const TErotisi& s) { return !s.Apantisi[4].isEmpty(); }));
        const TErotisi& s = frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi];
        QCOMPARE(frmTest->Erotisi->text(), s.Erotisi);
        QCOMPARE(frmTest->Erotisi->text(), QString("Ερώτηση %1;").arg(s.ErotisiAA));
        for (int k = 1; k <= 4; ++k) {
            // The box puts the answer's number before the bank's text, and a screen reader gets
            // the same text as the eye.
            const QString expected = QString("%1) απάντηση %1 της %2").arg(k).arg(s.ErotisiAA);
            QCOMPARE(frmTest->answerBox(k)->text(), expected);
            QCOMPARE(frmTest->answerBox(k)->accessibleName(), expected);
            QVERIFY(frmTest->answerBox(k)->isEnabled());
        }
    }

    void disabledThirdAnswer()
    {
        click(startButton(1));
        // An empty third answer marks a two-answer question.
        QVERIFY(skipTo([](const TErotisi& s) { return s.Apantisi[3].isEmpty(); }));
        // The unused boxes stay visible, blank and disabled, so the layout does not jump between
        // questions.
        QVERIFY(frmTest->Answer3->isVisible());
        QVERIFY(!frmTest->Answer3->isEnabled());
        QVERIFY(!frmTest->Answer4->isEnabled());
        QCOMPARE(frmTest->Answer3->text(), QString());
        QCOMPARE(frmTest->Answer4->text(), QString());
        click(frmTest->Answer3);
        // A click on a disabled box leaves no trace: no mark, no colour and no confirm button.
        QCOMPARE(frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi].Epilogi, 0);
        QCOMPARE(boxColour(3), kWhite);
        QVERIFY(frmTest->btnConfirmOff->isVisible());
        // A four-answer question after it enables the boxes again.
        QVERIFY(skipTo([](const TErotisi& s) { return !s.Apantisi[4].isEmpty(); }));
        QVERIFY(frmTest->Answer3->isEnabled());
        QVERIFY(frmTest->Answer4->isEnabled());
    }

    void clock_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("time");
        QTest::addRow("escape at once") << 0 << true << "00:00:01";
        // The clock begins at 1, so 7198 ticks make 7199 seconds, 01:59:59, and one more reaches
        // 02:00:00. In the same way 3722 ticks give 3723 seconds, 01:02:03.
        QTest::addRow("one tick before the end") << 7198 << true << "01:59:59";
        QTest::addRow("the 7199th tick ends it") << 7199 << false << "02:00:00";
        QTest::addRow("an hour and a bit") << 3722 << true << "01:02:03";
    }

    void clock()
    {
        QFETCH(int, ticks);
        QFETCH(bool, running);
        QFETCH(QString, time);
        click(startButton(4));
        // The timer's slot is called directly, so two hours of exam pass without waiting.
        for (int t = 0; t < ticks; ++t)
            frmTest->Timer1Timer();
        QCOMPARE(frmTest->Session.TestRunning, running);
        // After the clock has ended the exam, Escape would leave the result screen for the start
        // screen, so it is pressed just while the exam runs.
        if (running)
            pressEscape();
        QCOMPARE(screenShown(), QString("result"));
        QVERIFY(frmTest->SOSTO->text().endsWith("\r\nΧρόνος εξέτασης " + time));
        // The bar keeps its last position, so it must agree with the time in the verdict line.
        QCOMPARE(timeText(frmTest->ProgressBar1->position()), time);
    }

    // The clock bar does not make a screen reader announce every second.
    void clockIsQuiet()
    {
        // The handler is a plain function pointer, so its lambda cannot capture. A static list can
        // be reached without a capture, and it is cleared because it would outlive the test.
        static QList<QAccessible::Event> events;
        events.clear();
        // Qt sends accessibility events when a client is active; this makes it behave as though a
        // screen reader were running.
        QAccessible::setActive(true);
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->object() == frmTest->ProgressBar1)
                events << event->type();
        });
        click(startButton(4));
        for (int t = 0; t < 30; ++t)
            frmTest->Timer1Timer();
        // Removed before the checks, because a failed QVERIFY returns at once and would leave the
        // handler installed.
        QAccessible::installUpdateHandler(nullptr);
        QVERIFY(!events.contains(QAccessible::ValueChanged));
        // One event of another kind is tolerated, but nothing that comes with each of the 30
        // ticks.
        QVERIFY(events.size() <= 1);
        QVERIFY(!frmTest->ProgressBar1->accessibleName().isEmpty());
    }

    void questionPictures()
    {
        click(startButton(1));
        for (int step = 0; step < 12; ++step) {
            const QString name = frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi].Eikona;
            const QPixmap shown = frmTest->Eikona->picture();
            // A question without a picture has to clear the control, or the previous question's
            // picture would stay beside it.
            if (name == "0") {
                QVERIFY(shown.isNull());
            } else {
                // The control keeps the picture in the file's own size, and a pixel from the
                // middle tells which file it was.
                QCOMPARE(shown.size(), QSize(40, 30));
                QVERIFY(near(shown.toImage().pixelColor(20, 15), pictureColour(name)));
            }
            click(frmTest->btnNext);
        }
        // The picture is not kept past the exam.
        for (int step = 0;
             step < 20 && frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi].Eikona == "0";
             ++step)
            click(frmTest->btnNext);
        // Makes sure there is a picture before the exam ends; otherwise the empty control
        // afterwards would prove nothing.
        QVERIFY(!frmTest->Eikona->picture().isNull());
        pressEscape();
        QVERIFY(!frmTest->Eikona->isVisible());
        QVERIFY(frmTest->Eikona->picture().isNull());
    }

    // The first question's picture missing: the exam does not start.
    void firstPictureMissing()
    {
        removePictures();
        bool failed = false;
        // A fifth of the bank has no picture, and such a question in first place lets the exam
        // start. The test then ends it, goes back and draws another paper, up to 40 times.
        for (int attempt = 0; attempt < 40 && !failed; ++attempt) {
            click(startButton(4));
            failed = !m_recorder->reports.isEmpty();
            if (!failed) {
                // The exam started, so its first question must be one that needs no picture.
                QCOMPARE(frmTest->Session.Erotiseis[1].Eikona, QString("0"));
                pressEscape();
                click(frmTest->btnBack);
            }
        }
        QVERIFY(failed);
        QCOMPARE(m_recorder->reports.size(), 1);
        // Taking the report out also keeps cleanup() from counting it as unexpected.
        const QString report = m_recorder->reports.takeFirst();
        QVERIFY2(report.contains(images() + "/" + frmTest->Session.Erotiseis[1].Eikona + ".jpg"),
                 qPrintable(report));
        // The failure comes while the exam is being started, so the window has to stay on the
        // start screen with neither session nor timer running.
        QCOMPARE(screenShown(), QString("start"));
        QVERIFY(!frmTest->Session.TestRunning);
        QVERIFY(!frmTest->Timer1.isActive());
        QVERIFY(writePictures());
        // A new click draws a new paper and starts.
        click(startButton(4));
        QCOMPARE(screenShown(), QString("exam"));
    }

    // A picture missing on an advance: the question is shown all the same and
    // the picture control keeps what it had.
    void laterPictureMissing()
    {
        click(startButton(2));
        // Looks at the slot a skip would show, wrapping at the end: 7 % 100 + 1 is 8, and 100 %
        // 100 + 1 is 1.
        auto nextHasPicture = [] {
            return frmTest->Session
                       .Erotiseis[frmTest->Session.CurrentErotisi %
                                      frmTest->Session.ErotiseisCount +
                                  1]
                       .Eikona != "0";
        };
        // The current question needs a picture so that there is one to keep, and the next needs
        // one so that its read fails.
        QVERIFY(skipTo([&](const TErotisi& s) { return s.Eikona != "0" && nextHasPicture(); }));
        const qint64 before = frmTest->Eikona->picture().cacheKey();
        // Removed after the current picture has been read, so the failure falls on the advance.
        removePictures();
        click(frmTest->btnNext);
        QCOMPARE(m_recorder->reports.size(), 1);
        const TErotisi& s = frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi];
        QVERIFY(m_recorder->reports.takeFirst().contains(images() + "/" + s.Eikona + ".jpg"));
        QCOMPARE(frmTest->ErotisiAA->text(),
                 QString("Ερώτηση %1").arg(frmTest->Session.CurrentErotisi));
        QCOMPARE(frmTest->Erotisi->text(), s.Erotisi);
        QCOMPARE(frmTest->Answer1->text(), "1) " + s.Apantisi[1]);
        QCOMPARE(frmTest->Eikona->picture().cacheKey(), before);
        QVERIFY(frmTest->Session.TestRunning);
        // The exam goes on after the report: the question can still be marked and confirmed.
        click(frmTest->Answer1);
        QVERIFY(frmTest->btnConfirmOn->isVisible());
    }

    void unsafePictureNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("parent folder") << "../outside";
        QTest::addRow("sub folder") << "sub/pic1";
        QTest::addRow("backslash") << "..\\outside";
        QTest::addRow("dot dot") << "..";
        QTest::addRow("absolute") << "ABSOLUTE";
    }

    // A picture name that is not a plain file name is refused; nothing outside
    // the pictures folder is read.
    void unsafePictureNames()
    {
        QFETCH(QString, name);
        // The full path depends on the temporary folder, so it is put in here; the extension is
        // left off as in the bank's names.
        if (name == "ABSOLUTE")
            name = m_work.path() + "/outside";
        // Pictures really exist at the places these names could lead to, in a colour the bank does
        // not use. A name that got through would therefore load and show.
        QVERIFY(writePicture(m_work.path() + "/outside.jpg", Qt::magenta));
        QDir().mkpath(images() + "/sub");
        QVERIFY(writePicture(images() + "/sub/pic1.jpg", Qt::magenta));
        click(startButton(4));
        // A valid picture is shown first, so there is a known one that the refusal must leave in
        // place.
        frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi].Eikona = "pic2";
        frmTest->ShowErotisi();
        const qint64 before = frmTest->Eikona->picture().cacheKey();
        frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi].Eikona = name;
        // ShowErotisi() is called directly so that the text of its error can be caught here and
        // does not go to the recorder.
        const QString error = appErrorText([] { frmTest->ShowErotisi(); });
        QVERIFY2(error.contains(name), qPrintable(error));
        QCOMPARE(frmTest->Eikona->picture().cacheKey(), before);
        QVERIFY(
            near(frmTest->Eikona->picture().toImage().pixelColor(20, 15), pictureColour("pic2")));
    }

    void pictureNameLetterCase()
    {
        click(startButton(4));
        // The file on disk is pic3.jpg. On a file system that tells case apart, the name has to be
        // matched without regard to it.
        frmTest->Session.Erotiseis[frmTest->Session.CurrentErotisi].Eikona = "PIC3";
        frmTest->ShowErotisi();
        QVERIFY(
            near(frmTest->Eikona->picture().toImage().pixelColor(20, 15), pictureColour("pic3")));
    }

    // The file cannot be written: the grid is shown, the verdict line is not,
    // and what stands at the file's place is left alone.
    void resultFileNotWritable()
    {
        QFile::remove(resultFile());
        // A folder in the file's place cannot be opened for writing, and the file inside keeps it
        // from being removed or replaced as an empty one.
        QVERIFY(QDir().mkpath(resultFile()));
        QFile keep(resultFile() + "/earlier");
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("earlier sheet");
        keep.close();
        // Kept because the verdict text must still be that of the exam before.
        const QString earlierVerdict = frmTest->SOSTO->text();

        // Earlier tests have recorded exams too, so the count is compared with this one and not
        // with a fixed number.
        const int recorded = fromStore("SELECT count(*) FROM exams").toInt();

        click(startButton(4));
        pressEscape();
        QCOMPARE(m_recorder->reports.size(), 1);
        QVERIFY(m_recorder->reports.takeFirst().contains(resultFile()));
        // The exam is in the progress store all the same.
        QCOMPARE(fromStore("SELECT count(*) FROM exams").toInt(), recorded + 1);
        // screenShown() would not say "result" here, because SOSTO stays hidden, so the controls
        // are checked one by one.
        QVERIFY(frmTest->Results->isVisible());
        QCOMPARE(frmTest->Results->rowCount(), 50);
        QVERIFY(!frmTest->SOSTO->isVisible());
        QCOMPARE(frmTest->SOSTO->text(), earlierVerdict);
        QVERIFY(!frmTest->Session.TestRunning);
        QVERIFY(!frmTest->Timer1.isActive());
        QFile earlier(resultFile() + "/earlier");
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier sheet"));
        earlier.close();
        // Clears the folder away so that later exams can write their sheet.
        QVERIFY(QDir(resultFile()).removeRecursively());
        click(frmTest->btnBack);
        QCOMPARE(screenShown(), QString("start"));
    }

    // An ended exam is in the progress store, its seconds adding up to its clock.
    void endedExamIsRecorded()
    {
        const int recorded = fromStore("SELECT count(*) FROM exams").toInt();
        click(startButton(4));
        click(frmTest->Answer2);
        // Two ticks give the clock a value beyond its starting second; they are booked on question
        // 1, the one on screen.
        frmTest->Timer1Timer();
        frmTest->Timer1Timer();
        pressEscape();
        QCOMPARE(fromStore("SELECT count(*) FROM exams").toInt(), recorded + 1);
        // The newest row is this exam. Its fields are joined into one text, so a single comparison
        // covers type, number of questions, ending and clock.
        QCOMPARE(fromStore("SELECT exam_type || ' ' || question_count || ' ' || ended_by || ' ' || "
                           "clock_seconds FROM exams ORDER BY id DESC LIMIT 1")
                     .toString(),
                 QString("4 50 escape %1").arg(frmTest->Session.ClockSeconds));
        QCOMPARE(fromStore("SELECT sum(seconds) FROM answers WHERE exam_id = (SELECT max(id) FROM "
                           "exams)")
                     .toInt(),
                 frmTest->Session.ClockSeconds);
        // Answer 2 was marked but not confirmed, and the record holds it all the same.
        QCOMPARE(fromStore("SELECT marked FROM answers WHERE exam_id = (SELECT max(id) FROM exams) "
                           "AND position = 1")
                     .toInt(),
                 2);
        click(frmTest->btnBack);
    }

    // Hidden from its start screen after an exam, shown again on it; a close
    // by the window manager is refused elsewhere than on the start screen.
    void closeAndReopen()
    {
        click(startButton(4));
        // close() returns false when the close event is refused, which is asked for in turn from
        // the exam, the result and the help.
        QVERIFY(!frmTest->close());
        QVERIFY(frmTest->isVisible());
        pressEscape();
        QVERIFY(!frmTest->close());
        click(frmTest->btnBack);
        click(frmTest->btnHelp);
        QVERIFY(!frmTest->close());
        click(frmTest->btnBack);
        click(frmTest->btnExit);
        QVERIFY(!frmTest->isVisible());

        QString screen;
        // exec() blocks until the window is closed, so the check and the click on btnExit run from
        // this callback while it is open.
        ModalWatcher watcher([&](QWidget*) {
            screen = screenShown();
            click(frmTest->btnExit);
        });
        frmTest->exec();
        QCOMPARE(screen, QString("start"));
        QVERIFY(!frmTest->isVisible());
        // cleanup() clicks btnExit and expects a window it can hide, so the window is shown again.
        frmTest->show();
    }
};

// The class is declared in this source file, so the moc output included below has to follow it.
SHELL_TEST_MAIN(TestExamWindow)
#include "tst_examwindow.moc"
