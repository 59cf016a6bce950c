/*
 * Runs practice in one window with three pages: choosing questions, answering them, and the tally.
 * FormShow loads the bank and the study data, btnStartClick turns the choice into question
 * numbers, and startRound fills the session with them. From then on the session decides what comes
 * next: confirming or moving on returns a step, and showStep turns it into a verdict, another
 * question or the summary. Mouse and keyboard end in the same slots, which check the page and the
 * verdict flag themselves. Each judged answer goes to the store at once, so a round can be broken
 * off at any point.
 */
#include "windows/unPractice.h"

#include "exam/PaperComposition.h"
#include "progress/ProgressStore.h"
#include "questionbank/ExamFacts.h"
#include "questionbank/Kefalaia.h"
#include "study/Study.h"
#include "widgets/Controls.h"
#include "widgets/QuestionView.h"
#include "study/StudyData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

// Starts null; the constructor does not set it.
TfrmPractice* frmPractice = nullptr;

namespace {

// The filter travels as the combo box item's data and choice() casts it back, so the entries may
// be reordered freely.
struct FilterItem
{
    const char16_t* caption;
    PracticeFilter filter;
};
const FilterItem kFilters[] = {
    {u"Όλες", PracticeFilter::All},
    {u"Όσες δεν έχω απαντήσει ποτέ", PracticeFilter::NeverAnswered},
    {u"Όσες έχω απαντήσει λάθος", PracticeFilter::AnsweredWrong},
    {u"Όσες έχουν σελιδοδείκτη", PracticeFilter::Bookmarked},
    {u"Όσες είναι για επανάληψη σήμερα", PracticeFilter::Due},
};

// 0 means no limit and is listed as "Όλες".
const int kCounts[] = {10, 20, 50, 0};

// The button belongs to the parent it is given; the name is what findChild and style sheets see.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Enter belongs to the round's own keys, never to a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

TfrmPractice::TfrmPractice(Study& study, QWidget* parent) : TDialog(parent), m_studyModel(study)
{
    setObjectName(QStringLiteral("frmPractice"));
    setWindowTitle(QStringLiteral("Εξάσκηση"));
    setAccessibleName(windowTitle());
    resize(1000, 720);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QuestionView::kPageColour);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("Pages"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(pages);

    // The chooser.
    auto* chooser = new QWidget(pages);
    auto* form = new QFormLayout;
    cmbSource = new QComboBox(chooser);
    cmbSource->setObjectName(QStringLiteral("cmbSource"));
    // The sources of questions: the whole bank, then the exam types.
    cmbSource->addItem(QStringLiteral("Όλη η τράπεζα ερωτήσεων"));
    // Row 0 is the whole bank, so from row 1 on the row is the exam type's number. pool() and
    // choice() use currentIndex() as the type and depend on this order.
    for (int type = 1; type <= kExamTypeCount; ++type)
        cmbSource->addItem(QString::fromUtf16(ExamTypes[type].title));
    lstChapters = new QListWidget(chooser);
    lstChapters->setObjectName(QStringLiteral("lstChapters"));
    lstChapters->setAccessibleName(QStringLiteral("Κεφάλαια"));
    for (int k = 1; k <= kKefalaiaCount; ++k) {
        auto* item = new QListWidgetItem(kefalaioTitle(k), lstChapters);
        // The chapter number is kept as data, because rows count from 0 and chapters from 1: row 0
        // holds chapter 1.
        item->setData(Qt::UserRole, k);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    lstChapters->setMaximumHeight(120);
    cmbFilter = new QComboBox(chooser);
    cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
    for (const FilterItem& f : kFilters)
        cmbFilter->addItem(QString::fromUtf16(f.caption), static_cast<int>(f.filter));
    cmbCount = new QComboBox(chooser);
    cmbCount->setObjectName(QStringLiteral("cmbCount"));
    for (int n : kCounts)
        cmbCount->addItem(n ? QString::number(n) : QStringLiteral("Όλες"), n);
    form->addRow(QStringLiteral("Ερωτήσεις από:"), cmbSource);
    form->addRow(QStringLiteral("Κεφάλαια:"), lstChapters);
    form->addRow(QStringLiteral("Ποιες:"), cmbFilter);
    form->addRow(QStringLiteral("Πόσες:"), cmbCount);
    lblChoice = new QLabel(chooser);
    lblChoice->setObjectName(QStringLiteral("lblChoice"));
    lblChoice->setWordWrap(true);
    btnStart = button(chooser, "btnStart", QStringLiteral("Έναρξη"));
    auto* chooserLayout = new QVBoxLayout(chooser);
    chooserLayout->addLayout(form);
    chooserLayout->addWidget(lblChoice);
    chooserLayout->addWidget(btnStart, 0, Qt::AlignRight);
    chooserLayout->addStretch(1);
    // Pages must be added in the order of the Page enum, chooser 0, round 1, summary 2, since
    // page() and setPage() use the stack's index as the enum value.
    pages->addWidget(chooser);

    // The round.
    auto* round = new QWidget(pages);
    lblRound = new QLabel(round);
    lblRound->setObjectName(QStringLiteral("lblRound"));
    View = new QuestionView(round);
    chkBookmark = new QCheckBox(QStringLiteral("Σελιδοδείκτης"), round);
    chkBookmark->setObjectName(QStringLiteral("chkBookmark"));
    btnConfirm = button(round, "btnConfirm", QStringLiteral("Επιβεβαίωση (Enter)"));
    btnNext = button(round, "btnNext", QStringLiteral("Επόμενη (→)"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkBookmark);
    buttons->addStretch(1);
    buttons->addWidget(btnConfirm);
    buttons->addWidget(btnNext);
    auto* roundLayout = new QVBoxLayout(round);
    roundLayout->addWidget(lblRound);
    roundLayout->addWidget(View, 1);
    roundLayout->addLayout(buttons);
    pages->addWidget(round);

    // The end of the round.
    auto* summary = new QWidget(pages);
    lblSummary = new QLabel(summary);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    tblSummary = new QTableWidget(0, 3, summary);
    tblSummary->setObjectName(QStringLiteral("tblSummary"));
    tblSummary->setHorizontalHeaderLabels(
        {QStringLiteral("Κεφάλαιο"), QStringLiteral("Σωστές"), QStringLiteral("Λάθος")});
    tblSummary->verticalHeader()->hide();
    tblSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblSummary->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    btnAgainWrong = button(summary, "btnAgainWrong", QStringLiteral("Εξάσκηση στα λάθη"));
    btnNewChoice = button(summary, "btnNewChoice", QStringLiteral("Νέα επιλογή"));
    auto* summaryButtons = new QHBoxLayout;
    summaryButtons->addStretch(1);
    summaryButtons->addWidget(btnAgainWrong);
    summaryButtons->addWidget(btnNewChoice);
    auto* summaryLayout = new QVBoxLayout(summary);
    summaryLayout->addWidget(lblSummary);
    summaryLayout->addWidget(tblSummary, 1);
    summaryLayout->addLayout(summaryButtons);
    pages->addWidget(summary);

    // Connected after the box is filled; adding its first item changes the current index and would
    // call the slot too early.
    connect(cmbSource, &QComboBox::currentIndexChanged, this, &TfrmPractice::sourceChanged);
    connect(btnStart, &QPushButton::clicked, this, &TfrmPractice::btnStartClick);
    connect(View, &QuestionView::answerClicked, this, &TfrmPractice::answerClick);
    connect(btnConfirm, &QPushButton::clicked, this, &TfrmPractice::btnConfirmClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmPractice::btnNextClick);
    // clicked, not toggled: showQuestion sets the box by program for each question, and that must
    // not write a bookmark to the store.
    connect(chkBookmark, &QCheckBox::clicked, this, &TfrmPractice::chkBookmarkClick);
    connect(btnAgainWrong, &QPushButton::clicked, this, &TfrmPractice::btnAgainWrongClick);
    connect(btnNewChoice, &QPushButton::clicked, this, &TfrmPractice::btnNewChoiceClick);

    // A member that also has a parent. It is destroyed with the other members and leaves the
    // parent's child list then, before QObject deletes the children that remain, so it is not
    // deleted twice.
    Timer1.setParent(this);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TfrmPractice::Timer1Timer);
}

TfrmPractice::~TfrmPractice() = default;

void TfrmPractice::setClock(Now now, const QTimeZone& zone)
{
    m_now = std::move(now);
    m_zone = zone;
    // The session gets a copy of the member, since the parameter has been moved from. Both then
    // tell the same time.
    Session.setNow(m_now);
}

QDateTime TfrmPractice::now() const
{
    // Without a clock set, the real time in UTC is used.
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

TfrmPractice::Page TfrmPractice::page() const
{
    // The stack has no member of its own and is found by its object name, so "Pages" must stay the
    // same here, in setPage() and in the constructor.
    return static_cast<Page>(findChild<QStackedWidget*>(QStringLiteral("Pages"))->currentIndex());
}

void TfrmPractice::setPage(Page p)
{
    findChild<QStackedWidget*>(QStringLiteral("Pages"))->setCurrentIndex(p);
}

void TfrmPractice::showEvent(QShowEvent* event)
{
    TDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Starting afresh then would throw the user out of a running round.
    if (!event->spontaneous())
        FormShow();
}

void TfrmPractice::hideEvent(QHideEvent* event)
{
    TDialog::hideEvent(event);
    // Closed by the window's close button in a round: the round ends as with
    // Escape (its answers are kept already) and its clock stops.
    if (!event->spontaneous()) {
        Session.end(ExamEnd::Escape);
        Timer1.stop();
    }
}

void TfrmPractice::FormShow()
{
    // Holding the bank keeps its questions alive for the pointers that pool() and startRound()
    // pass around. It must be set before sourceChanged(), which does nothing without it.
    m_bank = m_studyModel.bank();
    m_study = studyOfBank(*m_bank, m_studyModel.store());
    lblChoice->clear();
    sourceChanged();
    setPage(ChooserPage);
    // The keyboard reaches every chapter from the first (Space checks, arrows move).
    lstChapters->setCurrentRow(0);
    cmbSource->setFocus();
    // exchange empties the list before the round starts, so the showing after this one opens on
    // the chooser again.
    if (!m_startOn.isEmpty())
        startRound(std::exchange(m_startOn, {}));
}

std::vector<const Question*> TfrmPractice::pool()
{
    const int type = cmbSource->currentIndex();
    // Type 0, the whole bank, passes no set and so does not narrow the pool.
    return practicePool(m_bank->questions(),
                        type >= 1 ? &examTypeSet(m_studyModel.catalogue(), type) : nullptr);
}

void TfrmPractice::sourceChanged()
{
    if (!m_bank)
        return;
    // Counts follow the source alone, not the filter or the ticks. The array is indexed by chapter
    // number, not by row.
    const auto counts = chapterCounts(pool());
    for (int row = 0; row < lstChapters->count(); ++row) {
        QListWidgetItem* item = lstChapters->item(row);
        const int k = item->data(Qt::UserRole).toInt();
        item->setText(QStringLiteral("%1 (%2)").arg(kefalaioTitle(k)).arg(counts[size_t(k)]));
    }
}

PracticeChoice TfrmPractice::choice() const
{
    PracticeChoice c;
    c.examType = cmbSource->currentIndex();
    for (int row = 0; row < lstChapters->count(); ++row) {
        const QListWidgetItem* item = lstChapters->item(row);
        // With no chapter ticked the set stays empty, which btnStartClick uses to choose its
        // message.
        if (item->checkState() == Qt::Checked)
            c.chapters.insert(item->data(Qt::UserRole).toInt());
    }
    c.filter = static_cast<PracticeFilter>(cmbFilter->currentData().toInt());
    c.count = cmbCount->currentData().toInt();
    return c;
}

void TfrmPractice::btnStartClick()
{
    const PracticeChoice c = choice();
    // Choosing needs the clock and the zone as well as the study data, because the filter for
    // questions due today depends on the local date.
    const QList<int> ids = choosePractice(pool(), m_study, c, now(), m_zone, m_random);
    if (ids.isEmpty()) {
        // Two different causes give an empty list: no chapter ticked, or a filter that nothing in
        // the ticked chapters meets. The user has to change something different in each case.
        lblChoice->setText(c.chapters.isEmpty()
                               ? QStringLiteral("Διάλεξε τουλάχιστον ένα κεφάλαιο.")
                               : QStringLiteral("Καμία ερώτηση δεν ταιριάζει στην επιλογή σου. "
                                                "Άλλαξε τα κεφάλαια ή το ποιες ερωτήσεις."));
        return;
    }
    lblChoice->clear();
    startRound(ids);
}

void TfrmPractice::startRound(const QList<int>& ids)
{
    std::vector<const Question*> questions;
    // Numbers that the bank does not hold are left out and the order of the rest is kept: 5, 9, 12
    // without a question 9 makes a round of 5 and 12.
    for (int id : ids) {
        if (const Question* q = m_bank->find(id))
            questions.push_back(q);
    }
    // The session is filled before showQuestion(), which draws from its current slot.
    startPracticeRound(Session, questions);
    setPage(RoundPage);
    showQuestion();
    Timer1.start();
}

void TfrmPractice::showQuestion()
{
    const TErotisi& slot = Session.current();
    // Cleared with each question, which reopens marking and confirming.
    m_verdictShown = false;
    lblRound->setText(QStringLiteral("Ερώτηση %1 από %2 · απαντήθηκαν %3")
                          .arg(Session.CurrentErotisi)
                          .arg(Session.ErotiseisCount)
                          .arg(Session.ErotiseisCount - Session.RemainingErotiseis));
    View->setChoosing(true);
    View->showQuestion(QStringLiteral("Ερώτηση %1").arg(slot.ErotisiAA), slot);
    // A slot marked earlier but not confirmed comes back with its mark, and can be confirmed
    // straight away.
    View->showMark(slot.Epilogi);
    btnConfirm->setEnabled(slot.Epilogi != 0);
    // value() gives a default entry, not bookmarked, for a question without study data, and unlike
    // operator[] does not insert one.
    chkBookmark->setChecked(m_study.value(slot.ErotisiAA).bookmarked);
}

void TfrmPractice::answerClick(int k)
{
    // mark() comes last because it changes the session: it must not run on another page or once
    // the verdict is out. When it returns false the view is left alone.
    if (page() != RoundPage || m_verdictShown || !Session.mark(k))
        return;
    View->showMark(k);
    btnConfirm->setEnabled(true);
}

void TfrmPractice::btnConfirmClick()
{
    // The Enter key calls this directly, so the disabled button is no guard and its conditions are
    // tested again here.
    if (page() != RoundPage || m_verdictShown || Session.current().Epilogi == 0)
        return;
    showStep(Session.confirm());
}

void TfrmPractice::showStep(ExamStep step)
{
    switch (step) {
    case ExamStep::ShowVerdict: {
        const TErotisi& slot = Session.current();
        // Set before anything else is drawn; from here a second confirm or a changed mark is
        // refused, so an answer is counted and recorded once.
        m_verdictShown = true;
        View->setChoosing(false);
        View->showVerdict(slot.Epilogi, slot.Sosto);
        View->setExplanation(m_studyModel.catalogue().explanationOf(slot.ErotisiAA));
        btnConfirm->setEnabled(false);
        // Creates the entry at a question's first answer. Only the counts are updated here; the
        // other study fields stay as read until FormShow() reads the store again.
        QuestionStudy& s = m_study[slot.ErotisiAA];
        // Shown, and confirmable only when marked.
        const bool right = rightInStudy(slot.Epilogi, slot.Sosto);
        // The conditional picks one of the two counters itself, not a copy, so the increment lands
        // in the study data.
        ++(right ? s.right : s.wrong);
        // The session is still on the answered slot, so CurrentErotisi gives that question's time.
        m_studyModel.store().recordPractice(
            practiceRecord(slot, Session.slotTime(Session.CurrentErotisi).seconds, now()));
        break;
    }
    case ExamStep::ShowQuestion:
        showQuestion();
        break;
    case ExamStep::ShowResults:
        showSummary();
        break;
    }
}

void TfrmPractice::btnNextClick()
{
    if (page() != RoundPage)
        return;
    // No verdict is needed: a question may be passed over unanswered. The session decides whether
    // another question or the end follows.
    showStep(Session.next());
}

void TfrmPractice::chkBookmarkClick(bool on)
{
    const int id = Session.current().ErotisiAA;
    // The click has already changed the box. The copy in m_study follows only if the store took
    // the change; otherwise the box goes back to the last known state.
    if (m_studyModel.store().setBookmark(id, on))
        m_study[id].bookmarked = on;
    else
        chkBookmark->setChecked(m_study.value(id).bookmarked);
}

void TfrmPractice::Timer1Timer()
{
    if (Session.TestRunning)
        Session.tick();
}

void TfrmPractice::showSummary()
{
    // Reached both at the natural end and by Escape, and the session is ended as Escape in both
    // cases. The tally is read from the session afterwards.
    Session.end(ExamEnd::Escape);
    Timer1.stop();
    const auto tally = roundTally(Session);
    tblSummary->setRowCount(0);
    int right = 0;
    int wrong = 0;
    // Entry 0 is counted too and gets a dash for a title. Chapters without an answer get no row: 3
    // right and 1 wrong in one chapter and 2 wrong in another make two rows and a total of 6
    // answered, 3 right, 3 wrong.
    for (int k = 0; k <= kKefalaiaCount; ++k) {
        const ChapterTally& t = tally[size_t(k)];
        if (t.right + t.wrong == 0)
            continue;
        const int row = tblSummary->rowCount();
        tblSummary->insertRow(row);
        tblSummary->setItem(row, 0,
                            new QTableWidgetItem(k ? kefalaioTitle(k) : QStringLiteral("—")));
        tblSummary->setItem(row, 1, new QTableWidgetItem(QString::number(t.right)));
        tblSummary->setItem(row, 2, new QTableWidgetItem(QString::number(t.wrong)));
        right += t.right;
        wrong += t.wrong;
    }
    const int answered = right + wrong;
    lblSummary->setText(answered == 0
                            ? QStringLiteral("Δεν απάντησες καμία ερώτηση.")
                            : QStringLiteral("Απάντησες %1: %2 σωστά, %3 λάθος.")
                                  .arg(answered == 1 ? QStringLiteral("1 ερώτηση")
                                                     : QStringLiteral("%1 ερωτήσεις").arg(answered))
                                  .arg(right)
                                  .arg(wrong));
    // Repeating the mistakes makes sense only when there are some.
    btnAgainWrong->setEnabled(wrong > 0);
    setPage(SummaryPage);
}

void TfrmPractice::btnAgainWrongClick()
{
    // Taken as a list of its own before startRound() refills the session it is read from.
    const QList<int> wrong = wrongInRound(Session);
    if (!wrong.isEmpty())
        startRound(wrong);
}

void TfrmPractice::btnNewChoiceClick()
{
    // Reads the store again, so the answers just given count in the next choice.
    FormShow();
}

void TfrmPractice::reject()
{
    // The first Escape in a running round leads to the summary; the next one finds another page
    // and closes the window.
    if (page() == RoundPage && Session.TestRunning) {
        showSummary();
        return;
    }
    QDialog::reject();
}

bool TfrmPractice::eventFilter(QObject* watched, QEvent* event)
{
    // The round's keys reach the window before the focused control, as Escape does.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible() &&
        static_cast<QWidget*>(watched)->window() == this && page() == RoundPage) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The digit codes are consecutive, so Key_3 less Key_0 gives answer 3. Returning true,
        // here and below, keeps the key from the focused control as well.
        if (key >= Qt::Key_1 && key <= Qt::Key_4) {
            answerClick(key - Qt::Key_0);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter confirms before the verdict and moves on after it, so pressing it twice judges
            // a marked answer and brings the next question.
            if (m_verdictShown)
                btnNextClick();
            else
                btnConfirmClick();
            return true;
        }
        // Taken even when a button or the checkbox has the focus, where an arrow would otherwise
        // move the focus.
        if (key == Qt::Key_Right) {
            btnNextClick();
            return true;
        }
    }
    return TDialog::eventFilter(watched, event);
}
