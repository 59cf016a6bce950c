/*
 * Drives the real review window over a small question bank and result files written by the tests,
 * and checks what a user would see: the grid of wrongly answered questions, the question text,
 * four answer boxes and the picture. Showing the window is what reads the result file, so a test
 * writes the bytes first and then shows it, mostly through reopen(). Selecting a grid row then
 * fills the lower controls. Errors are collected by a recorder, and cleanup() fails a test that
 * leaves any behind, so a test that provokes one must fetch it with takeReports(). The folder and
 * bank last for the whole run, while windows, recorder and result file are renewed for each test.
 */
#include "shell/ShellTest.h"

#include "exam/ReviewSheet.h"
#include "questionbank/PicturePath.h"
#include "questionbank/rtdm.h"
#include "shell/Startup.h"
#include "shell/unMain.h"
#include "testutil/AppErrorText.h"
#include "testutil/FixtureDb.h"
#include "widgets/Controls.h"
#include "windows/unResults.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 128);
const QColor kGreen(0, 128, 0);

// One record line per question: position, chapter, id, marked, correct.
QByteArray paper(const QList<QStringList>& records)
{
    // Each record needs five strings, since r[0] to r[4] are read without a check.
    QByteArray text = "|Κεφάλαιο|Ερώτηση|Απάντηση|Σωστό|Αποτέλεσμα\r\n";
    for (const QStringList& r : records) {
        // The verdict compares texts, not numbers: " 3" against "3" gives Λάθος although both mean
        // 3. One of the rows in shownQuestion_data() relies on this.
        const QString verdict = r[3] == r[4] ? "Σωστό" : "Λάθος";
        // All six values go into a single arg() call, which replaces the markers in one pass, so a
        // percent sign in a cell cannot be taken for a marker.
        text += QStringLiteral("%1|\"%2\"|%3|%4|%5|%6\r\n")
                    .arg(r[0], r[1], r[2], r[3], r[4], verdict)
                    .toUtf8();
    }
    return text;
}

// These strings must stay above kPaper and kWrongRows. Objects at namespace scope in one source
// file are initialised from top to bottom, and those two copy the chapter names while they are
// being built.
const QString ch1 = "Α` Τεχνικά Θέματα";
const QString ch2 = "Β` Λειτ. Κανόνες & Διαδικασίες";
const QString ch3 = "Γ` Νομικό Πλαίσιο";
const QString ch4 = "Δ` Πρακτικά Θέματα";

// 3 wrong and 2 unanswered among 8 questions; the rest answered correctly.
const QByteArray kPaper = paper({
    {"1", ch1, "10", "2", "2"},
    {"2", ch1, "11", "1", "3"},
    {"3", ch2, "600", "0", "2"},
    {"4", ch1, "12", "1", "1"},
    {"5", ch1, "10", "3", "2"},
    {"6", ch3, "700", "2", "0"},
    {"7", ch3, "700", "0", "0"},
    {"8", ch1, "12", "0", "1"},
});

// Rows of kPaper that the review keeps, as the grid holds them.
const QList<QStringList> kWrongRows{
    {"2", ch1, "11", "1", "3", "Λάθος"}, {"3", ch2, "600", "0", "2", "Λάθος"},
    {"5", ch1, "10", "3", "2", "Λάθος"}, {"6", ch3, "700", "2", "0", "Λάθος"},
    {"8", ch1, "12", "0", "1", "Λάθος"},
};

// The input is UTF-8, so it is decoded first and then written in the wanted encoding, with a
// byte-order mark only on request.
QByteArray encoded(const QByteArray& utf8, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom
                                         : QStringConverter::Flag::Default);
    return encoder.encode(QString::fromUtf8(utf8));
}

// The tests recognise a picture by its size alone, which JPEG keeps exactly while it may shift
// colours. Give pictures that must be told apart different sizes.
bool writePicture(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, "JPG");
}

// Box colours as letters: W white, Y yellow, G green, ? anything else.
QString boxColours()
{
    QString letters;
    for (int k = 1; k <= 4; ++k) {
        // The colour comes from the palette, not from drawn pixels, and has to match exactly. Box
        // 1 gives the first letter, so YWGW means box 1 yellow and box 3 green.
        const QColor c = frmResults->answerBox(k)->palette().color(QPalette::Window);
        letters += c == kWhite ? 'W' : c == kYellow ? 'Y' : c == kGreen ? 'G' : '?';
    }
    return letters;
}

QStringList captions()
{
    QStringList texts;
    for (int k = 1; k <= 4; ++k)
        texts << frmResults->answerBox(k)->text();
    return texts;
}

// Returns the grid in its own numbering, where row 0 holds the titles and column 0 the position in
// the paper. The table widget keeps these two in its headers, so five wrong answers give six rows
// here but five in the widget.
QList<QStringList> gridRows()
{
    QList<QStringList> rows;
    for (int r = 0; r < frmResults->gridRowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << frmResults->cell(c, r);
        rows << cells;
    }
    return rows;
}

void selectRow(int gridRow)
{
    QTableWidget* grid = frmResults->results;
    // Grid row 1 is row 0 of the model because the titles are counted only in the grid numbering.
    // The rectangle is in viewport coordinates, so the click below has to go to the viewport and
    // not to the table itself.
    const QRect box = grid->visualRect(grid->model()->index(gridRow - 1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    QCoreApplication::processEvents();
}

void pressKey(Qt::Key key)
{
    QTest::keyClick(frmResults->results, key);
    QCoreApplication::processEvents();
}

} // namespace

// The review window over a fixture bank and fixture result files.
class TestReviewWindow : public QObject
{
    Q_OBJECT

private:
    QString m_previousDir;
    // One folder serves all tests, so a test that adds or changes a file in it must undo that or
    // rely on init() to write the file again.
    QTemporaryDir m_work;
    std::unique_ptr<ReportRecorder> m_recorder;

    QString images() const { return m_work.path() + "/Images"; }
    QString resultFile() const { return images() + "/Rorizevor.Dat"; }
    QString coil() const { return images() + "/coil.jpg"; }

    // A short write counts as failure. The file object closes on return, so the bytes are on disk
    // before the window is shown.
    bool writeResults(const QByteArray& bytes) const
    {
        QFile file(resultFile());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Shows the window afresh on the result file bytes.
    void reopen(const QByteArray& bytes)
    {
        // The window has to be hidden first: show() on a visible window does nothing, and the new
        // bytes would not be read.
        frmResults->hide();
        QVERIFY(writeResults(bytes));
        frmResults->show();
    }

    // Copies the reports and then empties the recorder, which is also what lets cleanup() pass
    // after an expected error.
    QStringList takeReports()
    {
        const QStringList reports = m_recorder->reports;
        m_recorder->reports.clear();
        return reports;
    }

private slots:
    void initTestCase()
    {
        m_previousDir = QDir::currentPath();
        QVERIFY(m_work.isValid());
        const QString outside = m_work.path() + "/outside";
        // The schema comes first because the rows need its tables. Question 804 is added here and
        // not in the data file because its picture name is an absolute path inside the temporary
        // folder, known only at run time.
        const QString sql =
            FixtureDb::schemaSql() + FixtureDb::dataFile("review_bank.sql") +
            FixtureDb::questionRow(10, 4, 804, "Απόλυτη διαδρομή", outside, 1, 1, 1, 1) +
            FixtureDb::answerRow(27, 804, 1, "Α", -1) + FixtureDb::answerRow(28, 804, 2, "Β", 0);
        const QString error = makeBankFolder(m_work.path(), sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Readable pictures outside the pictures folder, which no name may reach.
        QVERIFY(writePicture(outside + ".jpg", QSize(77, 55)));
        QVERIFY(QDir().mkpath(images() + "/sub"));
        QVERIFY(writePicture(images() + "/sub/outside.jpg", QSize(77, 55)));
        // This is the file that a picture named .. would lead to once .jpg is appended, so the
        // test for that name cannot pass merely because the file is absent.
        QVERIFY(writePicture(images() + "/...jpg", QSize(77, 55)));
        QVERIFY(QDir::setCurrent(m_work.path()));
    }

    // The member m_work deletes the folder later, when the test object is destroyed, so the
    // process must have left it by then.
    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    void init()
    {
        // Written again for each test because pictureReadAtEveryShowing() replaces it with one of
        // another size.
        QVERIFY(writePicture(coil(), QSize(40, 30)));
        QVERIFY(writeResults(kPaper));
        // The recorder exists before the windows and is dropped after them, so it also catches
        // what they report while being created or destroyed.
        m_recorder = std::make_unique<ReportRecorder>();
        createWindowSet();
        frmMain->show();
    }

    void cleanup()
    {
        // An error that the test did not fetch fails it here, with the collected texts as the
        // message.
        QVERIFY2(m_recorder->reports.isEmpty(), qPrintable(m_recorder->reports.join('\n')));
        destroyWindowSet();
        m_recorder.reset();
        QFile::remove(resultFile());
    }

    void windowDesign()
    {
        QCOMPARE(frmResults->windowTitle(), QString("Λανθασμένες Απαντήσεις"));
        QCOMPARE(frmResults->size(), QSize(951, 613));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(frmResults->minimumSize(), frmResults->maximumSize());
        const Qt::WindowFlags flags = frmResults->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(frmResults->palette().color(QPalette::Window), QColor(192, 192, 192));

        // Each rectangle is left, top, width, height in pixels within the parent.
        const QList<QPair<QWidget*, QRect>> places{
            {frmResults->results, {8, 8, 625, 189}},
            {frmResults->btnExit, {861, 557, 75, 41}},
            {frmResults->Erotisi, {7, 232, 625, 80}},
            {frmResults->Answer1, {7, 320, 625, 67}},
            {frmResults->Answer2, {7, 392, 625, 67}},
            {frmResults->Answer3, {7, 464, 625, 67}},
            {frmResults->Answer4, {7, 536, 625, 67}},
            {frmResults->Eikona, {639, 8, 304, 221}},
            {frmResults->Label1, {8, 200, 89, 25}},
            {frmResults->StaticText1, {642, 304, 298, 71}},
        };
        for (const auto& [control, place] : places)
            QCOMPARE(control->geometry(), place);

        QCOMPARE(frmResults->btnExit->text(), QString("Κλείσιμο"));
        QVERIFY(frmResults->btnExit->font().bold());
        QCOMPARE(frmResults->Label1->text(), QString("Ερώτηση."));
        QVERIFY(frmResults->Label1->font().bold() && frmResults->Label1->font().underline());
        // Designed sizes; a text only gets smaller where it would not fit.
        QVERIFY(frmResults->Label1->font().pixelSize() <= 19);
        QVERIFY(frmResults->StaticText1->font().pixelSize() <= 16);
        for (QLabel* text : {frmResults->Label1, frmResults->StaticText1}) {
            // Measured with the label's own font and alignment but no word wrap, so lines break
            // only at the newlines in the text. A font that is too large for the system's metrics
            // shows up as a rectangle bigger than the label.
            const QFontMetrics metrics(text->font());
            const QRect needed =
                metrics.boundingRect(text->rect(), int(text->alignment()), text->text());
            QVERIFY2(needed.width() <= text->width() && needed.height() <= text->height(),
                     qPrintable(text->objectName()));
        }
        QCOMPARE(frmResults->StaticText1->text().split('\n'),
                 QStringList({"Κίτρινο :  Επιλεγμένη απάντηση.", "", "Πράσινο : Ορθή απάντηση."}));
        QVERIFY(frmResults->StaticText1->alignment() & Qt::AlignHCenter);
        QVERIFY(!frmResults->StaticText1->autoFillBackground());
        QCOMPARE(frmResults->Erotisi->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(frmResults->StaticText1->font().bold());
        for (QWidget* text : {frmResults->Erotisi, frmResults->Answer1, frmResults->Answer4}) {
            QVERIFY(text->font().bold());
            QCOMPARE(text->font().pixelSize(), 16);
        }
        for (int k = 1; k <= 4; ++k) {
            QLabel* box = frmResults->answerBox(k);
            QCOMPARE(box->frameShadow(), QFrame::Sunken);
            QCOMPARE(box->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(box->autoFillBackground());
        }
        // A picture is drawn centred at its own size: a larger one is cut, not scaled.
        frmResults->Eikona->setPicture(QPixmap(600, 100));
        // The picture is 600 wide in a frame of 304, so it starts at -148 and loses the same width
        // on both sides. Vertically (221 - 100) / 2 gives 60 in whole numbers.
        QCOMPARE(frmResults->Eikona->pictureRect(),
                 QRect(QPoint((304 - 600) / 2, (221 - 100) / 2), QSize(600, 100)));
        frmResults->Eikona->clearPicture();
    }

    void gridDesign()
    {
        frmResults->show();
        QTableWidget* grid = frmResults->results;
        QCOMPARE(gridRows().first(),
                 QStringList({"", "Κεφάλαιο", "Ερώτηση", "Απάντηση", "Σωστό", "Αποτέλεσμα"}));
        QCOMPARE(grid->verticalHeader()->width(), 40);
        // Widths of the five widget columns. The position column is the vertical header, 40 wide,
        // so the total is 40 + 210 + 4 * 90 = 610 within a grid of 625.
        const int widths[] = {210, 90, 90, 90, 90};
        const Qt::Alignment titles[] = {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                        Qt::AlignHCenter, Qt::AlignLeft};
        const Qt::Alignment cells[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter,
                                       Qt::AlignHCenter, Qt::AlignHCenter};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(grid->columnWidth(c), widths[c]);
            // The item's alignment also carries a vertical part, so only the horizontal bits are
            // compared.
            const auto titleAlign = Qt::Alignment(grid->horizontalHeaderItem(c)->textAlignment());
            QCOMPARE(titleAlign & Qt::AlignHorizontal_Mask, titles[c]);
            const auto cellAlign = Qt::Alignment(grid->item(0, c)->textAlignment());
            QCOMPARE(cellAlign & Qt::AlignHorizontal_Mask, cells[c]);
            QVERIFY(!(grid->item(0, c)->flags() & Qt::ItemIsEditable));
        }
        QCOMPARE(grid->rowHeight(0), 20);
        QCOMPARE(grid->horizontalHeader()->height(), 20);
        for (QWidget* part :
             QList<QWidget*>{grid, grid->horizontalHeader(), grid->verticalHeader()}) {
            QVERIFY(part->font().bold());
            QCOMPARE(part->font().pixelSize(), 13);
        }
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(grid->showGrid());
        QVERIFY(grid->alternatingRowColors());
        QCOMPARE(grid->palette().color(QPalette::AlternateBase), QColor(192, 192, 192));
        QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // Every title and cell reads in full, with the room the grid leaves around it.
        for (int c = 0; c < grid->columnCount(); ++c) {
            QList<QTableWidgetItem*> items{grid->horizontalHeaderItem(c)};
            for (int r = 0; r < grid->rowCount(); ++r)
                items << grid->item(r, c);
            for (QTableWidgetItem* item : items) {
                // An item without a font of its own returns a default font, not the one it is
                // drawn with, so the grid's font has to be measured in that case.
                const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : grid->font();
                QVERIFY(font.bold());
                QVERIFY2(QFontMetrics(font).horizontalAdvance(item->text()) <=
                             grid->columnWidth(c) - 8,
                         qPrintable(item->text()));
            }
        }
        // The whole row is selected, not one cell.
        QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 5);
    }

    void wrongRowsInPaperOrder()
    {
        frmResults->show();
        QList<QStringList> rows = gridRows();
        rows.removeFirst();
        // Questions 10, 12 and 700 each occur twice in the paper, once right and once wrong. Only
        // the wrong occurrence may stay, so filtering has to go by record and not by question id.
        QCOMPARE(rows, kWrongRows);
        // The row-number column shows each row's position in the paper.
        QTableWidget* grid = frmResults->results;
        for (int r = 0; r < grid->rowCount(); ++r)
            QCOMPARE(grid->verticalHeaderItem(r)->text(), kWrongRows[r][0]);
        // Grid row 1 is the first wrong answer and is current as soon as the window opens.
        QCOMPARE(frmResults->currentGridRow(), 1);
    }

    // The row header falls back to the row's own number, 1, when the position is empty, while
    // cell() still returns the empty text from the file. A position that is present, such as 9, is
    // shown as it is.
    void rowNumberWhereThePositionIsEmpty()
    {
        reopen(paper({{"", ch1, "11", "1", "3"}, {"9", ch1, "10", "0", "2"}}));
        QTableWidget* grid = frmResults->results;
        QCOMPARE(grid->verticalHeaderItem(0)->text(), QString("1"));
        QCOMPARE(frmResults->cell(0, 1), QString());
        QCOMPARE(grid->verticalHeaderItem(1)->text(), QString("9"));
    }

    // The row number counts wrong answers in the grid, not positions in the paper: row 1 of kPaper
    // is position 2, marked 1 with 3 correct, hence yellow in box 1 and green in box 3.
    void shownQuestion_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("colours");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QSize>("picture");

        const QStringList four10{"1) 10 Ω", "2) 100 Ω", "3) 1 kΩ", "4) 10 kΩ"};
        QTest::addRow("wrong, with picture")
            << kPaper << 1 << "YWGW"
            << "Ποιο είναι το πηνίο;" << QStringList{"1) Το Α", "2) Το Β", "3) Το Γ", "4) Το Δ"}
            << QSize(40, 30);
        // This question has two answers only, so the last two captions are empty strings without
        // even a number in front.
        QTest::addRow("unanswered shows only green")
            << kPaper << 2 << "WGWW"
            << "Τι σημαίνει QRZ;"
            << QStringList{"1) Ποιος με καλεί;", "2) Ποιο είναι το σήμα μου;", "", ""}
            << QSize(0, 0);
        QTest::addRow("wrong, no picture")
            << kPaper << 3 << "WGYW"
            << "Πόσα Ohm έχει ο αντιστάτης;" << four10 << QSize(0, 0);
        QTest::addRow("correct 0 and answered shows only yellow")
            << kPaper << 4 << "WYWW"
            << "Ποιος εκδίδει την άδεια;"
            << QStringList{"1) Η Περιφέρεια", "2) Το Υπουργείο", "3) Ο Δήμος", "4) Η ΕΕΤΤ"}
            << QSize(0, 0);
        QTest::addRow("unanswered, first box green")
            << kPaper << 5 << "GWWW"
            << "Τι μετρά το βολτόμετρο;"
            << QStringList{"1) Τάση", "2) Ρεύμα", "3) Ισχύ", "4) Αντίσταση"} << QSize(0, 0);
        // A blank makes the texts differ, so the row stays; both numbers are 3.
        QTest::addRow("marked and correct: green wins")
            << paper({{"1", ch1, "10", " 3", "3"}}) << 1 << "WWGW"
            << "Πόσα Ohm έχει ο αντιστάτης;" << four10 << QSize(0, 0);
        // Boxes are numbered 1 to 4, so 5 and -1 match none of them. Both are valid integers, so
        // no error is reported either.
        QTest::addRow("numbers out of range colour nothing")
            << paper({{"1", ch1, "10", "5", "-1"}}) << 1 << "WWWW"
            << "Πόσα Ohm έχει ο αντιστάτης;" << four10 << QSize(0, 0);
    }

    void shownQuestion()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, row);
        QFETCH(QString, colours);
        QFETCH(QString, question);
        QFETCH(QStringList, answers);
        QFETCH(QSize, picture);
        reopen(file);
        // Row 1 is not clicked, so that case checks what opening the window shows by itself.
        if (row != 1)
            selectRow(row);
        QCOMPARE(frmResults->currentGridRow(), row);
        QCOMPARE(boxColours(), colours);
        QCOMPARE(frmResults->Erotisi->text(), question);
        QCOMPARE(captions(), answers);
        QCOMPARE(frmResults->Eikona->picture().size(), picture);
    }

    void selectionByMouseAndKeys()
    {
        frmResults->show();
        QTableWidget* grid = frmResults->results;
        grid->setFocus();
        QCOMPARE(frmResults->Erotisi->text(), QString("Ποιο είναι το πηνίο;"));
        QCOMPARE(frmResults->Eikona->picture().size(), QSize(40, 30));

        // A two-answer question right after a four-answer one.
        pressKey(Qt::Key_Down);
        QCOMPARE(frmResults->currentGridRow(), 2);
        QCOMPARE(frmResults->Erotisi->text(), QString("Τι σημαίνει QRZ;"));
        // Boxes 3 and 4 held answers of the question before and must be emptied, not just left
        // alone.
        QCOMPARE(captions().mid(2), QStringList({"", ""}));
        QCOMPARE(boxColours(), QString("WGWW"));
        QVERIFY(frmResults->Eikona->picture().isNull());

        selectRow(5);
        QCOMPARE(frmResults->currentGridRow(), 5);
        QCOMPARE(frmResults->Erotisi->text(), QString("Τι μετρά το βολτόμετρο;"));
        QCOMPARE(boxColours(), QString("GWWW"));

        // The step from row 5 to row 4 starts at the clicked row, so mouse and keys share one
        // current row.
        pressKey(Qt::Key_Up);
        QCOMPARE(frmResults->currentGridRow(), 4);
        QCOMPARE(frmResults->Erotisi->text(), QString("Ποιος εκδίδει την άδεια;"));
        QCOMPARE(boxColours(), QString("WYWW"));
        QVERIFY(frmResults->isVisible());
    }

    void pictureReadAtEveryShowing()
    {
        frmResults->show();
        QCOMPARE(frmResults->Eikona->picture().size(), QSize(40, 30));
        // The file changes while the window is open. Leaving row 1 and coming back must show the
        // new size, so a picture kept from the first showing would fail here.
        QVERIFY(writePicture(coil(), QSize(50, 20)));
        selectRow(2);
        selectRow(1);
        QCOMPARE(frmResults->Eikona->picture().size(), QSize(50, 20));
    }

    void openedTwiceFromTheMainWindow()
    {
        const int allowed = modalCentreAllowance(frmMain);
        QList<QList<QStringList>> seen;
        for (int round = 0; round < 2; ++round) {
            // The value -1 stays if the callback never runs, and the range check below then fails
            // instead of passing unnoticed.
            int offCentre = -1;
            // The callback runs while the window is open, so everything that needs it visible is
            // gathered here and compared after trigger() has returned.
            ModalWatcher watcher([&](QWidget* window) {
                offCentre = modalOffCentre(window, frmMain);
                seen << gridRows();
                // Leave another row selected; the next opening starts afresh.
                selectRow(3);
            });
            frmMain->showResults->trigger();
            QCOMPARE(watcher.seen.data(), static_cast<QWidget*>(frmResults));
            QVERIFY2(offCentre >= 0 && offCentre <= allowed,
                     qPrintable(QString("%1 > %2").arg(offCentre).arg(allowed)));
            QVERIFY(!frmResults->isVisible());
        }
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], seen[1]);
        // The extra row is the title row that gridRows() puts first.
        QCOMPARE(seen[0].size(), kWrongRows.size() + 1);
    }

    void closing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addRow("Escape in the grid") << "escape grid";
        QTest::addRow("Escape on the button") << "escape button";
        QTest::addRow("close button") << "btnExit";
        QTest::addRow("title-bar close box") << "close box";
    }

    void closing()
    {
        QFETCH(QString, way);
        bool closed = false;
        // Each way acts on a different target: the key goes to the grid or to the button, the
        // click to the button, and close() sends the window the same kind of event as its title
        // bar would.
        ModalWatcher watcher([&](QWidget* window) {
            if (way == "escape grid")
                QTest::keyClick(frmResults->results, Qt::Key_Escape);
            else if (way == "escape button")
                QTest::keyClick(frmResults->btnExit, Qt::Key_Escape);
            else if (way == "btnExit")
                QTest::mouseClick(frmResults->btnExit, Qt::LeftButton);
            else
                window->close();
            // Recorded right after the action, inside the callback, so the window has to close
            // because of that action and not through something later.
            closed = !window->isVisible();
        });
        frmMain->showResults->trigger();
        QCOMPARE(watcher.seen.data(), static_cast<QWidget*>(frmResults));
        QVERIFY(closed);
        QVERIFY(frmMain->isVisible());
    }

    // Return and Space are included because they often press a button in a dialog; here neither
    // they nor a letter or Tab may close the window.
    void otherKeysLeaveItOpen()
    {
        frmResults->show();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_A, Qt::Key_Tab})
            QTest::keyClick(frmResults->results, key);
        QVERIFY(frmResults->isVisible());
    }

    void everyAnswerCorrect()
    {
        // Shown first with a question, so nothing of it may remain.
        frmResults->show();
        // Makes sure there really was a question on display, without which the emptiness checks
        // below would prove nothing.
        QVERIFY(!frmResults->Erotisi->text().isEmpty());
        reopen(paper({{"1", ch1, "10", "2", "2"}, {"2", ch1, "11", "3", "3"}}));
        // One row is the titles alone, and current row 0 below stands for no selected question.
        QCOMPARE(frmResults->gridRowCount(), 1);
        QCOMPARE(frmResults->currentGridRow(), 0);
        QVERIFY(frmResults->Erotisi->text().isEmpty());
        QVERIFY(frmResults->Eikona->picture().isNull());
        QCOMPARE(captions(), QStringList({"", "", "", ""}));
        QCOMPARE(boxColours(), QString("WWWW"));
    }

    void sameGridForEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("file");
        QByteArray lf = kPaper;
        lf.replace("\r\n", "\n");
        QByteArray emptyLines = kPaper;
        // Doubling each line end puts an empty line after each record, and the row that uses it
        // adds one more in front of the titles.
        emptyLines.replace("\r\n", "\r\n\r\n");
        QTest::addRow("as written") << kPaper;
        QTest::addRow("LF line ends") << lf;
        QTest::addRow("UTF-8 byte-order mark") << "\xEF\xBB\xBF" + kPaper;
        QTest::addRow("empty lines") << "\r\n" + emptyLines;
        QTest::addRow("no line end at the end") << kPaper.chopped(2);
        QTest::addRow("UTF-16LE with mark") << encoded(kPaper, QStringConverter::Utf16LE, true);
        QTest::addRow("UTF-16BE with mark") << encoded(kPaper, QStringConverter::Utf16BE, true);
        // Without a mark the reader has to tell the byte order from the zero byte beside the
        // leading delimiter.
        QTest::addRow("UTF-16LE without mark") << encoded(kPaper, QStringConverter::Utf16LE, false);
        QTest::addRow("UTF-16BE without mark") << encoded(kPaper, QStringConverter::Utf16BE, false);
    }

    void sameGridForEveryEncoding()
    {
        QFETCH(QByteArray, file);
        reopen(file);
        QList<QStringList> rows = gridRows();
        // takeFirst() also removes the titles, leaving only the records for the next comparison.
        QCOMPARE(rows.takeFirst(),
                 QStringList({"", "Κεφάλαιο", "Ερώτηση", "Απάντηση", "Σωστό", "Αποτέλεσμα"}));
        QCOMPARE(rows, kWrongRows);
        QCOMPARE(frmResults->Erotisi->text(), QString("Ποιο είναι το πηνίο;"));
    }

    void resultFileCannotBeOpened()
    {
        // The window is filled once before the failure, so the empty controls checked at the end
        // show that old content was cleared.
        frmResults->show();
        frmResults->hide();
        // Removed after the main window's test, with a folder of its name left.
        QVERIFY(QFile::remove(resultFile()));
        QVERIFY(QDir().mkdir(resultFile()));
        // The guard also works when a check fails and returns early. A folder left under this name
        // would keep init() from writing the result file for the tests that follow.
        auto removeFolder = qScopeGuard([&] { QDir().rmdir(resultFile()); });
        frmResults->show();
        QVERIFY(frmResults->isVisible());
        const QStringList reports = takeReports();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(resultFile()), qPrintable(reports[0]));
        // The titles still count as one grid row although the widget has no rows, the same state
        // as for a paper without wrong answers.
        QCOMPARE(frmResults->gridRowCount(), 1);
        QCOMPARE(frmResults->results->rowCount(), 0);
        QVERIFY(frmResults->Erotisi->text().isEmpty());
        QCOMPARE(captions(), QStringList({"", "", "", ""}));
    }

    void pictureFailures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("question");
        // A piece of text that the report must contain. For the absolute path it is only the
        // ending, as the temporary folder has a different name on each run.
        QTest::addColumn<QString>("named");
        QTest::addRow("missing file") << "800" << QByteArray() << "Τι δείχνει η εικόνα;"
                                      << "/Images/missing.jpg»";
        QTest::addRow("not a picture")
            << "800" << QByteArray("not a picture") << "Τι δείχνει η εικόνα;"
            << "/Images/missing.jpg»";
        // The names carry no .jpg. Seen from the pictures folder, this one leads to a picture that
        // does exist, so the error must come from the name being refused and not from a missing
        // file.
        QTest::addRow("parent folder") << "801" << QByteArray() << "Εικόνα έξω από τον φάκελο"
                                       << "«../outside»";
        QTest::addRow("sub-folder") << "802" << QByteArray() << "Εικόνα σε υποφάκελο"
                                    << "«sub\\outside»";
        QTest::addRow("dot dot") << "803" << QByteArray() << "Εικόνα με όνομα .."
                                 << "«..»";
        QTest::addRow("absolute path") << "804" << QByteArray() << "Απόλυτη διαδρομή"
                                       << "/outside»";
    }

    void pictureFailures()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, content);
        QFETCH(QString, question);
        QFETCH(QString, named);
        const QString missing = images() + "/missing.jpg";
        // Empty content means that the file is not created at all, which is the missing-file case.
        if (!content.isEmpty()) {
            QFile file(missing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        auto remove = qScopeGuard([&] { QFile::remove(missing); });
        // A row with a picture first, then the failing one.
        reopen(paper({{"1", ch1, "11", "2", "3"}, {"2", ch4, id, "2", "1"}}));
        QCOMPARE(frmResults->Eikona->picture().size(), QSize(40, 30));
        selectRow(2);
        // Model row 1 is the second record: the selection moves on even though showing its picture
        // fails.
        QCOMPARE(frmResults->results->selectionModel()->selectedRows().value(0).row(), 1);
        const QStringList reports = takeReports();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(named), qPrintable(reports[0]));
        // Colours and text of the new row, picture and answers of the last one.
        QCOMPARE(boxColours(), QString("GYWW"));
        QCOMPARE(frmResults->Erotisi->text(), question);
        QCOMPARE(frmResults->Eikona->picture().size(), QSize(40, 30));
        // These are still the answers of question 11. Colours and question text are already new at
        // the point of failure, while the picture and the answers are not replaced. Moving the
        // picture step would change what stays on screen.
        QCOMPARE(captions(), QStringList({"1) Το Α", "2) Το Β", "3) Το Γ", "4) Το Δ"}));
    }

    // Either of the two number cells may be at fault, and the report must quote the text of that
    // cell, even when it is empty.
    void cellThatIsNotANumber_data()
    {
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QString>("text");
        QTest::addRow("marked answer") << QStringList{"1", ch1, "10", "x", "2"} << "«x»";
        QTest::addRow("correct answer") << QStringList{"1", ch1, "10", "1", "2a"} << "«2a»";
        QTest::addRow("empty correct answer") << QStringList{"1", ch1, "10", "1", ""} << "«»";
    }

    void cellThatIsNotANumber()
    {
        QFETCH(QStringList, record);
        QFETCH(QString, text);
        reopen(paper({record}));
        const QStringList reports = takeReports();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(text), qPrintable(reports[0]));
        // The record is still listed below the titles although it cannot be shown in full.
        QCOMPARE(frmResults->gridRowCount(), 2);
    }

    void questionOutsideTheQuerysSet()
    {
        // After an exam of type 4, question 600 is not in the question query.
        dm->selectErotiseis("SELECT * FROM EROTISEISN WHERE KAT1_A=1;");
        frmResults->show();
        QCOMPARE(frmResults->Eikona->picture().size(), QSize(40, 30));
        pressKey(Qt::Key_Down);
        QCOMPARE(frmResults->currentGridRow(), 2);
        // The colours come from the sheet, where 0 is marked and 2 correct, so they appear even
        // though the question is not found. Its text, picture and answers are emptied, and no
        // error is reported, or cleanup() would fail.
        QCOMPARE(boxColours(), QString("WGWW"));
        QVERIFY(frmResults->Erotisi->text().isEmpty());
        QVERIFY(frmResults->Eikona->picture().isNull());
        QCOMPARE(captions(), QStringList({"", "", "", ""}));
    }

    // Accepted are blanks in front, an optional sign and digits up to the end of the text, within
    // the range of int. A blank after the digits is refused, and so is 2147483648, one above the
    // highest value. For refused texts the value column is a filler that is not compared.
    void cellToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        QTest::addRow("digit") << "3" << 3 << true;
        QTest::addRow("blanks in front") << "  42" << 42 << true;
        QTest::addRow("signs") << "-1" << -1 << true;
        QTest::addRow("lowest") << "-2147483648" << INT_MIN << true;
        QTest::addRow("highest") << "2147483647" << INT_MAX << true;
        QTest::addRow("too large") << "2147483648" << 0 << false;
        QTest::addRow("blank after") << "3 " << 0 << false;
        QTest::addRow("empty") << "" << 0 << false;
        QTest::addRow("sign only") << "-" << 0 << false;
        QTest::addRow("letters") << "Λάθος" << 0 << false;
        QTest::addRow("decimal point") << "2.0" << 0 << false;
    }

    void cellToInt()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, valid);
        int got = 0;
        // The leading :: is needed: inside this class the plain name means the test slot itself,
        // which hides the function under test.
        const QString error = appErrorText([&] { got = ::cellToInt(text); });
        QCOMPARE(error.isEmpty(), valid);
        if (valid)
            QCOMPARE(got, value);
        else
            QVERIFY(error.contains("«" + text + "»"));
    }
};

SHELL_TEST_MAIN(TestReviewWindow)
#include "tst_reviewwindow.moc"
