/*
 * Drives the print window as a user would, through its combo boxes, number field, buttons and
 * keys, and checks the document, preview, messages and files that come out. A generated bank is
 * written to a temporary folder, which becomes the current folder while the tests run; the window
 * set and one question catalogue are built on it once and shared. The tests that need a window of
 * their own give it a fresh progress store. Choosers and delays set on the window class outlive a
 * single window, so a test that changes them puts them back before its checks.
 */
#include "../shell/ShellTest.h"
#include "PdfProbe.h"

#include "exam/PaperComposition.h"
#include "exam/ResultFile.h"
#include "exam/Scoring.h"
#include "progress/ProgressStore.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/rtdm.h"
#include "shell/Startup.h"
#include "shell/unMain.h"
#include "study/PracticeChoice.h"
#include "study/ProgressRecording.h"
#include "testutil/FixtureDb.h"
#include "windows/unPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Chapter 2: 566-601, chapter 3: 694-717, all in the set of type 4 alone, so
// that the other types find the bank too small. 567 has a picture.
QString bankSql()
{
    QString sql = FixtureDb::schemaSql();
    // Both counters run through the whole bank instead of restarting for each question: 36 + 24
    // ids give question rows 1-60 and answer rows 1-240.
    int row = 1;
    int answerRow = 1;
    QList<int> ids;
    for (int id = 566; id <= 601; ++id)
        ids << id;
    for (int id = 694; id <= 717; ++id)
        ids << id;
    for (const int id : std::as_const(ids)) {
        sql += FixtureDb::questionRow(row++, kefalaioOfId(id), id,
                                      QString("Q%1 Ποια απάντηση ισχύει;").arg(id),
                                      id == 567 ? "pic" : "0", 0, 0, 0, 1);
        // The right answer follows from the id alone, as 1 + id % 4, and is the one row flagged
        // -1. For 566, 566 % 4 is 2, so answer 3 is right. The other helpers work out the key by
        // the same formula instead of reading it from the bank, so a change here must be made in
        // them too.
        for (int k = 1; k <= 4; ++k)
            sql += FixtureDb::answerRow(answerRow++, id, k, QString("A%1-%2").arg(id).arg(k),
                                        k == 1 + id % 4 ? -1 : 0);
    }
    return sql;
}

// Builds a stored question by the bank's own formulas for text, picture, answers and key, so that
// a record agrees with the bank row of the same id. The caller picks marked; it is a wrong answer
// whenever it differs from 1 + id % 4.
RecordedQuestion recorded(int id, int marked)
{
    RecordedQuestion q;
    q.position = 1;
    q.question.id = id;
    q.question.chapter = kefalaioOfId(id);
    q.question.text = QString("Q%1 Ποια απάντηση ισχύει;").arg(id);
    q.question.picture = id == 567 ? "pic" : "0";
    // Answers are numbered from 1 in texts and keys but sit in the array from 0, so answer k goes
    // to slot k - 1.
    for (int k = 1; k <= 4; ++k)
        q.question.answers[size_t(k - 1)] = QString("A%1-%2").arg(id).arg(k);
    q.question.key = 1 + id % 4;
    q.marked = marked;
    q.confirmed = true;
    q.secondsShown = 5;
    q.timesShown = 1;
    return q;
}

} // namespace

// The print window on a small bank and real stores, offscreen.
class TestPrintWindow : public QObject
{
    Q_OBJECT

private:
    // Declared first, so destroyed last: the folder is deleted only after the members below it are
    // gone.
    QTemporaryDir m_work;
    QString m_previousDir;
    std::unique_ptr<ReportRecorder> m_recorder;
    std::unique_ptr<BankCatalogue> m_catalogue;

    // A store of its own: empty, or with a wrong practice answer (570) and a bookmark (580).
    std::unique_ptr<ProgressStore> store(const QString& name, bool withRecords)
    {
        const QString path = m_work.filePath(name + ".db");
        // A file left under the same name would bring its old records along, so it goes before the
        // store opens the path.
        QFile::remove(path);
        auto s = std::make_unique<ProgressStore>(path);
        if (withRecords) {
            PracticeRecord p;
            p.answered = QDateTime::currentDateTimeUtc();
            // The inner term is the key less one, and stepping it on by one modulo 4 always gives
            // another answer from 1 to 4. For 570, 570 % 4 is 2, the key is 3 and the marked
            // answer is 4.
            p.asked = recorded(570, 1 + (1 + 570 % 4) % 4);
            // A record that fails to store yields a null pointer, which the calling test has to
            // check before it uses the store.
            if (s->recordPractice(p) != ProgressStore::Outcome::Stored ||
                !s->setBookmark(580, true))
                return nullptr;
        }
        return s;
    }

    // The result file of a type 4 exam with one wrong answer, or none.
    void resultFile(bool present)
    {
        // Removing comes first in both cases, so that "none" holds even when an earlier test row
        // stopped before its own tidying.
        QFile::remove(resultFilePath());
        if (!present)
            return;
        ResultSheet sheet{resultSheetTitles()};
        const ExamTypeInfo& type = ExamTypes[Kat1Apal];
        // The loop below reads one id for each position, so the draw has to return at least
        // erotiseisCount ids; the type 4 set of the bank must stay large enough for that.
        const QList<int> ids = drawPracticePaper(
            m_catalogue->questions(), examTypeSet(dm->catalogue(), Kat1Apal), Kat1Apal, 5);
        for (int i = 1; i <= type.erotiseisCount; ++i) {
            const int id = ids[i - 1];
            const int key = 1 + id % 4;
            // Position 2 alone is wrong: it takes the next answer, and 4 wraps to 1. Key 2 gives
            // marked 3, key 4 gives marked 1. The last cell of the row is then worded from the
            // comparison of the two.
            const int marked = i == 2 ? 1 + key % 4 : key;
            sheet << QStringList{
                QString::number(i),   kefalaioTitle(type.blocks[blockOfPosition(type, i)].kefalaio),
                QString::number(id),  QString::number(marked),
                QString::number(key), marked == key ? "Σωστό" : "Λάθος"};
        }
        saveResultSheet(resultFilePath(), sheet);
    }

    // The document kind doubles as the index in its combo box, so the entries must stand in the
    // order of the enum. The exam type is looked up by item data instead; a type not in the list
    // gives -1, which deselects.
    static void choosePaper(TfrmPrint& window, int examType, int number)
    {
        window.cmbDocument->setCurrentIndex(TfrmPrint::PracticePaper);
        window.cmbExamType->setCurrentIndex(window.cmbExamType->findData(examType));
        window.spnNumber->setValue(number);
    }

private slots:
    // The order matters: the bank folder and its picture exist and the current folder is switched
    // before the window set is created and the bank connected, and the catalogue comes last
    // because it is built from the connected dm.
    void initTestCase()
    {
        m_previousDir = QDir::currentPath();
        QVERIFY(m_work.isValid());
        const QString error = makeBankFolder(m_work.path(), bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // QImage::save() makes no folders, so Images must already be there from makeBankFolder().
        // The name matches the "pic" that question 567 carries.
        QVERIFY(picture.save(m_work.filePath("Images/pic.jpg")));
        QVERIFY(QDir::setCurrent(m_work.path()));
        m_recorder = std::make_unique<ReportRecorder>();
        createWindowSet();
        dm->connectBank();
        m_catalogue = std::make_unique<BankCatalogue>(*dm);
    }

    // Undoes the set-up in reverse. The catalogue was built on dm, so it goes before the window
    // set, and the current folder is restored before the temporary one is deleted.
    void cleanupTestCase()
    {
        QVERIFY2(m_recorder->reports.isEmpty(), qPrintable(m_recorder->reports.join('\n')));
        TfrmPrint::setSaveFileChooser({});
        m_catalogue.reset();
        destroyWindowSet();
        m_recorder.reset();
        QDir::setCurrent(m_previousDir);
    }

    // The recorded column switches both the progress store and the result file, so one flag serves
    // mistakes, bookmarks and the last result. An empty expected text matches anything, which
    // leaves the type 1 row with the check that some reason is shown.
    void eachDocumentOrItsReason_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("option"); // the exam type or the chapter
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("expected"); // a title's start, or the reason's words
        QTest::addColumn<bool>("made");
        QTest::addRow("paper of type 4")
            << int(TfrmPrint::PracticePaper) << 4 << false << "Φύλλο εξάσκησης αρ. 321" << true;
        QTest::addRow("paper of type 1: the bank too small")
            << int(TfrmPrint::PracticePaper) << 1 << false << "" << false;
        QTest::addRow("no mistakes yet")
            << int(TfrmPrint::MyMistakes) << 0 << false << "λάθη" << false;
        QTest::addRow("my mistakes")
            << int(TfrmPrint::MyMistakes) << 0 << true << "Τα λάθη μου" << true;
        QTest::addRow("chapter 2")
            << int(TfrmPrint::ChapterBooklet) << 2 << false << "Κεφάλαιο Β" << true;
        QTest::addRow("chapter 1: no questions")
            << int(TfrmPrint::ChapterBooklet) << 1 << false << "ερωτήσεις" << false;
        QTest::addRow("no bookmarks yet")
            << int(TfrmPrint::BookmarksBooklet) << 0 << false << "σελιδοδείκτη" << false;
        QTest::addRow("the bookmarked") << int(TfrmPrint::BookmarksBooklet) << 0 << true
                                        << "Οι ερωτήσεις με σελιδοδείκτη" << true;
        QTest::addRow("no result yet")
            << int(TfrmPrint::LastResult) << 0 << false << "αποτέλεσμα" << false;
        QTest::addRow("the last result")
            << int(TfrmPrint::LastResult) << 0 << true << "Το αποτέλεσμα της τελευταίας" << true;
    }

    // Each kind makes its preview, or says in Greek why it cannot and
    // offers neither way out; the print button needs a printer as well.
    void eachDocumentOrItsReason()
    {
        QFETCH(int, kind);
        QFETCH(int, option);
        QFETCH(bool, recorded);
        QFETCH(QString, expected);
        QFETCH(bool, made);
        // The row's tag names the database, so each row works on its own file.
        const auto progress = store(QTest::currentDataTag(), recorded);
        QVERIFY(progress);
        // The result file is put in place or removed before the window is constructed, so the
        // window finds the same state whenever it looks.
        resultFile(recorded);
        TfrmPrint window(*progress, *m_catalogue);
        // isVisible() is true only when the parents are shown as well, so the visibility checks
        // below need a window that is really up.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.spnNumber->setValue(321);
        window.cmbDocument->setCurrentIndex(kind);
        if (kind == TfrmPrint::PracticePaper)
            window.cmbExamType->setCurrentIndex(window.cmbExamType->findData(option));
        if (kind == TfrmPrint::ChapterBooklet)
            window.cmbChapter->setCurrentIndex(window.cmbChapter->findData(option));

        QCOMPARE(window.document().has_value(), made);
        QCOMPARE(window.btnPdf->isEnabled(), made);
        // Asked of the machine, so that the test holds both with and without an installed printer.
        const bool printers = !QPrinterInfo::availablePrinters().isEmpty();
        QCOMPARE(window.btnPrint->isEnabled(), made && printers);
        QCOMPARE(window.lblNoPrinter->isVisible(), !printers);
        QCOMPARE(window.lblMessage->isVisible(), !made);
        // No stale pages of the document shown before (the paper) under the reason.
        QCOMPARE(window.Preview->isVisible(), made);
        if (made) {
            QVERIFY2(window.document()->title.startsWith(expected),
                     qPrintable(window.document()->title));
            // The pages may come only after events have run, so these two checks retry. The
            // preview widget must end with the same page count as the window reports.
            QTRY_VERIFY(window.previewPages() > 0);
            QTRY_COMPARE(window.Preview->pageCount(), window.previewPages());
        } else {
            QVERIFY(!window.lblMessage->text().isEmpty());
            QVERIFY2(window.lblMessage->text().contains(expected),
                     qPrintable(window.lblMessage->text()));
            QCOMPARE(window.previewPages(), 0);
        }
        resultFile(false);
    }

    // The number field takes digits only, within 1 to the largest number;
    // the same number makes the same paper, another number another.
    void paperNumbers()
    {
        const auto progress = store("numbers", false);
        TfrmPrint window(*progress, *m_catalogue);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        choosePaper(window, Kat1Apal, 17);
        QCOMPARE(window.spnNumber->minimum(), 1);
        QCOMPARE(window.spnNumber->maximum(), int(kMaxPaperNumber));
        window.spnNumber->setFocus();
        // With the old number selected, the first accepted digit replaces it. The letter and the
        // minus are refused, so "4x2-" leaves 42, and Return commits it.
        window.spnNumber->selectAll();
        QTest::keyClicks(window.spnNumber, "4x2-");
        QTest::keyClick(window.spnNumber, Qt::Key_Return);
        QCOMPARE(window.spnNumber->value(), 42);
        window.spnNumber->selectAll();
        QTest::keyClicks(window.spnNumber, "12345678");
        QTest::keyClick(window.spnNumber, Qt::Key_Return);
        // Only the bound is checked, since the field may either refuse the surplus digits or
        // correct the number on commit.
        QVERIFY(window.spnNumber->value() <= int(kMaxPaperNumber));

        // Joins the HTML of every part into one text to compare whole papers. The document is read
        // right after setValue(), without running events, and must hold a value, so this works
        // only for a type that the bank can fill.
        const auto paperText = [&](int number) {
            window.spnNumber->setValue(number);
            QString text;
            for (const PrintBlock& block : window.document()->blocks)
                for (const PrintPart& part : block.parts)
                    text += part.html;
            return text;
        };
        const QString first = paperText(42);
        QVERIFY(first.contains("Q"));
        QCOMPARE(paperText(43) == first, false);
        // 43 was shown in between, so 42 has to be made again and cannot pass merely because
        // nothing changed.
        QCOMPARE(paperText(42), first);
    }

    void savedAsPdf_data()
    {
        QTest::addColumn<QString>("chosen"); // relative to the work folder; empty: cancelled
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("status");
        QTest::addRow("the .pdf added") << "out/paper"
                                        << "out/paper.pdf"
                                        << "Αποθηκεύτηκε";
        QTest::addRow("a name with .PDF") << "out/Φύλλο.PDF"
                                          << "out/Φύλλο.PDF"
                                          << "Αποθηκεύτηκε";
        QTest::addRow("a folder that is not there") << "missing/paper.pdf"
                                                    << ""
                                                    << "missing";
        QTest::addRow("the dialog cancelled") << ""
                                              << ""
                                              << "";
    }

    // "Αποθήκευση PDF…" proposes a Greek name with the date and writes the
    // paper where the dialog says; a place that cannot be written leaves a
    // Greek message and no file.
    void savedAsPdf()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, status);
        QVERIFY(QDir(m_work.path()).mkpath("out"));
        const auto progress = store("pdf", false);
        TfrmPrint window(*progress, *m_catalogue);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        choosePaper(window, Kat1Apal, 808);
        QString proposed;
        // The date is taken before and after the click, so that a run over midnight still accepts
        // the proposed name.
        const QDate before = QDate::currentDate();
        TfrmPrint::setSaveFileChooser([&](QWidget* parent, const QString& name) {
            proposed = name;
            // An empty path stands for a cancelled dialog. It is also returned when the parent is
            // not this window, which makes the rows that expect a file fail.
            return parent == &window && !chosen.isEmpty() ? m_work.filePath(chosen) : QString();
        });
        QTest::mouseClick(window.btnPdf, Qt::LeftButton);
        // The chooser refers to local variables of this function, so it is cleared before the
        // first check that could return early.
        TfrmPrint::setSaveFileChooser({});
        const QString name = QFileInfo(proposed).fileName();
        QVERIFY2(
            name == TfrmPrint::proposedFileName(TfrmPrint::PracticePaper, before) ||
                name == TfrmPrint::proposedFileName(TfrmPrint::PracticePaper, QDate::currentDate()),
            qPrintable(name));
        QVERIFY(name.startsWith("Διαγώνισμα-"));
        QVERIFY(window.lblStatus->text().contains(status));
        if (written.isEmpty()) {
            // Saving must not create the absent folder on its own. The cancelled row comes through
            // here too and skips only the wording check.
            QVERIFY(!QFileInfo::exists(m_work.filePath("missing")));
            if (!chosen.isEmpty())
                QVERIFY(window.lblStatus->text().contains("PDF") ||
                        window.lblStatus->text().contains("αποθηκ"));
            return;
        }
        const QString path = m_work.filePath(written);
        const QStringList pages = pdf::pageTexts(path);
        QVERIFY2(!pages.isEmpty(), qPrintable(path));
        QVERIFY(pages.first().contains("Φύλλο εξάσκησης αρ. 808"));
        // The total printed in the footer must equal the pages really in the file: with three
        // pages, the first reads "Σελίδα 1 από 3".
        QVERIFY(pages.first().contains(QString("Σελίδα 1 από %1").arg(pages.size())));
        QVERIFY(QFile::remove(path));
    }

    // Cancelled in its progress dialog, the saving leaves nothing behind
    // and says so.
    void savingCancelled()
    {
        const QString folder = m_work.filePath("cancelled");
        QVERIFY(QDir().mkpath(folder));
        const auto progress = store("cancel", false);
        TfrmPrint window(*progress, *m_catalogue);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The chapter 2 booklet holds 36 questions, 566 to 601.
        window.cmbDocument->setCurrentIndex(TfrmPrint::ChapterBooklet);
        window.cmbChapter->setCurrentIndex(window.cmbChapter->findData(2));
        QVERIFY(window.document().has_value());
        TfrmPrint::setSaveFileChooser(
            [&](QWidget*, const QString&) { return folder + "/booklet.pdf"; });
        // Without a delay the progress dialog comes up even when the saving is quick, which gives
        // the watcher something to cancel.
        TfrmPrint::setProgressDelay(0);
        bool cancelled = false;
        ModalWatcher watcher([&](QWidget* shown) {
            if (auto* dialog = qobject_cast<QProgressDialog*>(shown)) {
                dialog->cancel();
                cancelled = true;
            }
        });
        QTest::mouseClick(window.btnPdf, Qt::LeftButton);
        // The delay and the chooser belong to the class, so both are put back before any check can
        // leave the test.
        TfrmPrint::setProgressDelay(400);
        TfrmPrint::setSaveFileChooser({});
        QVERIFY(cancelled);
        QVERIFY2(window.lblStatus->text().contains("ακυρώθηκε"),
                 qPrintable(window.lblStatus->text()));
        // Hidden entries are listed too, so that a partly written or temporary file also counts as
        // something left behind.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // The review reads the last exam's questions from the question query; the
    // window's papers leave it as the exam did.
    void questionQueryUntouched()
    {
        // Puts the query where an exam would leave it, on the type 4 selection with question 600
        // current. Statement, row count and current row are compared afterwards, since running the
        // same statement again would change only the last.
        dm->selectErotiseis(QString::fromUtf16(ExamTypes[Kat1Apal].statement));
        QVERIFY(dm->findErotisi(600));
        const QString statement = dm->sqlErotiseis.sql;
        const int rows = dm->sqlErotiseis.recordCount();
        const auto progress = store("query", false);
        {
            // The inner block destroys the window before the comparison, so that its closing is
            // covered as well as its two papers.
            TfrmPrint window(*progress, *m_catalogue);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            choosePaper(window, Kat1Apal, 99);
            QTRY_VERIFY(window.previewPages() > 0);
            choosePaper(window, Kat1Apal, 100);
            QTRY_VERIFY(window.previewPages() > 0);
        }
        QCOMPARE(dm->sqlErotiseis.sql, statement);
        QCOMPARE(dm->sqlErotiseis.recordCount(), rows);
        QCOMPARE(dm->sqlErotiseis.fieldAsInteger("EROTISIAA"), 600);
    }

    // "Εκτύπωση…" after "Αναζήτηση…" in "Μελέτη" opens the window, modal and
    // centred over the main window, each control named; Escape closes it.
    void fromTheMenuAndEscape()
    {
        frmMain->show();
        const QList<QAction*> study = frmMain->mnuMelet->actions();
        const qsizetype search = study.indexOf(frmMain->actSearch);
        QVERIFY(search >= 0 && search + 1 < study.size());
        QCOMPARE(study[search + 1], frmMain->actPrint);
        QCOMPARE(frmMain->actPrint->text(), QString("Εκτύπωση…"));
        QVERIFY(!frmMain->actPrint->statusTip().isEmpty());

        const int allowed = modalCentreAllowance(frmMain);
        // Stays -1 if the print window never appears, which the range check at the end turns into
        // a failure.
        int offCentre = -1;
        bool modal = false;
        bool closedByEscape = false;
        QStringList unnamed;
        // Runs while trigger() is still held by the modal window. A failed check in here would
        // leave only the lambda, so the findings are kept in variables and checked after the
        // window has closed.
        ModalWatcher watcher([&](QWidget* window) {
            auto* print = qobject_cast<TfrmPrint*>(window);
            if (!print)
                return;
            offCentre = modalOffCentre(window, frmMain);
            modal = window->isModal();
            for (QWidget* control : window->findChildren<QWidget*>()) {
                const bool named =
                    qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractButton*>(control) ||
                    qobject_cast<QAbstractSpinBox*>(control) || control == print->Preview;
                // Only direct children of the window count; the inner parts of a combo box, spin
                // box or preview are not expected to have names of their own.
                if (named && control->parentWidget() == window &&
                    control->accessibleName().isEmpty())
                    unnamed << control->objectName();
            }
            // The key goes to the focused control, as from a keyboard, so a control that swallows
            // Escape would be noticed. The window itself receives it when nothing has focus.
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
            closedByEscape = !window->isVisible();
        });
        frmMain->actPrint->trigger();
        QVERIFY(watcher.seen.isNull()); // destroyed once closed
        QVERIFY(modal);
        QVERIFY(closedByEscape);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QVERIFY2(offCentre >= 0 && offCentre <= allowed,
                 qPrintable(QString("%1 > %2").arg(offCentre).arg(allowed)));
        frmMain->hide();
    }
};

SHELL_TEST_MAIN(TestPrintWindow)
#include "tst_printwindow.moc"
