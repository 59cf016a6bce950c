/*
 * Runs a search dialog in which the result list follows the text typed and the question pane
 * follows the list's current row. Each showing takes the current bank and study records from the
 * model, then repeats the search. edtSearchChange stores the ids found in m_found and writes one
 * list line per id in the same order; showResult and chkBookmarkClick use the list row as an index
 * into m_found, so the two must change together. A bookmark goes to the store first and into the
 * local records once the store has accepted it.
 */
#include "windows/unSearch.h"

#include "progress/ProgressStore.h"
#include "study/Study.h"
#include "widgets/QuestionView.h"
#include "study/StudyData.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

TfrmSearch* frmSearch = nullptr;

namespace {

// A result line: the id and the start of the question's text.
constexpr int kLineLength = 90;

// Greek needs its own singular: 1 gives "1 φορά", while 0 and 2 give "0 φορές" and "2 φορές".
QString times(int n)
{
    return n == 1 ? QStringLiteral("1 φορά") : QStringLiteral("%1 φορές").arg(n);
}

} // namespace

TfrmSearch::TfrmSearch(Study& study, QWidget* parent) : TDialog(parent), m_studyModel(study)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Αναζήτηση"));
    setAccessibleName(windowTitle());
    resize(1000, 720);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QuestionView::kPageColour);
    setPalette(pal);
    setAutoFillBackground(true);

    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setAccessibleName(QStringLiteral("Αναζήτηση"));
    edtSearch->setPlaceholderText(
        QStringLiteral("Αριθμός ερώτησης ή λέξεις της ερώτησης ή των απαντήσεών της"));
    edtSearch->setClearButtonEnabled(true);
    lblFound = new QLabel(this);
    lblFound->setObjectName(QStringLiteral("lblFound"));
    lstResults = new QListWidget(this);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    lstResults->setAccessibleName(QStringLiteral("Ερωτήσεις που βρέθηκαν"));
    lstResults->setUniformItemSizes(true);
    View = new QuestionView(this);
    lblAnswered = new QLabel(this);
    lblAnswered->setObjectName(QStringLiteral("lblAnswered"));
    chkBookmark = new QCheckBox(QStringLiteral("Σελιδοδείκτης"), this);
    chkBookmark->setObjectName(QStringLiteral("chkBookmark"));
    chkBookmark->setEnabled(false);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(View, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblAnswered, 1);
    bottom->addWidget(chkBookmark);
    rightLayout->addLayout(bottom);
    auto* split = new QSplitter(this);
    split->addWidget(lstResults);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    split->setSizes({300, 700});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edtSearch);
    layout->addWidget(lblFound);
    layout->addWidget(split, 1);

    connect(edtSearch, &QLineEdit::textChanged, this, &TfrmSearch::edtSearchChange);
    connect(lstResults, &QListWidget::currentRowChanged, this, &TfrmSearch::showResult);
    // clicked fires for the user's own clicks and not for setChecked, so showing a question with a
    // bookmark writes nothing to the store.
    connect(chkBookmark, &QCheckBox::clicked, this, &TfrmSearch::chkBookmarkClick);
}

TfrmSearch::~TfrmSearch() = default;

void TfrmSearch::showEvent(QShowEvent* event)
{
    TDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmSearch::FormShow()
{
    // The shared pointer keeps this bank alive while the window uses it. Bank and records must
    // both be in place before edtSearchChange, which leads on to showResult.
    m_bank = m_studyModel.bank();
    m_study = studyOfBank(*m_bank, m_studyModel.store());
    // Runs even though the text is unchanged, because the ids found earlier may belong to another
    // bank.
    edtSearchChange();
    edtSearch->setFocus();
    edtSearch->selectAll();
}

void TfrmSearch::edtSearchChange()
{
    // Before the first showing there is no bank and the result stays empty. m_found is replaced
    // before the list is touched, since a change of row makes showResult read it.
    m_found = m_bank ? m_studyModel.searchIndex().find(edtSearch->text()) : QList<int>();
    QStringList lines;
    lines.reserve(m_found.size());
    for (int id : std::as_const(m_found)) {
        // The pointer is used as it comes, so each id from the index has to exist in m_bank.
        const Question* q = m_bank->find(id);
        // Line breaks and runs of spaces become single spaces, so an entry stays on one line. A
        // text of 90 characters appears whole; one of 120 is cut to 90 and gets an ellipsis.
        const QString text = q->text.simplified();
        lines << QStringLiteral("%1  %2").arg(id).arg(
            text.size() > kLineLength ? text.left(kLineLength) + u'…' : text);
    }
    lstResults->setUpdatesEnabled(false);
    lstResults->clear();
    lstResults->addItems(lines);
    lstResults->setUpdatesEnabled(true);
    // A blank field gets no message at all, rather than the one for nothing found.
    lblFound->setText(edtSearch->text().trimmed().isEmpty() ? QString()
                      : m_found.isEmpty() ? QStringLiteral("Δεν βρέθηκε καμία ερώτηση.")
                      : m_found.size() == 1
                          ? QStringLiteral("Βρέθηκε 1 ερώτηση.")
                          : QStringLiteral("Βρέθηκαν %1 ερωτήσεις.").arg(m_found.size()));
    // Selecting the first row triggers showResult through the signal. With no results there is no
    // row to select, so it is called directly to empty the pane.
    if (!m_found.isEmpty())
        lstResults->setCurrentRow(0);
    else
        showResult();
}

void TfrmSearch::showResult()
{
    const int row = lstResults->currentRow();
    const Question* q =
        row >= 0 && row < m_found.size() ? m_bank->find(m_found[row]) : nullptr;
    View->setVisible(q != nullptr);
    chkBookmark->setEnabled(q != nullptr);
    if (!q) {
        lblAnswered->clear();
        chkBookmark->setChecked(false);
        return;
    }
    const TErotisi slot = slotOf(*q);
    View->setChoosing(false);
    View->showQuestion(QStringLiteral("Ερώτηση %1").arg(q->id), slot);
    View->showKey(q->key);
    View->setExplanation(m_studyModel.catalogue().explanationOf(q->id));
    // A question without a record yields a default QuestionStudy, and nothing is added to m_study.
    const QuestionStudy s = m_study.value(q->id);
    QString answered = QStringLiteral("Δεν έχει απαντηθεί ακόμη.");
    // Counted answers take precedence: 1 right and 2 wrong reads "1 φορά" and "2 φορές", and
    // broken-off tests are mentioned just when both counts are zero.
    if (s.right + s.wrong > 0)
        answered =
            QStringLiteral("Απαντήθηκε σωστά %1 και λάθος %2.").arg(times(s.right), times(s.wrong));
    else if (s.brokenOff > 0)
        answered = QStringLiteral("Απαντήθηκε μόνο σε Τεστ που διακόπηκαν (Esc).");
    lblAnswered->setText(answered);
    chkBookmark->setChecked(s.bookmarked);
}

void TfrmSearch::chkBookmarkClick(bool on)
{
    const int row = lstResults->currentRow();
    if (row < 0 || row >= m_found.size())
        return;
    const int id = m_found[row];
    // The click has already changed the tick. If the store refuses the change, the tick returns to
    // the recorded state, and setChecked does not emit clicked again.
    if (m_studyModel.store().setBookmark(id, on))
        m_study[id].bookmarked = on;
    else
        chkBookmark->setChecked(m_study.value(id).bookmarked);
}
