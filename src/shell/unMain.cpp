/*
 * Builds the main window and routes its commands to the other windows. Each command is a QAction:
 * menu items mirror it and toolbar buttons show it, so both ways lead to one handler, which opens
 * a modal window through showModal() or hands a file to the URL opener. Showing the window
 * attaches the question bank, and an accepted close quits the application. The window set must
 * have been created, and setStudy() called, before the commands run, because the handlers use
 * those pointers directly.
 */
#include "shell/unMain.h"

#include "Version.h"
#include "exam/ResultFile.h"
#include "questionbank/DataPaths.h"
#include "questionbank/rtdm.h"
#include "shell/ErrorReport.h"
#include "study/Study.h"
#include "widgets/Controls.h"
#include "widgets/ModalPlacement.h"
#include "windows/unAbout.h"
#include "windows/unPractice.h"
#include "windows/unPrint.h"
#include "windows/unProgress.h"
#include "windows/unReadiness.h"
#include "windows/unResults.h"
#include "windows/unSearch.h"
#include "windows/unTest.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusTipEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

TfrmMain* frmMain = nullptr;

namespace {

// A static inside the function exists by its first use, whatever the order of static
// initialisation elsewhere. setUrlOpener() assigns through the returned reference.
TfrmMain::UrlOpener& urlOpener()
{
    static TfrmMain::UrlOpener opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

const QColor clMedGray(160, 160, 164);
const QColor clSilver(192, 192, 192);

} // namespace

// index must lie in 0 to 4, the bounds of files; 2, for example, gives :/resources/icons/exit.png.
QIcon TfrmMain::imageListIcon(int index)
{
    static const char* const files[] = {"test", "fek", "exit", "info", "warning"};
    return QIcon(QStringLiteral(":/resources/icons/%1.png").arg(QLatin1String(files[index])));
}

// An empty opener puts the desktop one back, which is how a replacement is undone.
void TfrmMain::setUrlOpener(UrlOpener opener)
{
    urlOpener() =
        opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Αιθεροδρόμος V1.2"));
    setAccessibleName(windowTitle());
    setMinimumSize(800, 600);
    resize(800, 600);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, clMedGray);
    setPalette(pal);
    setAutoFillBackground(true);

    // ActionList1: caption, hint, icon of ImageList1 and handler of each command.
    struct ActionDesign
    {
        // A pointer to the public field and one to the handler let a single loop create, store and
        // connect every command of the table.
        QAction* TfrmMain::*member;
        const char* name;
        const char16_t* caption;
        const char16_t* hint;
        int imageIndex;
        void (TfrmMain::*handler)();
    };
    static const ActionDesign actionList[] = {
        {&TfrmMain::StartTest, "StartTest", u"Έναρξη Τέστ",
         u"Έναρξη προσομοίωσης Τεστ του υπουργείου.", 0, &TfrmMain::StartTestExecute},
        {&TfrmMain::showResults, "showResults", u"Τι έκανα λάθος",
         u"Προβολή των λαθών του τελευταίου Τεστ", 4, &TfrmMain::showResultsExecute},
        {&TfrmMain::ShowFek, "ShowFek", u"Προβολή ΦΕΚ",
         u"Άνοιγμα του ΦΕΚ για τους ραδιοερασιτέχνες", 1, &TfrmMain::ShowFekExecute},
        {&TfrmMain::ShowAbout, "ShowAbout", u"Πληροφορίες",
         u"Εμφάνιση πληροφωριών για την εφαρμογή.", 3, &TfrmMain::ShowAboutExecute},
        {&TfrmMain::ExitApp, "ExitApp", u"Έξοδος", u"Έξοδος από την εφαρμογή.", 2,
         &TfrmMain::ExitAppExecute},
    };
    for (const ActionDesign& design : actionList) {
        auto* action =
            new QAction(imageListIcon(design.imageIndex), QString::fromUtf16(design.caption), this);
        action->setObjectName(QLatin1String(design.name));
        action->setToolTip(QString::fromUtf16(design.hint));
        // Qt sends this text as a status tip event when the pointer is over the command, and
        // event() puts it in the hint panel.
        action->setStatusTip(action->toolTip());
        // Set on the action itself, this wins over an application-wide setting that hides icons in
        // menus.
        action->setIconVisibleInMenu(true);
        connect(action, &QAction::triggered, this, design.handler);
        // Fills the field named in the table, such as StartTest. addMenuItem() and addToolButton()
        // dereference these actions, so the loop has to run before the menu and the toolbar are
        // built.
        this->*design.member = action;
    }

    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    menuBar()->setAccessibleName(QStringLiteral("Μενού"));
    mnuFile = menuBar()->addMenu(QStringLiteral("Αρχείο"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile->setAccessibleName(mnuFile->title());
    mnuFile->setToolTipsVisible(false);
    mnuTest = addMenuItem("mnuTest", StartTest);
    MenuItem2 = addMenuItem("MenuItem2", showResults);
    mnuFEK = addMenuItem("mnuFEK", ShowFek);
    mnuAbout = addMenuItem("mnuAbout", ShowAbout);
    N1 = mnuFile->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    mnuExit = addMenuItem("mnuExit", ExitApp);

    // Study tools beyond the exam, in a menu of their own so that "Αρχείο"
    // and the toolbar stay as they are.
    mnuMelet = menuBar()->addMenu(QStringLiteral("Μελέτη"));
    mnuMelet->setObjectName(QStringLiteral("mnuMelet"));
    mnuMelet->setAccessibleName(mnuMelet->title());
    mnuMelet->setToolTipsVisible(false);
    // These actions belong to the menu directly. No toolbar button shares them, so they need no
    // mirrored item as addMenuItem() makes.
    const auto studyAction = [this](const char* name, const QString& caption, const QString& hint,
                                    void (TfrmMain::*handler)()) {
        auto* action = mnuMelet->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    actReadiness =
        studyAction("actReadiness", QStringLiteral("Ετοιμότητα…"),
                    QStringLiteral("Πόσο πιθανό είναι να περάσεις σήμερα και τι να μελετήσεις."),
                    &TfrmMain::actReadinessExecute);
    actProgress = studyAction(
        "actProgress", QStringLiteral("Η πρόοδός μου…"),
        QStringLiteral("Η πορεία σου στα Τεστ: ποσοστά, κεφάλαια, συχνά λάθη και χρόνος."),
        &TfrmMain::ShowProgressExecute);
    actPractice = studyAction("actPractice", QStringLiteral("Εξάσκηση…"),
                              QStringLiteral("Εξάσκηση σε ερωτήσεις της επιλογής σου, με τη "
                                             "σωστή απάντηση αμέσως."),
                              &TfrmMain::actPracticeExecute);
    actSearch = studyAction("actSearch", QStringLiteral("Αναζήτηση…"),
                            QStringLiteral("Αναζήτηση ερώτησης με τον αριθμό ή λέξεις της."),
                            &TfrmMain::actSearchExecute);
    actPrint = studyAction("actPrint", QStringLiteral("Εκτύπωση…"),
                           QStringLiteral("Φύλλο εξάσκησης, τα λάθη σου, ένα κεφάλαιο ή το "
                                          "αποτέλεσμα σε χαρτί ή PDF."),
                           &TfrmMain::actPrintExecute);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(QStringLiteral("Γραμμή εργαλείων"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // Removes the entry with which the main window's context menu would let the user switch the
    // toolbar off.
    ToolBar1->toggleViewAction()->setVisible(false);
    ToolBar1->setIconSize(QSize(48, 48));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setFixedHeight(52);
    ToolBar1->setContentsMargins(2, 0, 2, 0);
    QPalette barPalette = ToolBar1->palette();
    barPalette.setColor(QPalette::Window, clSilver);
    barPalette.setColor(QPalette::Button, clSilver);
    ToolBar1->setPalette(barPalette);
    ToolBar1->setAutoFillBackground(true);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    addToolButton("ToolButton1", StartTest);
    addToolButton("ToolButton2", showResults);
    addToolButton("ToolButton3", ShowFek);
    QToolButton* aboutButton = addToolButton("ToolButton4", ShowAbout);
    // This button keeps a hint of its own instead of its action's.
    aboutButton->setToolTip(QStringLiteral("Εμφάνιση πληροφοριών της εφαρμογής."));
    // Both hints are set after addToolButton(), whose setDefaultAction() has already copied the
    // action's own. A later change to ShowAbout would make the button copy them again.
    aboutButton->setStatusTip(aboutButton->toolTip());
    QAction* separator = ToolBar1->addSeparator();
    separator->setObjectName(QStringLiteral("ToolButton5"));
    addToolButton("ToolButton6", ExitApp);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 4, 2, 4);
    // Centred, scaled down to fit with its aspect ratio kept, never enlarged.
    Image1 = new TImage(central);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Χάρτης των περιοχών κλήσης"));
    Image1->setPlacement(TImage::Placement::Fit);
    Image1->setMinimumSize(1, 1);
    // With its size hint ignored, the picture cannot impose its own size on the window; it takes
    // whatever room the layout leaves.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image1->setPictureFile(QStringLiteral(":/resources/map.png"));
    layout->addWidget(Image1);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setAccessibleName(QStringLiteral("Γραμμή κατάστασης"));
    StatusBar1->setFixedHeight(23);
    StatusBar1->setSizeGripEnabled(false);
    hintPanel = new QLabel(StatusBar1);
    hintPanel->setObjectName(QStringLiteral("StatusBar1Panel1"));
    hintPanel->setAccessibleName(QStringLiteral("Υπόδειξη"));
    contactPanel = new QLabel(QStringLiteral(AITHERODROMOS_CONTACT_EMAIL "    ."), StatusBar1);
    contactPanel->setObjectName(QStringLiteral("StatusBar1Panel2"));
    contactPanel->setAccessibleName(QStringLiteral("Διεύθυνση επικοινωνίας"));
    contactPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The hint panel is 650 pixels wide where the window leaves room; the
    // address panel takes the rest but never less than its text, so the
    // address is never cut off.
    contactPanel->setMinimumWidth(contactPanel->sizeHint().width());
    // Together with the ignored size hint below, this lets a long hint be cut instead of widening
    // the window.
    hintPanel->setMinimumWidth(0);
    hintPanel->setMaximumWidth(650);
    hintPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The stretch of 1000 against 1 gives the hint nearly all the room up to its maximum. In a bar
    // 800 pixels wide with an address that needs 200, the hint is left with about 600 instead of
    // 650.
    StatusBar1->addWidget(hintPanel, 1000);
    StatusBar1->addWidget(contactPanel, 1);
    setStatusBar(StatusBar1);
}

// Needs mnuFile and the action to exist already. Changes flow from the action to the item and
// triggering from the item to the action, so the handler is connected once, on the action, and the
// two connections cannot feed each other.
QAction* TfrmMain::addMenuItem(const char* name, QAction* action)
{
    // A menu item of its own, linked to its action: it takes the action's
    // caption, hint and icon and runs the action when chosen.
    auto* item = new QAction(mnuFile);
    item->setObjectName(QLatin1String(name));
    auto follow = [item, action] {
        item->setText(action->text());
        item->setIcon(action->icon());
        item->setToolTip(action->toolTip());
        item->setStatusTip(action->statusTip());
        item->setEnabled(action->isEnabled());
        item->setIconVisibleInMenu(true);
    };
    // The changed signal reports later changes only, so the present state is copied once by hand.
    follow();
    // With item as the context object the connection ends when the item is deleted, so follow
    // never writes to a dead item. The lambda holds copies of both pointers because it outlives
    // this call.
    connect(action, &QAction::changed, item, follow);
    connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    mnuFile->addAction(item);
    return item;
}

QToolButton* TfrmMain::addToolButton(const char* name, QAction* action)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(name));
    // The default action supplies icon, hint and enabled state and is triggered by a click, so no
    // connection of the button's own is needed.
    button->setDefaultAction(action);
    button->setFixedSize(48, 48);
    button->setIconSize(QSize(48, 48));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    // Only the icon is visible, so assistive tools get the caption from here.
    button->setAccessibleName(action->text());
    ToolBar1->addWidget(button);
    return button;
}

bool TfrmMain::event(QEvent* event)
{
    // The first status bar panel shows the hint of whatever is under the pointer.
    if (event->type() == QEvent::StatusTip) {
        // QMainWindow would pass the tip to showMessage(), which hides the panels added with
        // addWidget() while it is up. Handling the event here keeps the address visible. An empty
        // tip, sent when the pointer leaves, clears the panel.
        hintPanel->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, for instance when a minimised window is
    // restored; they must neither move the window nor attach the bank again.
    if (event->spontaneous())
        return;
    // Done at the first show only, so that a later show keeps the place the user gave the window.
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* screen = this->screen()) {
            // The frame includes the title bar and borders, which the plain geometry lacks. A
            // frame of 800 by 600 on a free area of 1920 by 1080 starting at 0,0 lands at 560,240.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // An error here reaches the application's error report; the window is
    // shown all the same, since the show itself is already under way.
    FormShow();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    // runApplication() turns off quitting with the last closed window, so the event loop has to be
    // ended here. A close that was refused leaves the program running.
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TfrmMain::showModal(QDialog* window, QWidget* over)
{
    // Centred over this window and kept above it while it is up. The native
    // window first, to carry the transient hint.
    QWidget* const owner = over ? over : this;
    window->winId();
    centreOver(window, owner);
    if (window->windowHandle() && owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
    // Runs a nested event loop until the dialog closes, which is why callers may pass a window
    // that lives on their stack. The dialog's result is dropped.
    window->exec();
}

void TfrmMain::FormShow()
{
    // dm has to exist before the first show; runApplication() creates the whole window set before
    // it shows this window.
    dm->connectBank();
}

void TfrmMain::StartTestExecute()
{
    showModal(frmTest);
}

// The file is looked up at each call, so a result written since the last click counts at once.
void TfrmMain::showResultsExecute()
{
    // The same path the exam writes and the review reads.
    if (QFileInfo(resultFilePath()).isFile()) {
        showModal(frmResults);
        return;
    }
    // The plain message box: no icon.
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf16(kApplicationTitle),
                    QStringLiteral("Πρέπει πρώτα να κάνεις ένα Τεστ!"), QMessageBox::Ok, this);
    box.exec();
}

void TfrmMain::ShowFekExecute()
{
    // Goes through urlOpener(), so an opener set with setUrlOpener() receives the file instead of
    // the desktop.
    urlOpener()(QUrl::fromLocalFile(dataPath(kFekTail)));
}

void TfrmMain::ShowAboutExecute()
{
    showModal(About);
}

void TfrmMain::ShowProgressExecute()
{
    // A new window for each use, loaded before it is shown, so its figures are read afresh every
    // time.
    TfrmProgress window(this);
    window.load(*m_study);
    showModal(&window);
}

void TfrmMain::actReadinessExecute()
{
    TfrmReadiness window({m_study->store(), m_study->catalogue()}, this);
    // The callback refers to window, a local, so it may be called only while this function runs.
    // showModal(&window) below keeps it running until the window closes.
    window.setPractise([this, &window](const QList<int>& ids) {
        if (!frmPractice)
            frmPractice = new TfrmPractice(*m_study, this);
        // Hands over the chosen questions before the window opens; actPracticeExecute() opens the
        // same window without this step.
        frmPractice->startOn(ids);
        // Above the readiness window, which stays up beneath the round.
        showModal(frmPractice, &window);
    });
    window.load();
    showModal(&window);
}

void TfrmMain::ExitAppExecute()
{
    // Detached before the close, so an exception here leaves the window open. Closing by the
    // window frame skips this step, and the bank then closes when destroyWindowSet() deletes dm.
    dm->disconnectBank();
    close();
}

void TfrmMain::actPracticeExecute()
{
    // Made at the first use: most runs never open it, and start-up stays as it was.
    if (!frmPractice)
        frmPractice = new TfrmPractice(*m_study, this);
    // Whichever of this command and the readiness window's practice comes first creates the
    // instance; both then use it, and it stays alive between uses.
    showModal(frmPractice);
}

void TfrmMain::actSearchExecute()
{
    // Kept in the global after closing. This window is its parent, but destroyWindowSet() deletes
    // it earlier, while the study model it holds still exists.
    if (!frmSearch)
        frmSearch = new TfrmSearch(*m_study, this);
    showModal(frmSearch);
}

void TfrmMain::actPrintExecute()
{
    // Lives only for this call, so no print settings held in the window itself carry over to the
    // next opening.
    TfrmPrint window(m_study->store(), m_study->catalogue(), this);
    showModal(&window);
}
