/*
 * Runs the exam in one window with four screens: start, help, exam and result. A start button
 * draws a paper into Session, StartTest loads it and shows the first question, and from then on
 * marks, confirmations, skips and clock ticks go to Session, whose answer decides whether a
 * question or the result comes next. However an exam ends, by the last answer, the clock or
 * Escape, it passes through ShowResults, which stops the timer, fills the grid, saves the sheet
 * and records the progress. Controls carry their design rectangle and anchors as properties, from
 * which placeControls works out the geometry, and setScreen shows or hides them by object name
 * from one table.
 */
#include "windows/unTest.h"

#include "exam/PaperComposition.h"
#include "exam/PaperDraw.h"
#include "exam/PaperLoad.h"
#include "exam/ResultFile.h"
#include "exam/Scoring.h"
#include "progress/ProgressStore.h"
#include "questionbank/Kefalaia.h"
#include "questionbank/PicturePath.h"
#include "questionbank/rtdm.h"
#include "study/ProgressRecording.h"
#include "widgets/AnswerColours.h"
#include "widgets/Controls.h"
#include "widgets/FitText.h"
#include "widgets/QuestionPicture.h"
#include "widgets/ResultGrid.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidget>

TfrmTest* frmTest = nullptr;

namespace {

const QColor kPageColour(193, 223, 221); // BGR 0xDDDFC1
const QColor kWhite(255, 255, 255);

// The window size for which the design rectangles hold; placeControls works from the difference
// between it and the real size.
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 744;
// Lower limits rather than final widths: fitResultColumns widens a column whose title needs more.
constexpr int kResultColumnWidths[] = {40, 210, 40, 40, 90, 90};
// Room a grid column leaves around its text.
constexpr int kCellPadding = 10;

// For each axis, both sides set means the control stretches, the far side alone means it moves
// along, the near side alone means it stays, and neither means it moves by half the change.
enum Anchor
{
    akLeft = 1,
    akTop = 2,
    akRight = 4,
    akBottom = 8
};

// Which control each screen shows: 'S' shown, '-' hidden, 'k' left as it is
// (the confirm button's two looks follow the mark of the question shown; the
// result grid and the verdict line are shown by the scoring in its own order).
struct ScreenRow
{
    // Must equal the object name given in createControls or createResults, because setScreen finds
    // the control by it.
    const char* control;
    const char* visibility; // start, help, exam, result
};

const ScreenRow kScreens[] = {
    {"imgBackground", "S---"},
    {"btnStartEntry", "S---"},
    {"btnStartKat1", "S---"},
    {"btnStartEntryApal", "S---"},
    {"btnStartKat1Apal", "S---"},
    {"btnHelp", "S---"},
    {"btnExit", "S---"},
    {"ImgHelp", "-S--"},
    {"btnBack", "-S-S"},
    {"ErotisiAA", "--S-"},
    {"Eikona", "--S-"},
    {"Erotisi", "--S-"},
    {"Answer1", "--S-"},
    {"Answer2", "--S-"},
    {"Answer3", "--S-"},
    {"Answer4", "--S-"},
    {"btnNext", "--S-"},
    {"btnConfirmOn", "--k-"},
    {"btnConfirmOff", "--k-"},
    {"Xronos", "--S-"},
    {"ProgressBar1", "--S-"},
    {"Results", "---k"},
    {"SOSTO", "---k"},
};

// The seven picture buttons with a label: their pictures carry the label on
// one to four lines, and the label is their accessible name.
struct PictureButton
{
    // Pointers to members let one table row say both which field receives the new button and which
    // slot its click runs.
    TImage* TfrmTest::*member;
    const char* name;
    const char16_t* label;
    QRect rect;
    int anchors;
    void (TfrmTest::*click)();
};

// Built at the first call and kept, so the references handed out by pictureButton stay valid.
const QList<PictureButton>& pictureButtons()
{
    static const QList<PictureButton> buttons = {
        {&TfrmTest::btnHelp,
         "btnHelp",
         u"ΣΥΝΤΟΜΕΣ ΟΔΗΓΙΕΣ",
         {32, 251, 140, 88},
         akLeft | akBottom,
         &TfrmTest::btnHelpClick},
        {&TfrmTest::btnExit,
         "btnExit",
         u"ΕΞΟΔΟΣ ΑΠΟ ΠΡΟΓΡΑΜΜΑ",
         {32, 482, 140, 88},
         akBottom,
         &TfrmTest::btnExitClick},
        {&TfrmTest::btnBack,
         "btnBack",
         u"ΑΡΧΙΚΗ ΟΘΟΝΗ",
         {872, 624, 140, 88},
         akRight | akBottom,
         &TfrmTest::btnBackClick},
        {&TfrmTest::btnStartEntry,
         "btnStartEntry",
         u"ΚΑΤΗΓΟΡΙΑ ΕΙΣΑΓΩΓΙΚΟΥ ΕΠΙΠΕΔΟΥ",
         {872, 16, 140, 88},
         akLeft | akTop,
         &TfrmTest::btnStartEntryClick},
        {&TfrmTest::btnStartKat1,
         "btnStartKat1",
         u"ΚΑΤΗΓΟΡΙΑ 1",
         {872, 200, 140, 88},
         akLeft | akTop,
         &TfrmTest::btnStartKat1Click},
        {&TfrmTest::btnStartEntryApal,
         "btnStartEntryApal",
         u"ΚΑΤΗΓΟΡΙΑ ΕΙΣΑΓΩΓΙΚΟΥ ΕΠΙΠΕΔΟΥ ΜΕ ΑΠΑΛ. ΚΕΦ.Α'",
         {872, 384, 140, 88},
         akLeft | akTop,
         &TfrmTest::btnStartEntryApalClick},
        {&TfrmTest::btnStartKat1Apal,
         "btnStartKat1Apal",
         u"ΚΑΤΗΓΟΡΙΑ 1 ΜΕ ΑΠΑΛ. ΚΕΦ.Α'",
         {872, 560, 140, 88},
         akLeft | akTop,
         &TfrmTest::btnStartKat1ApalClick},
    };
    return buttons;
}

// The name must be in the table. Reaching the end is undefined behaviour, not a reported error, so
// a new button needs its table row first.
const PictureButton& pictureButton(const char* name)
{
    for (const PictureButton& button : pictureButtons()) {
        if (qstrcmp(button.name, name) == 0)
            return button;
    }
    Q_UNREACHABLE();
}

// The object name is the file name as well: btnHelp loads :/resources/exam/btnHelp.png. Renaming a
// control therefore means renaming its picture.
QString examPicture(const char* name)
{
    return QStringLiteral(":/resources/exam/%1.png").arg(QLatin1String(name));
}

void setWindowColour(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

TfrmTest::TfrmTest(QWidget* parent) : TDialog(parent)
{
    setObjectName(QStringLiteral("frmTest"));
    setWindowTitle(QStringLiteral("Προσομοίωση  εξετάσεων άδειας ραδιοερασιτέχνη."));
    setAccessibleName(windowTitle());
    // No title-bar buttons, above other windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    // Minimum and maximum width are equal, so the window changes in height alone, from 76 pixels
    // below the design height to 24 above it.
    setMinimumSize(kDesignWidth, 668);
    setMaximumSize(kDesignWidth, 768);
    resize(kDesignWidth, kDesignHeight);
    setWindowColour(this, kPageColour);

    createControls();

    Timer1.setObjectName(QStringLiteral("Timer1"));
    // The timer is a member and also a child. Members are destroyed before the QObject base, so it
    // leaves the child list in time and is not deleted a second time.
    Timer1.setParent(this);
    Timer1.setInterval(1000);
    // Qt's default coarse timer may be off by 5 percent, which is 50 ms on this interval; a
    // precise one keeps to the millisecond.
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &TfrmTest::Timer1Timer);

    // A hidden window gets its resize event when it is first shown, so the controls are placed
    // here for the time before that.
    placeControls();
}

// Order matters: a sibling created later lies above the earlier ones. The help and start pictures
// therefore come before the buttons that have to be clickable on top of them.
void TfrmTest::createControls()
{
    // Nothing is positioned here. The rectangle and anchors are stored as properties for
    // placeControls, which leaves alone a control that lacks them.
    auto design = [this](QWidget* control, const char* name, QRect rect, int anchors,
                         bool visible) {
        control->setObjectName(QLatin1String(name));
        control->setProperty("designRect", rect);
        control->setProperty("anchors", anchors);
        control->setVisible(visible);
    };
    // Takes the field by reference, so the new control is in its member before design and the
    // later set-up use it.
    auto image = [&](TImage*& member, const char* name, QRect rect, int anchors, bool visible,
                     const QString& accessibleName) {
        member = new TImage(this);
        design(member, name, rect, anchors, visible);
        member->setAccessibleName(accessibleName);
        member->setPictureFile(examPicture(name));
    };
    auto button = [&](const char* name, bool visible) {
        const PictureButton& b = pictureButton(name);
        TImage*& member = this->*b.member;
        image(member, name, b.rect, b.anchors, visible, QString::fromUtf16(b.label));
        member->setClickable(true);
        connect(member, &TImage::clicked, this, b.click);
    };
    auto text = [&](TStaticText*& member, const char* name, QRect rect, int anchors, bool visible,
                    const QString& accessibleName) {
        member = new TStaticText(this);
        design(member, name, rect, anchors, visible);
        member->setAccessibleName(accessibleName);
    };

    image(ImgHelp, "ImgHelp", {-2, 0, 1024, 718}, akTop | akBottom, false,
          QStringLiteral("Σύντομες οδηγίες"));
    ImgHelp->setPlacement(TImage::Placement::Stretch);
    ImgHelp->setReleasedWhenHidden(true);
    ImgHelp->setAccessibleDescription(
        QStringLiteral("Επιλέξτε με το ποντίκι την απάντηση που θεωρείτε σωστή. Πατώντας το "
                       "κουμπί επιβεβαίωσης επικυρώνετε την απάντησή σας και περνάτε στην επόμενη "
                       "ερώτηση. Πατώντας το κουμπί της επόμενης ερώτησης αφήνετε την απάντηση "
                       "της ερώτησης για αργότερα και περνάτε στην επόμενη. Πατήστε Esc για τη "
                       "διακοπή της εξέτασης."));
    text(SOSTO, "SOSTO", {168, 656, 656, 62}, akLeft | akRight | akBottom, false,
         QStringLiteral("Αποτέλεσμα εξέτασης"));
    SOSTO->setAlignment(Qt::AlignCenter);
    createResults();
    image(imgBackground, "imgBackground", {3, 3, 1018, 738}, akLeft | akTop | akRight | akBottom,
          true, QStringLiteral("Αρχική σελίδα εξέτασης"));
    imgBackground->setPlacement(TImage::Placement::Stretch);
    imgBackground->setReleasedWhenHidden(true);
    ProgressBar1 = new TProgressBar(this);
    design(ProgressBar1, "ProgressBar1", {752, 344, 178, 30}, akRight | akBottom, false);
    ProgressBar1->setAccessibleName(QStringLiteral("Χρόνος εξέτασης"));
    ProgressBar1->setColor(Qt::red);
    ProgressBar1->setMaximum(Session.rules().clockLimit);
    button("btnHelp", true);
    button("btnExit", true);
    // The helper also assigns a picture file named after the control; clearing it at once leaves
    // the field empty until a question brings its own picture.
    image(Eikona, "Eikona", {688, 8, 280, 288}, akTop | akRight | akBottom, true,
          QStringLiteral("Εικόνα ερώτησης"));
    Eikona->clearPicture();
    button("btnBack", false);
    button("btnStartEntry", true);
    image(btnConfirmOn, "btnConfirmOn", {749, 376, 181, 111}, akRight | akBottom, false,
          QStringLiteral("ΕΠΙΒΕΒΑΙΩΣΗ ΑΠΑΝΤΗΣΗΣ"));
    btnConfirmOn->setClickable(true);
    connect(btnConfirmOn, &TImage::clicked, this, &TfrmTest::btnConfirmOnClick);
    // Covers almost the same place as btnConfirmOn, and one of the two is shown during an exam.
    // This one has no click handler, so a question without a mark cannot be confirmed.
    image(btnConfirmOff, "btnConfirmOff", {752, 376, 181, 111}, akRight | akBottom, false,
          QStringLiteral("Επιβεβαίωση απάντησης, ανενεργή"));
    image(btnNext, "btnNext", {752, 499, 181, 111}, akRight | akBottom, false,
          QStringLiteral("ΕΠΟΜΕΝΗ ΕΡΩΤΗΣΗ"));
    btnNext->setClickable(true);
    connect(btnNext, &TImage::clicked, this, &TfrmTest::btnNextClick);

    const QRect answerRects[] = {
        {32, 207, 647, 110}, {33, 327, 647, 110}, {32, 447, 647, 110}, {33, 567, 647, 110}};
    void (TfrmTest::*const answerClicks[])() = {&TfrmTest::Answer1Click, &TfrmTest::Answer2Click,
                                                &TfrmTest::Answer3Click, &TfrmTest::Answer4Click};
    TStaticText** answers[] = {&Answer1, &Answer2, &Answer3, &Answer4};
    for (int k = 1; k <= 4; ++k) {
        // A reference to the member pointer, so that text() creates the box directly in its field.
        TStaticText*& box = *answers[k - 1];
        const QByteArray name = "Answer" + QByteArray::number(k);
        text(box, name.constData(), answerRects[k - 1], akRight | akBottom, false,
             QStringLiteral("Απάντηση %1").arg(k));
        box->setClickable(true);
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setColor(kWhite);
        connect(box, &TStaticText::clicked, this, answerClicks[k - 1]);
    }

    text(ErotisiAA, "ErotisiAA", {7, 8, 648, 25}, akLeft | akTop, true,
         QStringLiteral("Αριθμός ερώτησης"));
    ErotisiAA->setAlignment(Qt::AlignCenter);
    text(Erotisi, "Erotisi", {33, 39, 648, 160}, akTop | akBottom, false,
         QStringLiteral("Ερώτηση"));
    text(Xronos, "Xronos", {752, 312, 178, 26}, akBottom, false, QStringLiteral("Χρόνος"));
    Xronos->setText(QStringLiteral("Χρόνος"));
    Xronos->setAlignment(Qt::AlignCenter);
    button("btnStartKat1", true);
    button("btnStartEntryApal", true);
    button("btnStartKat1Apal", true);

    // Windowed controls lie above every picture control.
    for (QWidget* control :
         std::initializer_list<QWidget*>{SOSTO, Results, ProgressBar1, Answer1, Answer2, Answer3,
                                         Answer4, ErotisiAA, Erotisi, Xronos})
        control->raise();
}

void TfrmTest::createResults()
{
    Results = new QTableWidget(0, 6, this);
    Results->setObjectName(QStringLiteral("Results"));
    // Set by hand because the table does not pass through the design helper; setScreen and
    // placeControls rely on the same name and properties.
    Results->setProperty("designRect", QRect(192, 40, 632, 616));
    Results->setProperty("anchors", akLeft | akTop | akRight | akBottom);
    Results->setAccessibleName(QStringLiteral("Φύλλο αποτελεσμάτων"));
    Results->setVisible(false);
    setUpResultGrid(Results);
    Results->verticalHeader()->hide();
    Results->verticalHeader()->setMinimumSectionSize(1);
    Results->horizontalHeader()->setDefaultSectionSize(40);
    // A style's own minimum can exceed 40 pixels and would then widen the narrow columns against
    // the design.
    Results->horizontalHeader()->setMinimumSectionSize(1);
    Results->horizontalHeader()->setStretchLastSection(false);
    Results->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Results->setSelectionBehavior(QAbstractItemView::SelectItems);
    Results->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Results->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const QStringList titles = resultSheetTitles();
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment titleAlignment[] = {left, centre, left, left, centre, left};
    // The alignment and width arrays hold six entries each, so resultSheetTitles may give no more
    // than six titles.
    for (int column = 0; column < titles.size(); ++column) {
        auto* title = new QTableWidgetItem(titles[column]);
        title->setTextAlignment(titleAlignment[column]);
        Results->setHorizontalHeaderItem(column, title);
        Results->setColumnWidth(column, kResultColumnWidths[column]);
    }
}

void TfrmTest::fitResultColumns()
{
    // Measured at the first showing, not at the program's start: the bold
    // face is not needed before then.
    if (m_resultColumnsFitted)
        return;
    // Both showEvent and ShowResults call this, and the flag makes each call after the first
    // return at once.
    m_resultColumnsFitted = true;
    // Column widths are design values; a wider typeface may need more, so
    // that no title and no chapter title is cut off.
    const QFontMetrics metrics(Results->font());
    int total = 0;
    for (int column = 0; column < Results->columnCount(); ++column) {
        const QString title = Results->horizontalHeaderItem(column)->text();
        int needed = metrics.horizontalAdvance(title);
        // The chapter column is measured against the title of every chapter and not just its
        // heading, so the width does not depend on the paper drawn.
        if (column == 1) {
            for (int k = 1; k <= kKefalaiaCount; ++k)
                needed = qMax(needed, metrics.horizontalAdvance(kefalaioTitle(k)));
        }
        // A title 50 pixels wide in a column designed for 40 gets 60; one of 25 needs 35 and stays
        // at 40.
        Results->setColumnWidth(column, qMax(kResultColumnWidths[column], needed + kCellPadding));
        total += Results->columnWidth(column);
    }
    // All six columns stay in sight beside the vertical scroll bar: where the
    // chapter titles would push the last one out, their column gives the room
    // back and the titles get a smaller font (see ShowResults).
    const int room = Results->property("designRect").toRect().width() - 2 * Results->frameWidth() -
                     Results->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                   Results->verticalScrollBar());
    // With 613 pixels of room and a total of 640, the chapter column gives up 27 and goes from,
    // say, 300 to 273, but never below its design width or its own heading.
    if (total > room) {
        const int chapterMinimum = qMax(
            kResultColumnWidths[1],
            metrics.horizontalAdvance(Results->horizontalHeaderItem(1)->text()) + kCellPadding);
        Results->setColumnWidth(1, qMax(chapterMinimum, Results->columnWidth(1) - (total - room)));
    }
}

void TfrmTest::placeControls()
{
    // Measured against the design and not the previous size, so repeated resizing adds up no
    // rounding errors.
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant designRect = control->property("designRect");
        if (!designRect.isValid())
            continue;
        QRect r = designRect.toRect();
        const int anchors = control->property("anchors").toInt();
        // At a height of 768 the difference is 24. btnNext, anchored at the bottom, moves from 499
        // to 523, while Erotisi, anchored at top and bottom, keeps its top and grows from 160 to
        // 184.
        auto follow = [](int& pos, int& size, bool near, bool far, int delta) {
            if (near && far)
                size += delta;
            else if (far)
                pos += delta;
            else if (!near)
                pos += delta / 2;
        };
        int x = r.x(), y = r.y(), w = r.width(), h = r.height();
        follow(x, w, anchors & akLeft, anchors & akRight, dw);
        follow(y, h, anchors & akTop, anchors & akBottom, dh);
        control->setGeometry(x, y, w, h);
    }
}

void TfrmTest::resizeEvent(QResizeEvent* event)
{
    TDialog::resizeEvent(event);
    placeControls();
}

// k is not checked and must be 1 to 4.
TStaticText* TfrmTest::answerBox(int k) const
{
    TStaticText* const boxes[] = {Answer1, Answer2, Answer3, Answer4};
    return boxes[k - 1];
}

void TfrmTest::setScreen(Screen screen)
{
    // closeEvent goes by this value, so a change of screen has to pass through here.
    m_screen = screen;
    for (const ScreenRow& row : kScreens) {
        // The screen's value is the position in the string, so Screen must keep the order start,
        // help, exam, result. For "-S-S" the control shows on the help and result screens.
        const char visibility = row.visibility[screen];
        if (visibility == 'k')
            continue;
        // The result of the search is used unchecked, so each name in the table needs a direct
        // child that bears it.
        findChild<QWidget*>(QLatin1String(row.control), Qt::FindDirectChildrenOnly)
            ->setVisible(visibility == 'S');
    }
    // Only the exam screen shows a question's picture, and the next exam
    // sets its own.
    if (screen != ExamScreen)
        Eikona->clearPicture();
}

// The accessible name follows the text, so a screen reader speaks the question or answer itself;
// an empty box falls back to its general name.
void TfrmTest::setCaption(TStaticText* box, const QString& text, const QString& emptyName)
{
    box->setText(text);
    box->setAccessibleName(text.isEmpty() ? emptyName : text);
}

void TfrmTest::showEvent(QShowEvent* event)
{
    fitResultColumns();
    TDialog::showEvent(event);
    // A restored minimised window sends a spontaneous event; going back to the start screen then
    // would break into a running exam.
    if (!event->spontaneous())
        FormShow();
}

void TfrmTest::FormShow()
{
    setScreen(StartScreen);
    // Read again at each showing, since the session's rules may have changed after the bar was
    // created.
    ProgressBar1->setMaximum(Session.rules().clockLimit);
    setWindowColour(this, kPageColour);
}

void TfrmTest::closeEvent(QCloseEvent* event)
{
    // Only the start screen may close the window; a window manager's close
    // during an exam would otherwise leave the clock running in a hidden window.
    if (m_screen != StartScreen) {
        event->ignore();
        return;
    }
    FormClose();
    TDialog::closeEvent(event);
}

void TfrmTest::FormClose() {}

void TfrmTest::hideEvent(QHideEvent* event)
{
    TDialog::hideEvent(event);
    // Minimising hides the window spontaneously too, and the pictures must survive that because
    // FormShow will not run on return.
    if (event->spontaneous())
        return;
    // A hidden window keeps none of its pictures: they are read again at the
    // next showing, which starts from the start screen anyway.
    for (TImage* image : findChildren<TImage*>(Qt::FindDirectChildrenOnly))
        image->releasePicture();
}

void TfrmTest::btnHelpClick()
{
    setScreen(HelpScreen);
}

void TfrmTest::btnBackClick()
{
    setScreen(StartScreen);
}

void TfrmTest::btnExitClick()
{
    // The button appears on the start screen alone, which is the screen from which closeEvent lets
    // the window close.
    close();
}

void TfrmTest::reject()
{
    // The base class is not called, so Escape does not dismiss the window as it would an ordinary
    // dialog.
    FormKeyDown(Qt::Key_Escape);
}

// Escape depends on the screen: from help or results it returns to the start, during an exam it
// ends the exam and shows the result, and on the start screen it does nothing.
void TfrmTest::FormKeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return;
    // isHidden() tells whether the button itself was hidden, whereas isVisible() would also depend
    // on the window being shown.
    if (!btnBack->isHidden())
        btnBackClick();
    if (Session.TestRunning)
        ShowResults();
}

void TfrmTest::startExam(int examType)
{
    // The draw has to come first, because StartTest loads the questions of the paper that Session
    // holds.
    drawPaper(*dm, Session, examType);
    StartTest();
}

void TfrmTest::btnStartEntryClick()
{
    startExam(Entry);
}

void TfrmTest::btnStartKat1Click()
{
    startExam(Kat1);
}

void TfrmTest::btnStartEntryApalClick()
{
    startExam(EntryApal);
}

void TfrmTest::btnStartKat1ApalClick()
{
    startExam(Kat1Apal);
}

// The free function of the same name loads the questions into Session; the leading :: is needed
// because this member hides it. Session.current() must be valid afterwards for ShowErotisi.
void TfrmTest::FillErotiseis()
{
    ::FillErotiseis(*dm, Session);
    ShowErotisi();
}

void TfrmTest::StartTest()
{
    try {
        FillErotiseis();
    } catch (...) {
        // The first question could not be shown: the exam does not start and
        // the start screen stays as it was.
        setScreen(StartScreen);
        // Thrown on after the screen is restored, so the failure is not swallowed here. Neither
        // the session clock nor the timer has been started at this point.
        throw;
    }
    // The first question is already in the controls, so the screen appears complete. The confirm
    // buttons are marked 'k' in the table to keep the look ShowErotisi has just given them.
    setScreen(ExamScreen);
    Erotisi->setColor(kPageColour);
    // Started after loading and drawing, so that time is not taken from the candidate. The timer
    // comes last and its first tick follows a full interval later.
    Session.start();
    ProgressBar1->setPosition(Session.ClockSeconds);
    Timer1.start();
}

void TfrmTest::ShowErotisi()
{
    const TErotisi& s = Session.current();
    setCaption(ErotisiAA, QStringLiteral("Ερώτηση ") + QString::number(Session.CurrentErotisi),
               QStringLiteral("Αριθμός ερώτησης"));
    setCaption(Erotisi, s.Erotisi, QStringLiteral("Ερώτηση"));
    for (int k = 1; k <= 4; ++k) {
        TStaticText* box = answerBox(k);
        // An answer that is not offered leaves its box disabled and empty. Apantisi is indexed
        // from 1, like the boxes.
        const bool offered = ExamSession::offersAnswer(s, k);
        box->setEnabled(offered);
        setCaption(box,
                   offered ? QStringLiteral("%1) ").arg(k) + s.Apantisi[static_cast<size_t>(k)]
                           : QString(),
                   QStringLiteral("Απάντηση %1").arg(k));
        box->setColor(kWhite);
    }
    // Starts from the unmarked look and switches if there is a mark, so a question left for later
    // comes back with its choice: an Epilogi of 3 colours the third box and brings up the active
    // button.
    btnConfirmOn->hide();
    btnConfirmOff->show();
    if (s.Epilogi >= 1 && s.Epilogi <= 4) {
        answerBox(s.Epilogi)->setColor(kMarkedAnswerColour);
        btnConfirmOn->show();
        btnConfirmOff->hide();
    }
    if (s.Eikona != QStringView(kNoPicture))
        Eikona->setPicture(QPixmap::fromImage(loadQuestionPicture(s.Eikona)));
    else
        Eikona->clearPicture();
}

void TfrmTest::answerClick(int k)
{
    // Session decides whether the mark counts; if it refuses, the colours and the buttons stay as
    // they were.
    if (!Session.mark(k))
        return;
    // All four boxes are repainted, so choosing another answer moves the mark instead of adding a
    // second one.
    for (int j = 1; j <= 4; ++j)
        answerBox(j)->setColor(j == k ? kMarkedAnswerColour : kWhite);
    btnConfirmOn->show();
    btnConfirmOff->hide();
}

void TfrmTest::Answer1Click()
{
    answerClick(1);
}

void TfrmTest::Answer2Click()
{
    answerClick(2);
}

void TfrmTest::Answer3Click()
{
    answerClick(3);
}

void TfrmTest::Answer4Click()
{
    answerClick(4);
}

// Session has already moved on when this runs, so ShowErotisi draws the new current question.
void TfrmTest::showStep(ExamStep step)
{
    if (step == ExamStep::ShowResults)
        ShowResults();
    else
        ShowErotisi();
}

void TfrmTest::btnConfirmOnClick()
{
    showStep(Session.confirm());
}

void TfrmTest::btnNextClick()
{
    showStep(Session.next());
}

void TfrmTest::Timer1Timer()
{
    // Does not use showStep: that would redraw the question and reload its picture at every tick.
    // Here the question is left alone and the bar moves.
    const ExamStep step = Session.tick();
    ProgressBar1->setPosition(Session.ClockSeconds);
    if (step == ExamStep::ShowResults)
        ShowResults();
}

// Takes data from Session as well as from the result, so it must run before another paper is
// drawn.
void TfrmTest::recordProgress(const ExamResult& result)
{
    // A store that cannot take it never stops the exam, and says why through its messages.
    if (m_progressStore)
        m_progressStore->record(examRecord(Session, result));
}

void TfrmTest::ShowResults()
{
    // The clock and the last confirmation have ended the session already;
    // Escape ends it here.
    Session.end(ExamEnd::Escape);
    // Stopped before anything else is shown, so no further tick can lead back here while the
    // result is on screen.
    Timer1.stop();
    fitResultColumns();
    // The grid and the verdict line are marked 'k' and still hidden from the exam screen; they are
    // shown below once they have their contents.
    setScreen(ResultScreen);

    // The grid and the file come from the same rows.
    const ExamResult result = Session.result();
    QPalette gridPalette = Results->palette();
    gridPalette.setColor(QPalette::Base, kPageColour);
    Results->setPalette(gridPalette);
    // Removes the rows of the previous exam, as the grid is reused.
    Results->setRowCount(0);
    // Row 0 of the sheet holds the titles, so question k is sheet row k and table row k - 1.
    for (int k = 1; k <= result.count; ++k) {
        const QStringList& cells = result.sheet[k];
        Results->insertRow(k - 1);
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column >= 4)
                item->setTextAlignment(Qt::AlignCenter);
            // Chapter titles may be wider than the column after fitResultColumns has narrowed it.
            // A column of 210 leaves 200 pixels, and a longer title gets a smaller font.
            if (column == 1) {
                const QFont fitted = fittedFont(Results->font(), cells[column],
                                                Results->columnWidth(1) - kCellPadding);
                if (fitted != Results->font())
                    item->setFont(fitted);
            }
            if (column == 0) {
                // The row-number column is the grid's fixed column.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(Results->palette().button());
            }
            Results->setItem(k - 1, column, item);
        }
    }
    // Shown before the file is written, so the candidate sees the rows even if saving throws.
    Results->show();

    if (Session.rules().keepsResultSheet) {
        try {
            saveResultSheet(resultFilePath(), result.sheet);
        } catch (...) {
            // The sheet's failure ends the handler as ever; the exam is kept all the same.
            recordProgress(result);
            // Leaves before the verdict line and the recordProgress call at the end, so the exam
            // is recorded once whether or not the sheet was saved.
            throw;
        }
    }

    // Set anew for each result, together with the accessible name, so that a screen reader speaks
    // the verdict instead of the general name from createControls.
    SOSTO->setText(result.verdictLine);
    SOSTO->setAccessibleName(SOSTO->text());
    SOSTO->show();
    // Exams only: the rounds that keep no sheet (practice) are not exams.
    if (Session.rules().keepsResultSheet)
        recordProgress(result);
}
