/*
 * Fills a fixed-size dialog with the wrongly answered rows of the saved result sheet and shows the
 * question behind the selected row. Each showing that the program itself starts runs FormShow,
 * which reads the sheet, filters it, fills the grid and selects the first row; showErotisi then
 * turns the current row into question text, picture, captions and box colours. Later selection
 * changes reach showErotisi through a queued signal. The grid accessors count as the sheet does,
 * with row 0 for the titles and column 0 for the row number, while the table widget counts from
 * its first data cell, hence the many steps of one. The question lookup needs dm to be set by the
 * time a row is shown.
 */
#include "windows/unResults.h"

#include "exam/ReviewSheet.h"
#include "exam/Scoring.h"
#include "questionbank/PicturePath.h"
#include "questionbank/rtdm.h"
#include "widgets/Controls.h"
#include "widgets/FitText.h"
#include "widgets/QuestionPicture.h"
#include "widgets/ResultGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShowEvent>

TfrmResults* frmResults = nullptr;

namespace {

const QColor clSilver(192, 192, 192);
const QColor clWhite(255, 255, 255);
const QColor clMarked(255, 255, 128);
const QColor clCorrect(0, 128, 0);

// The size is in pixels, not points, so the text keeps its proportion to the pixel geometry of the
// window whatever the screen's resolution setting.
QFont designFont(const QWidget* widget, int pixels, bool bold = true)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A widget's palette cannot be changed in place, so a copy is altered and set back. For the Window
// role the widget must also fill its own background, which is why the labels coloured here turn on
// autoFillBackground.
void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(role, colour);
    widget->setPalette(pal);
}

QLabel* makeText(QWidget* parent, const char* name, const QRect& box, const QString& accessible)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(box);
    // With plain text, a question holding characters such as < or & appears as written instead of
    // being taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(accessible);
    return label;
}

struct GridColumn
{
    int width;
    Qt::Alignment title;
    Qt::Alignment cells;
};

// Columns 1 to 5 of the grid; column 0 is the row-number column.
constexpr GridColumn kGridColumns[] = {
    {210, Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter},
    {90, Qt::AlignCenter, Qt::AlignCenter},
    {90, Qt::AlignCenter, Qt::AlignCenter},
    {90, Qt::AlignCenter, Qt::AlignCenter},
    {90, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter},
};
// Counts column 0 too, so kGridColumns has one entry fewer and column col, from 1 to 5, finds its
// design at index col - 1.
constexpr int kDesignColumns = 6;
// For columns beyond the designed ones, which appear when a row of the sheet has more than six
// cells.
constexpr int kOtherColumnWidth = 64;
// Room a grid cell or title leaves around its text.
constexpr int kCellPadding = 8;

// A text that does not fit its column gets a smaller font, so it reads in full.
void fitToColumn(QTableWidgetItem* item, const QFont& font, int width)
{
    // A column 210 wide leaves 202 pixels for the text. The item gets a font of its own just when
    // the fitted one differs; otherwise it keeps following the grid's font.
    const QFont fitted = fittedFont(font, item->text(), width - kCellPadding);
    if (fitted != font)
        item->setFont(fitted);
}

// The raw text of a row-number cell, which the header shows only when it is set.
constexpr int kCellTextRole = Qt::UserRole;

} // namespace

TfrmResults::TfrmResults(QWidget* parent) : TDialog(parent)
{
    setObjectName(QStringLiteral("frmResults"));
    setWindowTitle(QStringLiteral("Λανθασμένες Απαντήσεις"));
    setAccessibleName(windowTitle());
    // CustomizeWindowHint turns off the default title-bar hints, so the title, the system menu and
    // the close button must each be asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(951, 613);
    setColour(this, QPalette::Window, clSilver);
    setAutoFillBackground(true);

    results = new QTableWidget(this);
    results->setObjectName(QStringLiteral("results"));
    results->setAccessibleName(QStringLiteral("Λανθασμένες απαντήσεις"));
    results->setGeometry(8, 8, 625, 189);
    setUpResultGrid(results);
    results->setSelectionBehavior(QAbstractItemView::SelectRows);
    results->setSelectionMode(QAbstractItemView::SingleSelection);
    results->setWordWrap(false);
    results->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    results->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setColour(results, QPalette::Base, clWhite);
    QHeaderView* titles = results->horizontalHeader();
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setHighlightSections(false);
    titles->setSectionsClickable(false);
    QHeaderView* numbers = results->verticalHeader();
    numbers->setFont(results->font());
    numbers->setFixedWidth(40);
    numbers->setDefaultAlignment(Qt::AlignCenter);
    numbers->setSectionResizeMode(QHeaderView::Fixed);
    numbers->setMinimumSectionSize(kResultRowHeight);
    numbers->setHighlightSections(false);
    // A sheet of titles alone gives the grid its columns and headings with no rows, before the
    // first showing.
    fillGrid({resultSheetTitles()});
    // Queued, so the grid has finished moving its selection before the
    // handler runs, and an error in the handler leaves the grid consistent.
    connect(
        results, &QTableWidget::currentCellChanged, this,
        [this](int row, int col, int previousRow, int) {
            // The widget's indexes become sheet coordinates: table row 0, column 2 arrives as
            // column 3, row 1. A move within one row is ignored because the question stays the
            // same, and row is -1 when no cell is current.
            if (row >= 0 && row != previousRow)
                resultsAfterSelection(col + 1, row + 1);
        },
        Qt::QueuedConnection);

    btnExit = new QPushButton(QStringLiteral("Κλείσιμο"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAccessibleName(btnExit->text());
    btnExit->setGeometry(861, 557, 75, 41);
    QFont bold = btnExit->font();
    bold.setBold(true);
    btnExit->setFont(bold);
    // A push button in a dialog is auto-default, so Enter pressed elsewhere in the window could
    // otherwise click it and close the review.
    btnExit->setAutoDefault(false);
    connect(btnExit, &QPushButton::clicked, this, &TfrmResults::btnExitClick);

    Erotisi = makeText(this, "Erotisi", QRect(7, 232, 625, 80), QStringLiteral("Ερώτηση"));
    Erotisi->setFont(designFont(Erotisi, 16));
    Erotisi->setWordWrap(true);
    Erotisi->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Erotisi->setAutoFillBackground(true);
    setColour(Erotisi, QPalette::WindowText, Qt::blue);

    const QString answerNames[] = {QStringLiteral("Απάντηση 1"), QStringLiteral("Απάντηση 2"),
                                   QStringLiteral("Απάντηση 3"), QStringLiteral("Απάντηση 4")};
    // Addresses of the members, so that the loop can store each new label in its own field.
    QLabel** boxes[] = {&Answer1, &Answer2, &Answer3, &Answer4};
    for (int k = 1; k <= 4; ++k) {
        const QByteArray name = "Answer" + QByteArray::number(k);
        // The boxes start at 320, 392, 464 and 536; each is 67 high, which leaves a gap of 5
        // pixels.
        QLabel* box = makeText(this, name.constData(), QRect(7, 320 + (k - 1) * 72, 625, 67),
                               answerNames[k - 1]);
        box->setFont(designFont(box, 16));
        box->setWordWrap(true);
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setAutoFillBackground(true);
        box->setCursor(Qt::PointingHandCursor);
        setColour(box, QPalette::Window, clWhite);
        *boxes[k - 1] = box;
    }

    Eikona = new TImage(this);
    Eikona->setPlacement(TImage::Placement::OwnSize);
    Eikona->setObjectName(QStringLiteral("Eikona"));
    Eikona->setAccessibleName(QStringLiteral("Εικόνα της ερώτησης"));
    Eikona->setGeometry(639, 8, 304, 221);

    Label1 = makeText(this, "Label1", QRect(8, 200, 89, 25), QStringLiteral("Ερώτηση."));
    Label1->setText(QStringLiteral("Ερώτηση."));
    QFont underlined = designFont(Label1, 19);
    underlined.setUnderline(true);
    Label1->setFont(fittedFont(underlined, Label1->text(), Label1->width()));

    StaticText1 = makeText(this, "StaticText1", QRect(642, 304, 298, 71),
                           QStringLiteral("Υπόμνημα χρωμάτων"));
    StaticText1->setText(
        QStringLiteral("Κίτρινο :  Επιλεγμένη απάντηση.\n\nΠράσινο : Ορθή απάντηση."));
    StaticText1->setFont(
        fittedFont(designFont(StaticText1, 16), StaticText1->text(), StaticText1->width()));
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

// There is no range check: k must be 1 to 4, as it indexes the array directly. The callers either
// loop over that range or test the cell's value first.
QLabel* TfrmResults::answerBox(int k) const
{
    const QLabel* const boxes[] = {Answer1, Answer2, Answer3, Answer4};
    return const_cast<QLabel*>(boxes[k - 1]);
}

// The title row counts as well, so the result is 1 for a grid without rows.
int TfrmResults::gridRowCount() const
{
    return results->rowCount() + 1;
}

// Titles come from the horizontal header and row numbers from the vertical one. Column 0 returns
// the stored raw text, not the number displayed, and a missing item or the corner cell gives an
// empty string.
QString TfrmResults::cell(int col, int row) const
{
    if (row == 0) {
        const QTableWidgetItem* title = col > 0 ? results->horizontalHeaderItem(col - 1) : nullptr;
        return title ? title->text() : QString();
    }
    const QTableWidgetItem* item =
        col > 0 ? results->item(row - 1, col - 1) : results->verticalHeaderItem(row - 1);
    if (!item)
        return {};
    return col > 0 ? item->text() : item->data(kCellTextRole).toString();
}

// Also 0 when there are rows but none is current, so showErotisi needs a single test for having
// nothing to show.
int TfrmResults::currentGridRow() const
{
    return results->rowCount() > 0 && results->currentRow() >= 0 ? results->currentRow() + 1 : 0;
}

void TfrmResults::clearGrid()
{
    // Removing the rows moves the current cell; with signals blocked, no selection change is
    // queued for rows that are gone.
    const QSignalBlocker quiet(results);
    results->clearContents();
    results->setRowCount(0);
}

void TfrmResults::fillGrid(const ResultSheet& sheet)
{
    const QSignalBlocker quiet(results);
    // clearGrid has a blocker of its own, which restores the state it found, so signals stay
    // blocked here after it returns.
    clearGrid();
    // The widest row decides the column count. A row of eight cells gives seven table columns, of
    // which the last two have no design and get kOtherColumnWidth.
    qsizetype columns = kDesignColumns;
    for (const QStringList& row : sheet)
        columns = qMax(columns, row.size());
    results->setColumnCount(int(columns - 1));
    for (int col = 1; col < columns; ++col) {
        const bool designed = col < kDesignColumns;
        auto* title = new QTableWidgetItem(sheet.isEmpty() ? QString() : sheet[0].value(col));
        title->setTextAlignment(designed ? kGridColumns[col - 1].title
                                         : Qt::AlignLeft | Qt::AlignVCenter);
        const int width = designed ? kGridColumns[col - 1].width : kOtherColumnWidth;
        fitToColumn(title, results->font(), width);
        results->setHorizontalHeaderItem(col - 1, title);
        results->setColumnWidth(col - 1, width);
    }
    // The titles are not a table row, and the lower bound keeps an empty sheet from asking for -1
    // rows.
    results->setRowCount(int(qMax<qsizetype>(sheet.size() - 1, 0)));
    for (int row = 1; row < sheet.size(); ++row) {
        const QStringList& cells = sheet[row];
        // The row-number column shows the position, or the row's number when empty.
        const QString position = cells.value(kColPosition);
        auto* number = new QTableWidgetItem(position.isEmpty() ? QString::number(row) : position);
        // Keeps what the sheet held: for an empty position in row 3 the header displays 3, while
        // cell(0, 3) still returns an empty string.
        number->setData(kCellTextRole, position);
        results->setVerticalHeaderItem(row - 1, number);
        for (int col = 1; col < columns; ++col) {
            auto* item = new QTableWidgetItem(cells.value(col));
            // Leaving out the editable flag keeps the review from being typed over.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(col < kDesignColumns ? kGridColumns[col - 1].cells
                                                        : Qt::AlignLeft | Qt::AlignVCenter);
            // Reads back the widths set in the title loop, so that loop has to run first.
            fitToColumn(item, results->font(), results->columnWidth(col - 1));
            results->setItem(row - 1, col - 1, item);
        }
    }
    if (results->rowCount() > 0)
        results->setCurrentCell(0, 0);
}

void TfrmResults::setBoxColour(int k, const QColor& colour)
{
    setColour(answerBox(k), QPalette::Window, colour);
}

void TfrmResults::clearQuestion()
{
    Erotisi->clear();
    Eikona->clearPicture();
    for (int k = 1; k <= 4; ++k) {
        answerBox(k)->clear();
        setBoxColour(k, clWhite);
    }
}

void TfrmResults::FormShow()
{
    // The old rows go before the file is read, so a read that throws leaves nothing of an earlier
    // showing in the window.
    clearGrid();
    // An empty list never stands beside a question of an earlier showing.
    clearQuestion();
    ResultSheet sheet = loadResultSheet(resultFilePath());
    // Without a sheet the titles stand in for it, so the grid keeps its headings.
    if (sheet.isEmpty())
        sheet << resultSheetTitles();
    fillGrid(wrongAnswerRows(sheet));
    // Called directly, because fillGrid selects the first row with signals blocked and no
    // selection change will arrive.
    showErotisi();
}

void TfrmResults::showErotisi()
{
    const int r = currentGridRow();
    if (r == 0) {
        // Every answer was correct: nothing to show.
        clearQuestion();
        return;
    }
    const QString id = cell(kColErotisi, r);
    for (int k = 1; k <= 4; ++k)
        setBoxColour(k, clWhite);
    // A number outside 1 to 4 colours no box, which also keeps answerBox within its range.
    const int marked = cellToInt(cell(kColApantisi, r));
    if (marked >= 1 && marked <= 4)
        setBoxColour(marked, clMarked);
    // Painted after the marked answer, so green would win if both were the same box. With 2 marked
    // and 3 correct, box 2 turns yellow and box 3 green.
    const int correct = cellToInt(cell(kColSosto, r));
    if (correct >= 1 && correct <= 4)
        setBoxColour(correct, clCorrect);

    const std::optional<ReviewQuestion> question = lookupReviewQuestion(*dm, cellToInt(id));
    if (!question) {
        // Not in the question set the bank query holds now: show nothing of
        // another question.
        Erotisi->clear();
        Eikona->clearPicture();
        // The captions go but the colours stay, since those come from the grid row and not from
        // the question.
        for (int k = 1; k <= 4; ++k)
            answerBox(k)->clear();
        return;
    }
    Erotisi->setText(question->question.text);
    if (question->question.picture == QStringView(kNoPicture))
        Eikona->clearPicture();
    else
        Eikona->setPicture(QPixmap::fromImage(loadQuestionPicture(question->question.picture)));
    for (int k = 1; k <= 4; ++k)
        answerBox(k)->setText(question->captions[k - 1]);
}

// The arguments are not needed: showErotisi reads the current row itself, so a queued call that
// arrives late still shows the latest selection.
void TfrmResults::resultsAfterSelection(int, int)
{
    showErotisi();
}

void TfrmResults::btnExitClick()
{
    close();
}

void TfrmResults::FormKeyDown(int& Key)
{
    if (Key == Qt::Key_Escape) {
        close();
        Key = 0;
    }
}

void TfrmResults::FormClose() {}

// Escape in a dialog ends in reject(). Passing it to FormKeyDown makes the window leave through
// close(), the same way as the button.
void TfrmResults::reject()
{
    int key = Qt::Key_Escape;
    FormKeyDown(key);
}

void TfrmResults::showEvent(QShowEvent* event)
{
    TDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; reloading then would lose the selected row.
    if (!event->spontaneous())
        FormShow();
}

void TfrmResults::closeEvent(QCloseEvent* event)
{
    TDialog::closeEvent(event);
    FormClose();
}
