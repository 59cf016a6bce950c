#include "shell/unMain.h"

#include "Version.h"
#include "exam/ResultFile.h"
#include "questionbank/AppError.h"
#include "questionbank/DataPaths.h"
#include "questionbank/rtdm.h"
#include "shell/ErrorReport.h"
#include "widgets/Controls.h"
#include "widgets/ModalPlacement.h"
#include "windows/ProgressRecording.h"
#include "windows/unAbout.h"
#include "windows/unProgress.h"
#include "windows/unResults.h"
#include "windows/unTest.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStatusTipEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

TfrmMain* frmMain = nullptr;

namespace {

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

TPicture::TPicture(QWidget* parent) : QWidget(parent) {}

TPicture::~TPicture()
{
    // The worker posts its end to this object; it must be done first.
    if (m_reading.valid())
        m_reading.wait();
}

void TPicture::setPixmap(const QPixmap& pixmap)
{
    takeReading();
    m_pictureFile.clear();
    m_pixmap = pixmap;
    m_size = pixmap.deviceIndependentSize().toSize();
    update();
}

void TPicture::setPictureFile(const QString& path)
{
    takeReading();
    m_pixmap = QPixmap();
    m_pictureFile = path;
    m_size = QImageReader(path).size();
    readAtDrawnSize();
    update();
}

bool TPicture::takeReading() const
{
    if (!m_reading.valid())
        return false;
    m_pixmap = QPixmap::fromImage(m_reading.get());
    // A file that turned out unreadable shows nothing, as an unreadable pixmap does.
    if (m_pixmap.isNull()) {
        m_size = QSize();
        m_pictureFile.clear();
    }
    return true;
}

const QPixmap& TPicture::pixmap() const
{
    // A reading under way may be for a size the box had before.
    takeReading();
    readAtDrawnSize(true);
    takeReading();
    return m_pixmap;
}

QSize TPicture::wantedSize() const
{
    const QSize drawn = pictureRect().size();
    if (drawn.isEmpty())
        return {};
    // Device pixels, but never more than the picture has.
    const QSize device = (QSizeF(drawn) * devicePixelRatioF()).toSize();
    return device.width() > m_size.width() || device.height() > m_size.height() ? m_size : device;
}

void TPicture::readAtDrawnSize(bool evenHidden) const
{
    if (m_pictureFile.isEmpty() || m_reading.valid() || (!evenHidden && !isVisible()))
        return;
    QSize size = wantedSize();
    if (size.isEmpty())
        size = m_size;
    if (size.isEmpty() || m_pixmap.size() == size)
        return;
    auto* target = const_cast<TPicture*>(this);
    const int reading = ++m_readings;
    m_reading = std::async(std::launch::async, [target, reading, path = m_pictureFile, size] {
        QImageReader reader(path);
        QImage image = reader.read();
        if (!image.isNull() && image.size() != size) {
            // Drawn here as the window would draw the whole picture into its
            // box, so that it looks the same; only the drawn pixels are kept.
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
            QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(drawn.rect(), image);
            painter.end();
            image = std::move(drawn);
        }
        // Taken up in the event loop; a paint before that waits for it.
        QMetaObject::invokeMethod(
            target, [target, reading] { target->readingDone(reading); }, Qt::QueuedConnection);
        return image;
    });
}

QRect TPicture::pictureRect() const
{
    if (!m_size.isValid() || m_size.isEmpty())
        return {};
    return fittedPictureRect(m_size, size());
}

QSize TPicture::sizeHint() const
{
    return m_size.isValid() && !m_size.isEmpty() ? m_size : QSize();
}

void TPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    readAtDrawnSize();
}

void TPicture::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    readAtDrawnSize();
}

void TPicture::readingDone(int reading)
{
    // Another reading may have been started since this one ended.
    if (reading != m_readings)
        return;
    const bool taken = takeReading();
    // The box may have changed size again while this was read.
    readAtDrawnSize();
    if (taken)
        update();
}

void TPicture::paintEvent(QPaintEvent*)
{
    // The first picture is waited for; after a resize the one held is drawn
    // scaled until the one at the new size is read.
    if (m_pixmap.isNull())
        takeReading();
    readAtDrawnSize();
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pictureRect(), m_pixmap);
}

QIcon TfrmMain::imageListIcon(int index)
{
    static const char* const files[] = {"test", "fek", "exit", "info", "warning"};
    return QIcon(QStringLiteral(":/resources/icons/%1.png").arg(QLatin1String(files[index])));
}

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
        action->setStatusTip(action->toolTip());
        action->setIconVisibleInMenu(true);
        connect(action, &QAction::triggered, this, design.handler);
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
    actProgress = new QAction(QStringLiteral("Η πρόοδός μου…"), this);
    actProgress->setObjectName(QStringLiteral("actProgress"));
    actProgress->setToolTip(
        QStringLiteral("Η πορεία σου στα Τεστ: ποσοστά, κεφάλαια, συχνά λάθη και χρόνος."));
    actProgress->setStatusTip(actProgress->toolTip());
    connect(actProgress, &QAction::triggered, this, &TfrmMain::ShowProgressExecute);
    mnuMelet = menuBar()->addMenu(QStringLiteral("Μελέτη"));
    mnuMelet->setObjectName(QStringLiteral("mnuMelet"));
    mnuMelet->setAccessibleName(mnuMelet->title());
    mnuMelet->setToolTipsVisible(false);
    mnuMelet->addAction(actProgress);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAccessibleName(QStringLiteral("Γραμμή εργαλείων"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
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
    aboutButton->setStatusTip(aboutButton->toolTip());
    QAction* separator = ToolBar1->addSeparator();
    separator->setObjectName(QStringLiteral("ToolButton5"));
    addToolButton("ToolButton6", ExitApp);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 4, 2, 4);
    Image1 = new TPicture(central);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Χάρτης των περιοχών κλήσης"));
    Image1->setMinimumSize(1, 1);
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
    hintPanel->setMinimumWidth(0);
    hintPanel->setMaximumWidth(650);
    hintPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addWidget(hintPanel, 1000);
    StatusBar1->addWidget(contactPanel, 1);
    setStatusBar(StatusBar1);
}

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
    follow();
    connect(action, &QAction::changed, item, follow);
    connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    mnuFile->addAction(item);
    return item;
}

QToolButton* TfrmMain::addToolButton(const char* name, QAction* action)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    button->setFixedSize(48, 48);
    button->setIconSize(QSize(48, 48));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setAccessibleName(action->text());
    ToolBar1->addWidget(button);
    return button;
}

bool TfrmMain::event(QEvent* event)
{
    // The first status bar panel shows the hint of whatever is under the pointer.
    if (event->type() == QEvent::StatusTip) {
        hintPanel->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* screen = this->screen()) {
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
    if (event->isAccepted())
        QCoreApplication::quit();
}

void TfrmMain::showModal(QDialog* window)
{
    // Centred over this window and kept above it while it is up. The native
    // window first, to carry the transient hint.
    window->winId();
    centreOver(window, this);
    if (window->windowHandle() && windowHandle())
        window->windowHandle()->setTransientParent(windowHandle());
    window->exec();
}

void TfrmMain::FormShow()
{
    dm->connectBank();
}

void TfrmMain::StartTestExecute()
{
    showModal(frmTest);
}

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
    urlOpener()(QUrl::fromLocalFile(dataPath(kFekTail)));
}

void TfrmMain::ShowAboutExecute()
{
    showModal(About);
}

void TfrmMain::ShowProgressExecute()
{
    // The bank is read once per run: its questions do not change meanwhile.
    if (!m_catalogue)
        m_catalogue = std::make_unique<BankCatalogue>(*dm);
    std::vector<BankQuestion> bank;
    try {
        bank = m_catalogue->questions();
    } catch (const AppError&) {
        // Without the bank the window leaves out only its sizes.
    }
    TfrmProgress window(this);
    window.load(progressStore(), std::move(bank));
    showModal(&window);
}

void TfrmMain::ExitAppExecute()
{
    dm->disconnectBank();
    close();
}
