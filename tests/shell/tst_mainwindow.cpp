/*
 * Drives the main window and the windows it opens through actions, buttons, keys and clicks, then
 * compares what the user would see. initTestCase() makes a bank folder the working directory once
 * for the whole run; init() then builds and shows a fresh window set for each test row, and
 * cleanup() fails the row if a report was recorded. A command that opens a modal window does not
 * return until that window closes, so such tests set up a ModalWatcher first, act inside its
 * callback and check the results after trigger() returns.
 */
#include "ShellTest.h"

#include "Version.h"
#include "questionbank/rtdm.h"
#include "shell/Startup.h"
#include "shell/unMain.h"
#include "testutil/FixtureDb.h"
#include "widgets/Controls.h"
#include "windows/unAbout.h"
#include "windows/unResults.h"
#include "windows/unTest.h"

#include <QDir>
#include <QFile>
#include <QLayout>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QUrl>

// The main window with its commands, and the about window it shows.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Saved by initTestCase() before it changes the directory, and put back by cleanupTestCase().
    QString m_previousDir;
    // One folder for the whole run, so a file that a test puts into it must be removed again or
    // the next row finds it.
    QTemporaryDir m_work;
    // Created before the window set, so that a report made while the windows are built is also in
    // the list cleanup() checks.
    std::unique_ptr<ReportRecorder> m_recorder;

    // Both sides premultiplied, as a pixmap holds them; a channel may still
    // differ by one where a processor's vector code rounds another way.
    static QImage imageOf(const QIcon& icon)
    {
        return icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    static QImage resourceImage(const QString& name)
    {
        return QImage(QStringLiteral(":/resources/icons/%1.png").arg(name))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Empty when the icon shows the picture, else where it first differs.
    static QString iconDifference(const QIcon& icon, const QString& name)
    {
        // Returns a text instead of a bool so that a failed QCOMPARE with an empty string prints
        // where and how the pictures differ.
        const QImage shown = imageOf(icon);
        const QImage expected = resourceImage(name);
        // The sizes must agree first, because the loops take their limits from the shown image and
        // read the expected one at the same coordinates.
        if (shown.size() != expected.size())
            return QStringLiteral("size %1x%2").arg(shown.width()).arg(shown.height());
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                // A red of 128 against 129 passes, 128 against 130 is reported. The colours are
                // printed as eight hex digits, alpha first, so opaque blue reads ff0000ff.
                if (qAbs(qRed(a) - qRed(b)) > 1 || qAbs(qGreen(a) - qGreen(b)) > 1 ||
                    qAbs(qBlue(a) - qBlue(b)) > 1 || qAbs(qAlpha(a) - qAlpha(b)) > 1)
                    return QStringLiteral("pixel %1,%2: %3 instead of %4")
                        .arg(x)
                        .arg(y)
                        .arg(a, 8, 16, QLatin1Char('0'))
                        .arg(b, 8, 16, QLatin1Char('0'));
            }
        }
        return {};
    }

    // The tests write into this folder without making it, so it has to exist once initTestCase()
    // has run.
    QString images() const { return m_work.path() + "/Images"; }

    static QToolButton* toolButton(const char* name)
    {
        // Searches the toolbar alone and gives null for an unknown name, which commands() checks
        // before it uses the button.
        return frmMain->ToolBar1->findChild<QToolButton*>(name);
    }

    // Clicks the regulation-document button and tells whether it ran.
    static bool mainTakesClicks()
    {
        // Stays false when the click does not arrive, which reviewCommand() takes as the sign that
        // a modal window blocks the main one.
        bool ran = false;
        TfrmMain::setUrlOpener([&](const QUrl&) { return ran = true; });
        // Through the window system, where a modal window blocks the click.
        QToolButton* button = toolButton("ToolButton3");
        // The click goes to the top-level window's handle, so the button's centre has to be given
        // in that window's coordinates.
        const QPoint at = button->mapTo(frmMain, button->rect().center());
        QTest::mouseClick(frmMain->windowHandle(), Qt::LeftButton, {}, at);
        // The opener refers to the local flag, so it must be gone before this function returns.
        TfrmMain::setUrlOpener({});
        return ran;
    }

private slots:
    void initTestCase()
    {
        // Has to come before setCurrent(), after which the old directory could no longer be asked
        // for.
        m_previousDir = QDir::currentPath();
        QVERIFY(m_work.isValid());
        // The bank gets the schema without question rows. An empty text means success; otherwise
        // it becomes the failure message.
        const QString error = makeBankFolder(m_work.path(), FixtureDb::schemaSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(QDir::setCurrent(m_work.path()));
    }

    // The temporary folder is deleted with the test object, later than this, so the process has
    // left it by then.
    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    void init()
    {
        m_recorder = std::make_unique<ReportRecorder>();
        createWindowSet();
        frmMain->show();
    }

    void cleanup()
    {
        // Several reports are joined with line breaks, so the failure message shows them all.
        QVERIFY2(m_recorder->reports.isEmpty(), qPrintable(m_recorder->reports.join('\n')));
        destroyWindowSet();
        m_recorder.reset();
        // regulationDocument() leaves an opener that refers to its own local list; a later command
        // must not call it once that list is gone.
        TfrmMain::setUrlOpener({});
    }

    void windowDesign()
    {
        QCOMPARE(frmMain->windowTitle(), QString("Αιθεροδρόμος V1.2"));
        QCOMPARE(frmMain->minimumSize(), QSize(800, 600));
        QCOMPARE(frmMain->size(), QSize(800, 600));
        QCOMPARE(frmMain->palette().color(QPalette::Window), QColor(160, 160, 164));
        const QPoint offCentre =
            frmMain->frameGeometry().center() - frmMain->screen()->availableGeometry().center();
        // The distance is the sum of both axes, which leaves room for halved odd sizes: an offset
        // of (1, 1) passes, (2, 1) does not.
        QVERIFY(offCentre.manhattanLength() <= 2);
        // "Αρχείο", then the study features' "Μελέτη".
        QCOMPARE(frmMain->menuBar()->actions().size(), 2);
        QCOMPARE(frmMain->menuBar()->actions().first()->text(), QString("Αρχείο"));
        QCOMPARE(frmMain->menuBar()->actions().at(1)->menu(), frmMain->mnuMelet);
        QCOMPARE(frmMain->mnuMelet->title(), QString("Μελέτη"));
        const QList<QAction*> study = frmMain->mnuMelet->actions();
        const QList<QPair<QAction*, QString>> items = {
            {frmMain->actReadiness, "Ετοιμότητα…"},
            {frmMain->actProgress, "Η πρόοδός μου…"},
            {frmMain->actPractice, "Εξάσκηση…"},
            {frmMain->actSearch, "Αναζήτηση…"},
            {frmMain->actPrint, "Εκτύπωση…"},
        };
        // Checked before the loop, which indexes both lists by the same number. The order of the
        // entries is part of the test.
        QCOMPARE(study.size(), items.size());
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(study[i], items[i].first);
            QCOMPARE(study[i]->text(), items[i].second);
        }
        for (const QAction* action : study)
            QVERIFY(!action->statusTip().isEmpty());
        QCOMPARE(frmMain->ToolBar1->iconSize(), QSize(48, 48));
        QCOMPARE(frmMain->ToolBar1->toolButtonStyle(), Qt::ToolButtonIconOnly);

        QVERIFY(frmMain->hintPanel->text().isEmpty());
        // The address macro is a string literal, joined at compile time with the four blanks and
        // the dot that belong to the panel's text.
        QCOMPARE(frmMain->contactPanel->text(), QString(AITHERODROMOS_CONTACT_EMAIL "    ."));
        QVERIFY(frmMain->contactPanel->alignment() & Qt::AlignRight);
    }

    void statusPanels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("hintWidth");
        // A hint width of -1 stands for no fixed value; the test then asks for more than 500
        // pixels only.
        QTest::addRow("design width") << 800 << -1;
        QTest::addRow("wide") << 1400 << 650;
    }

    void statusPanels()
    {
        QFETCH(int, width);
        QFETCH(int, hintWidth);
        frmMain->resize(width, 600);
        // A resize leaves layout work in the event queue. Sending the posted events and activating
        // the layout makes the geometry below current.
        QApplication::sendPostedEvents();
        frmMain->StatusBar1->layout()->activate();
        // The address is always readable; the hint panel takes 650 pixels
        // where the window leaves room for both.
        const QFontMetrics metrics(frmMain->contactPanel->font());
        // Compares the width the text needs in the panel's own font with the space inside the
        // panel's margins, so a cut-off address fails.
        QVERIFY(frmMain->contactPanel->contentsRect().width() >=
                metrics.horizontalAdvance(frmMain->contactPanel->text()));
        // QRect::right() is the last column inside the rectangle: a panel at 0 that is 650 wide
        // ends at 649, so its neighbour may start at 650 and the strict comparison still holds.
        QVERIFY(frmMain->hintPanel->geometry().right() < frmMain->contactPanel->geometry().left());
        QVERIFY(frmMain->contactPanel->geometry().right() < frmMain->StatusBar1->width());
        if (hintWidth > 0)
            QCOMPARE(frmMain->hintPanel->width(), hintWidth);
        else
            QVERIFY(frmMain->hintPanel->width() > 500);
    }

    void commands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // Kept apart from the hint because the about button's text is not the one its action
        // carries. In the other rows both columns are equal.
        QTest::addColumn<QString>("buttonTip");
        QTest::addColumn<QString>("icon");

        QTest::addRow("start test") << "StartTest"
                                    << "mnuTest"
                                    << "ToolButton1"
                                    << "Έναρξη Τέστ"
                                    << "Έναρξη προσομοίωσης Τεστ του υπουργείου."
                                    << "Έναρξη προσομοίωσης Τεστ του υπουργείου."
                                    << "test";
        QTest::addRow("review") << "showResults"
                                << "MenuItem2"
                                << "ToolButton2"
                                << "Τι έκανα λάθος"
                                << "Προβολή των λαθών του τελευταίου Τεστ"
                                << "Προβολή των λαθών του τελευταίου Τεστ"
                                << "warning";
        QTest::addRow("regulation") << "ShowFek"
                                    << "mnuFEK"
                                    << "ToolButton3"
                                    << "Προβολή ΦΕΚ"
                                    << "Άνοιγμα του ΦΕΚ για τους ραδιοερασιτέχνες"
                                    << "Άνοιγμα του ΦΕΚ για τους ραδιοερασιτέχνες"
                                    << "fek";
        // The two texts differ in spelling and wording, so this row fails if the button merely
        // shows its action's tip.
        QTest::addRow("about keeps its own button hint") << "ShowAbout"
                                                         << "mnuAbout"
                                                         << "ToolButton4"
                                                         << "Πληροφορίες"
                                                         << "Εμφάνιση πληροφωριών για την εφαρμογή."
                                                         << "Εμφάνιση πληροφοριών της εφαρμογής."
                                                         << "info";
        QTest::addRow("exit") << "ExitApp"
                              << "mnuExit"
                              << "ToolButton6"
                              << "Έξοδος"
                              << "Έξοδος από την εφαρμογή."
                              << "Έξοδος από την εφαρμογή."
                              << "exit";
    }

    void commands()
    {
        QFETCH(QString, action);
        QFETCH(QString, menuItem);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, buttonTip);
        QFETCH(QString, icon);

        // Found by object name, so renaming an action in the window also means changing the rows
        // above.
        auto* command = frmMain->findChild<QAction*>(action);
        QVERIFY(command);
        QCOMPARE(command->text(), caption);
        QCOMPARE(command->toolTip(), hint);
        QCOMPARE(command->statusTip(), hint);
        QVERIFY(command->isEnabled());
        QVERIFY(command->shortcut().isEmpty());
        QCOMPARE(iconDifference(command->icon(), icon), QString());

        // The menu item is an action of its own, with another object name than the command. Its
        // text, hint and icon can therefore drift from the command's and are compared separately.
        auto* item = frmMain->mnuFile->findChild<QAction*>(menuItem);
        QVERIFY(item);
        QCOMPARE(item->text(), caption);
        QCOMPARE(item->statusTip(), hint);
        QVERIFY(item->shortcut().isEmpty());
        QCOMPARE(iconDifference(item->icon(), icon), QString());

        QToolButton* tool = toolButton(qPrintable(button));
        QVERIFY(tool);
        // The button is tied to the command itself. Qt copies the action's tip to the button when
        // the default action is set, so a tip of the button's own has to be set after that.
        QCOMPARE(tool->defaultAction(), command);
        QCOMPARE(tool->toolTip(), buttonTip);
        QCOMPARE(tool->size(), QSize(48, 48));
        QCOMPARE(iconDifference(tool->icon(), icon), QString());

        // Pointing at the button shows its hint in the first status bar panel;
        // moving off clears it.
        QStatusTipEvent over(tool->statusTip());
        // Qt passes a status tip event from the button up through its parents, which is how it
        // reaches the main window and its panel.
        QApplication::sendEvent(tool, &over);
        QCOMPARE(frmMain->hintPanel->text(), buttonTip);
        // Braces are needed here: with round brackets the line would declare a function instead of
        // an event.
        QStatusTipEvent off{QString()};
        QApplication::sendEvent(tool, &off);
        QCOMPARE(frmMain->hintPanel->text(), QString());

        // Browsing the menu shows the item's hint there too.
        QMenuBar* bar = frmMain->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(frmMain->mnuFile->menuAction()).center());
        // The menu must be on screen before the pointer can be moved over one of its items.
        QVERIFY(QTest::qWaitForWindowExposed(frmMain->mnuFile));
        QTest::mouseMove(frmMain->mnuFile, frmMain->mnuFile->actionGeometry(item).center());
        QCOMPARE(frmMain->mnuFile->activeAction(), item);
        QCOMPARE(frmMain->hintPanel->text(), hint);
        // An open menu grabs the mouse and would take the click meant for the toolbar button
        // below.
        frmMain->mnuFile->hide();

        // The menu item and the button run their action.
        TfrmMain::setUrlOpener([](const QUrl&) { return true; });
        // Watches the command, not the menu item, so the count rises only if the item passes its
        // trigger on.
        QSignalSpy triggered(command, &QAction::triggered);
        // The first pass uses the menu item, the second the toolbar button.
        for (int way = 0; way < 2; ++way) {
            // The exit command hides the main window, so it has to be shown again before the
            // second way is tried.
            frmMain->show();
            // Takes care of the modal window that some of the commands open; without it trigger()
            // would wait for a user. A new one is made for each pass.
            ModalWatcher watcher;
            if (way == 0)
                item->trigger();
            else
                QTest::mouseClick(tool, Qt::LeftButton);
            // Exactly one more run per pass, 1 and then 2, so a command connected twice fails as
            // well.
            QCOMPARE(triggered.size(), way + 1);
        }
    }

    void reviewCommand_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<bool>("opensReview");

        // The file rows differ in letter case only and must all open the review, while a missing
        // file or a folder under that name leads to the message box.
        QTest::addRow("no result file") << "" << false << false;
        QTest::addRow("written by an exam") << "Rorizevor.Dat" << false << true;
        QTest::addRow("spelled as looked up") << "rorizevor.Dat" << false << true;
        QTest::addRow("upper case") << "RORIZEVOR.DAT" << false << true;
        QTest::addRow("a folder of that name") << "rorizevor.Dat" << true << false;
    }

    void reviewCommand()
    {
        QFETCH(QString, file);
        QFETCH(bool, asFolder);
        QFETCH(bool, opensReview);
        // Shows that the click works while nothing modal is open. Without this, a click that never
        // arrives would pass for a blocked window later.
        QVERIFY(mainTakesClicks());

        const QString path = images() + "/" + file;
        if (asFolder) {
            QVERIFY(QDir().mkdir(path));
        } else if (!file.isEmpty()) {
            // The file object lives in this branch only, so the line is written out and the file
            // closed before the command looks for it.
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("1;Κεφάλαιο;10;1;2;Λάθος\n");
        }
        // A failed comparison returns from the function at once. The guard still removes the file
        // or folder, which would otherwise decide the outcome of the next row.
        auto remove = qScopeGuard([&] {
            if (!file.isEmpty())
                asFolder ? QDir(path).removeRecursively() : QFile::remove(path);
        });

        // These values are copied while the window is open, because a message box need not exist
        // any more when trigger() returns.
        bool mainBlocked = false;
        QString boxText;
        QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons boxButtons;
        ModalWatcher watcher([&](QWidget* window) {
            // Runs while the modal window is up, so here a click that does not get through is the
            // wanted result.
            mainBlocked = !mainTakesClicks();
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                boxText = box->text();
                boxIcon = box->icon();
                boxButtons = box->standardButtons();
            }
        });
        frmMain->showResults->trigger();
        if (opensReview) {
            // The watcher has to have seen the results window itself, and the empty text shows
            // that no message box came up with it.
            QCOMPARE(watcher.seen.data(), static_cast<QWidget*>(frmResults));
            QVERIFY(boxText.isEmpty());
        } else {
            QVERIFY(!frmResults->isVisible());
            // The text proves that a box was seen; the icon alone could not, since boxIcon starts
            // out as NoIcon.
            QCOMPARE(boxText, QString("Πρέπει πρώτα να κάνεις ένα Τεστ!"));
            QCOMPARE(boxIcon, QMessageBox::NoIcon);
            QCOMPARE(boxButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QVERIFY(mainBlocked);
        QVERIFY(frmMain->isVisible());
    }

    void modalWindowsAreReused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::addRow("exam") << "StartTest"
                              << "frmTest";
        QTest::addRow("about") << "ShowAbout"
                               << "About";
    }

    void modalWindowsAreReused()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        auto* command = frmMain->findChild<QAction*>(action);
        const int allowed = modalCentreAllowance(frmMain);
        QList<QWidget*> shown;
        // The second round shows whether the command brings back the same window object or makes
        // another.
        for (int round = 0; round < 2; ++round) {
            // Stays at -1 if the callback never runs, which the range check below rejects. It is
            // set anew in each round so that the first result cannot stand in for the second.
            int offCentre = -1;
            ModalWatcher watcher([&](QWidget* window) {
                // Centred over the main window.
                offCentre = modalOffCentre(window, frmMain);
            });
            command->trigger();
            QVERIFY(watcher.seen);
            QVERIFY2(offCentre >= 0 && offCentre <= allowed,
                     qPrintable(QString("%1 > %2").arg(offCentre).arg(allowed)));
            // Only the address is kept here; comparing the two entries below tells whether it was
            // one object.
            shown << watcher.seen.data();
        }
        QCOMPARE(shown.first()->objectName(), window);
        QCOMPARE(shown.first(), shown.last());
        // Closed means hidden, not destroyed.
        QVERIFY(!shown.first()->isVisible());
    }

    void regulationDocument_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("opened");
        // With no such file the default spelling is still handed to the opener. If a file exists
        // in another letter case, its name on disk is used.
        QTest::addRow("missing") << ""
                                 << "/Images/FEK.pdf";
        QTest::addRow("other letter case") << "fek.PDF"
                                           << "/Images/fek.PDF";
    }

    void regulationDocument()
    {
        QFETCH(QString, existing);
        QFETCH(QString, opened);
        if (!existing.isEmpty()) {
            // An empty file is enough, since only its name matters. It is closed at the end of
            // this block, before the command runs.
            QFile out(images() + "/" + existing);
            QVERIFY(out.open(QIODevice::WriteOnly));
        }
        auto remove = qScopeGuard([&] { QFile::remove(images() + "/" + existing); });

        QList<QUrl> urls;
        // Records the address and answers false, as if no viewer could be started, so the test
        // also covers what the window does after a failure.
        TfrmMain::setUrlOpener([&](const QUrl& url) {
            urls << url;
            return false;
        });
        ModalWatcher watcher;
        frmMain->ShowFek->trigger();
        // Comparing whole lists also catches a second call to the opener.
        QCOMPARE(urls, QList<QUrl>({QUrl::fromLocalFile(m_work.path() + opened)}));
        // A failure to open it is not the program's to report.
        QCoreApplication::processEvents();
        // Events were processed first, so a message box that was merely queued would have been
        // seen by now.
        QVERIFY(!watcher.seen);
    }

    void exitDisconnects_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addRow("connected") << true;
        QTest::addRow("after a failed start") << false;
    }

    void exitDisconnects()
    {
        QFETCH(bool, connected);
        // Exit must cope with a bank that is already disconnected and still close the window.
        if (!connected)
            dm->disconnectBank();
        // Makes sure that the hidden window at the end is the work of the exit command.
        QVERIFY(frmMain->isVisible());
        frmMain->ExitApp->trigger();
        QVERIFY(!dm->db.connected());
        QVERIFY(!dm->sqlErotiseis.active());
        QVERIFY(!frmMain->isVisible());
    }

    void mapFitsWithoutEnlarging_data()
    {
        QTest::addColumn<QSize>("window");
        // The picture is 933 x 956. At 800 x 600 the box is too small both ways, at 1600 x 700
        // only the height falls short.
        QTest::addRow("design size") << QSize(800, 600);
        QTest::addRow("wide") << QSize(1600, 700);
        QTest::addRow("large") << QSize(2000, 1400);
    }

    void mapFitsWithoutEnlarging()
    {
        QFETCH(QSize, window);
        frmMain->resize(window);
        QApplication::sendPostedEvents();
        // Device-independent pixels are the unit of the widget rectangles below, so the comparison
        // also holds on a scaled display.
        const QSize own = frmMain->Image1->picture().deviceIndependentSize().toSize();
        QCOMPARE(own, QSize(933, 956));
        const QRect box = frmMain->Image1->rect();
        const QRect drawn = frmMain->Image1->pictureRect();

        // The picture box follows the window with a 2-pixel margin at the sides.
        const QPoint inClient = frmMain->Image1->mapTo(frmMain->centralWidget(), QPoint(0, 0));
        QCOMPARE(inClient.x(), 2);
        // What is left at the right side: with 1600 pixels of width and a box of 1596 starting at
        // 2, 1600 - 1596 - 2 gives 2.
        QCOMPARE(frmMain->centralWidget()->width() - box.width() - inClient.x(), 2);

        QVERIFY(drawn.width() <= own.width() && drawn.height() <= own.height());
        QVERIFY(box.contains(drawn));
        // An odd remainder cannot be split evenly, so the centres may be one pixel apart.
        QVERIFY(qAbs(drawn.center().x() - box.center().x()) <= 1);
        QVERIFY(qAbs(drawn.center().y() - box.center().y()) <= 1);
        if (box.width() >= own.width() && box.height() >= own.height()) {
            QCOMPARE(drawn.size(), own);
        } else {
            // Scaled down to touch the box on one side, aspect ratio kept.
            QVERIFY(drawn.width() == box.width() || drawn.height() == box.height());
            // Cross-multiplied to stay in whole numbers. A height of 500 gives a width of 488, and
            // 488 * 956 - 500 * 933 is 28. One pixel of width changes the result by 956, which is
            // the limit, so rounding either way passes.
            QVERIFY(qAbs(drawn.width() * own.height() - drawn.height() * own.width()) <=
                    qMax(own.width(), own.height()));
        }
    }

    // The map's placement, and its file read as the map is: an unreadable or
    // missing file shows nothing and reports nothing.
    void pictureDrawing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QRect>("drawn");
        // (400 - 100) / 2 gives 150 and (300 - 50) / 2 gives 125.
        QTest::addRow("smaller: own size, centred")
            << "png" << QSize(100, 50) << QSize(400, 300) << QRect(150, 125, 100, 50);
        // Halved to 100 x 50, which leaves 50 rows, 25 of them above the picture.
        QTest::addRow("wider: fits the width")
            << "png" << QSize(200, 100) << QSize(100, 100) << QRect(0, 25, 100, 50);
        // Scaled to 25 x 100. The 75 free columns are halved to 37, rounded down.
        QTest::addRow("taller: fits the height")
            << "png" << QSize(50, 200) << QSize(100, 100) << QRect(37, 0, 25, 100);
        QTest::addRow("unreadable file") << "garbage" << QSize() << QSize(100, 100) << QRect();
        QTest::addRow("missing file") << "missing" << QSize() << QSize(100, 100) << QRect();
    }

    void pictureDrawing()
    {
        QFETCH(QString, file);
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QRect, drawn);
        const QString path = m_work.path() + "/picture.png";
        // All rows use the same path, so a picture from an earlier row would otherwise turn up in
        // the missing-file row.
        QFile::remove(path);
        if (file == "png") {
            QImage red(picture, QImage::Format_ARGB32);
            red.fill(Qt::red);
            QVERIFY(red.save(path));
        } else if (file == "garbage") {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // Begins with the PNG signature, so the file is taken for a PNG and fails only when
            // its contents are decoded. The length is given because the signature is binary data.
            out.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'x'));
        }
        ModalWatcher watcher;
        TImage widget;
        widget.setPictureFile(path);
        widget.resize(box);
        QImage out(box, QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        // Without the flag for the window background the widget's own backdrop is left out, and
        // pixels outside the picture stay transparent.
        widget.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);

        QRect painted;
        // Collects the bounding box of the opaque red pixels. If there are none it stays a null
        // rectangle, which is what the last two rows expect.
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                if (qAlpha(out.pixel(x, y)) == 255 && qRed(out.pixel(x, y)) > 200)
                    painted |= QRect(x, y, 1, 1);
        QCOMPARE(painted, drawn);
        // The area the widget reports must be the area it really painted.
        QCOMPARE(widget.pictureRect(), drawn);
        QCoreApplication::processEvents();
        QVERIFY(!watcher.seen);
    }

    void aboutTexts()
    {
        QCOMPARE(About->windowTitle(), QString("Πληροφορίες"));
        QCOMPARE(About->size(), QSize(495, 334));
        // Equal limits mean that the window cannot be resized.
        QCOMPARE(About->minimumSize(), About->maximumSize());
        QVERIFY(About->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(About->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(About->windowFlags() & Qt::WindowMaximizeButtonHint));

        const QStringList lines = About->StaticText1->text().split('\n');
        QCOMPARE(lines, QStringList({"Eφαρμογή προσομοίωσης των εξετάσεων για",
                                     "έκδοση άδειας ραδιοερασιτέχνη.",
                                     "Η εφαρμογή δεν έχει καμία σχέση με την αντίστοιχη του",
                                     "υπουργείου, αλλά χρησιμοποιεί τις κοινοποιημένες ",
                                     "ερωτήσεις και χρώματα που την προσομοιάζουν."}));
        // The first letter is the Latin E, U+0045, not the Greek capital that looks the same.
        // Retyping the text on a Greek keyboard would break this.
        QCOMPARE(lines.first().at(0), QChar(0x0045));
        QCOMPARE(About->StaticText2->text(),
                 QString("Για προτάσεις, υποδείξεις, διορθώσεις\n\n" AITHERODROMOS_CONTACT_EMAIL));
        QCOMPARE(About->StaticText2->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(About->StaticText2->font().underline());
        QCOMPARE(About->StaticText3->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(About->btnOk->text(), QString("Cool"));
        // Bold 16 pixels; a text only gets smaller where a line would not fit.
        for (QWidget* control : QList<QWidget*>{About->StaticText1, About->StaticText2,
                                                About->StaticText3, About->btnOk}) {
            QVERIFY(control->font().bold());
            // The lower limit also rejects a font sized in points, for which pixelSize() returns
            // -1.
            QVERIFY(control->font().pixelSize() <= 16 && control->font().pixelSize() >= 12);
        }
        QCOMPARE(About->btnOk->font().pixelSize(), 16);
        for (QLabel* text : {About->StaticText1, About->StaticText2, About->StaticText3}) {
            QCOMPARE(text->alignment(), Qt::AlignHCenter | Qt::AlignTop);
            // Every line is readable in full within its box.
            const QFontMetrics metrics(text->font());
            // No wrapping flag is passed, so lines break only at the line breaks in the text, and
            // one that is too long makes the needed rectangle wider than the label.
            const QRect needed =
                metrics.boundingRect(text->rect(), text->alignment(), text->text());
            QVERIFY2(needed.width() <= text->width() && needed.height() <= text->height(),
                     qPrintable(QString("%1: %2x%3")
                                    .arg(text->objectName())
                                    .arg(needed.width())
                                    .arg(needed.height())));
        }
        // In a dialog, Enter presses a default or auto-default button. With both off, Enter leaves
        // the window open, as aboutKeys() expects.
        QVERIFY(!About->btnOk->isDefault());
        QVERIFY(!About->btnOk->autoDefault());
    }

    void aboutKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::addRow("escape") << int(Qt::Key_Escape) << false;
        QTest::addRow("enter") << int(Qt::Key_Return) << false;
        QTest::addRow("space") << int(Qt::Key_Space) << true;
    }

    void aboutKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        bool buttonHadFocus = false;
        bool openAfterKey = false;
        ModalWatcher watcher([&](QWidget* window) {
            // Space works only on the control with the focus, so the button must have it as soon
            // as the window opens.
            buttonHadFocus = window->focusWidget() == About->btnOk;
            QTest::keyClick(About->btnOk, Qt::Key(key));
            // Read inside the callback: once trigger() has returned the window is hidden in any
            // case, and the key's effect could no longer be told.
            openAfterKey = About->isVisible();
        });
        frmMain->ShowAbout->trigger();
        QCOMPARE(watcher.seen.data(), static_cast<QWidget*>(About));
        QVERIFY(buttonHadFocus);
        QCOMPARE(openAfterKey, !closes);
        QVERIFY(!About->isVisible());
    }

    void aboutClosesByButtonAndTitleBar_data()
    {
        QTest::addColumn<bool>("titleBar");
        QTest::addRow("Cool button") << false;
        QTest::addRow("title-bar close") << true;
    }

    void aboutClosesByButtonAndTitleBar()
    {
        QFETCH(bool, titleBar);
        // Starts as true so that the test fails if the callback never runs.
        bool openAfter = true;
        bool exposed = false;
        ModalWatcher watcher([&](QWidget* window) {
            // A mouse click needs a window that is really on screen; the events still waiting are
            // handled before it is sent.
            exposed = QTest::qWaitForWindowExposed(window);
            QApplication::processEvents();
            if (titleBar)
                window->close();
            else
                QTest::mouseClick(About->btnOk, Qt::LeftButton);
            openAfter = window->isVisible();
        });
        frmMain->ShowAbout->trigger();
        QVERIFY(watcher.seen);
        QVERIFY(exposed);
        QVERIFY(!openAfter);
    }

    void everyControlHasAccessibleName()
    {
        const QList<QWidget*> windows{frmMain, frmTest, About, frmResults};
        for (QWidget* window : windows) {
            QVERIFY2(!window->accessibleName().isEmpty(), qPrintable(window->objectName()));
            // findChildren() goes through all levels, so controls nested in panels are covered
            // too. A new control with an object name needs an accessible name as well.
            for (QWidget* control : window->findChildren<QWidget*>()) {
                const QString name = control->objectName();
                // Qt's own inner parts carry no name or a "qt_" one.
                if (name.isEmpty() || name.startsWith("qt_") || name == "ClientArea")
                    continue;
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(name));
            }
        }
        // Separators have no text and are let through.
        for (QAction* item : frmMain->mnuFile->actions())
            QVERIFY(item->isSeparator() || !item->text().isEmpty());
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it.
SHELL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
