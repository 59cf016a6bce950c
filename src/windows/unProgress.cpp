/*
 * Fills a dialog of six tabs with the user's exam and practice history, as charts paired with
 * tables, plus the details of one often-missed question. The constructor builds every widget
 * without data; load() then turns a progress database and an optional question bank into a report
 * and hands it to showReport(). That stores the report, the database and the bank in members and
 * runs the fill methods, which read only the stored report. Practice figures take their own path,
 * straight from load() to showPractice(). The stored database and bank are needed after filling
 * too, because a question is read only when its row is selected.
 */
#include "windows/unProgress.h"

#include "exam/PaperComposition.h"
#include "progress/ProgressStore.h"
#include "questionbank/AppError.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/Kefalaia.h"
#include "questionbank/PicturePath.h"
#include "study/Study.h"
#include "widgets/Chart.h"
#include "widgets/Controls.h"
#include "widgets/QuestionPicture.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One colour per exam type, and the broken-off exams' own.
const QColor kTypeColours[] = {QColor(25, 90, 200), QColor(0, 140, 60), QColor(150, 60, 170),
                               QColor(200, 110, 0)};
const QColor kBrokenOff(140, 140, 140);
const QColor kBarColour(40, 110, 190);
const QColor kTimeColour(0, 140, 140);
// As in the review window: the marked answer yellow, the correct one green.

QString percent(double value)
{
    // The value is already on a 0 to 100 scale, not a fraction: 66.666 becomes "66.7 %", with the
    // decimal sign of the default locale.
    return QLocale().toString(value, 'f', 1) + QStringLiteral(" %");
}

QString seconds(double value)
{
    return QLocale().toString(value, 'f', 1) + QStringLiteral(" δ.");
}

QString minutesAndSeconds(int total)
{
    // Minutes are not padded or turned into hours, seconds always take two digits: 125 gives
    // "2:05" and 3600 gives "60:00". The total is expected not to be negative.
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

// "Α`" to "Δ`", for lists and bars.
QString chapterLetter(int chapter)
{
    // The letter and its mark are the first two characters of the title. A chapter without a title
    // falls back to its bare number, so a bar or a row never goes unnamed.
    const QString title = kefalaioTitle(chapter);
    return title.isEmpty() ? QString::number(chapter) : title.left(2);
}

QString chapterName(int chapter)
{
    const QString title = kefalaioTitle(chapter);
    return title.isEmpty() ? QStringLiteral("Κεφάλαιο %1").arg(chapter) : title;
}

// An exam with no recorded end is worded like one broken off with Esc. Both cases leave the switch
// and reach the last return, as would a value outside the enumeration.
QString endName(const ReportExam& exam)
{
    switch (exam.endedBy) {
    case ExamEnd::Clock:
        return QStringLiteral("τέλος χρόνου");
    case ExamEnd::LastConfirmation:
        return QStringLiteral("όλες επιβεβαιωμένες");
    case ExamEnd::NotEnded:
    case ExamEnd::Escape:
        break;
    }
    return QStringLiteral("διακοπή (Esc)");
}

// The rows of texts a table shows. A model rather than an item per cell: the
// view asks only for the rows it shows, so a thousand exams cost little more
// to show than ten.
class RowsModel : public QAbstractTableModel
{
public:
    RowsModel(const QStringList& headers, QObject* parent)
        : QAbstractTableModel(parent), m_headers(headers)
    {
    }

    // The reset makes the view drop its current row and selection, and Qt's selection model does
    // that without emitting a signal. Whatever depends on the current row has to be cleared by the
    // caller, as fillMistakes() does.
    void setRows(std::vector<QStringList> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent means a cell, and cells of a flat table have no children, hence 0. The
        // same holds for the columns, whose number comes from the headers, so an empty table still
        // shows its headings.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }

    // Alignment is judged by the first character of the text alone, so dates, times and question
    // numbers go to the right as well, while "—" and words keep the default side.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_rows.size()))
            return {};
        const QStringList& row = m_rows[size_t(index.row())];
        // A row may hold fewer texts than there are headers; the cells beyond its end read as
        // empty.
        const QString text = index.column() < row.size() ? row[index.column()] : QString();
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return text;
        // Numbers right-aligned.
        if (role == Qt::TextAlignmentRole && !text.isEmpty() &&
            (text[0].isDigit() || text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
            return m_headers[section];
        return {};
    }

private:
    QStringList m_headers;
    std::vector<QStringList> m_rows;
};

QTableView* makeTable(QWidget* parent, const char* name, const QString& accessibleName,
                      const QStringList& headers)
{
    auto* table = new QTableView(parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(accessibleName);
    // A view does not own its model, so the table is also made the model's parent and the two are
    // destroyed together. setModel() also creates the selection model that the constructor
    // connects to, so the model has to stay the same one for the table's whole life; only its rows
    // are replaced.
    table->setModel(new RowsModel(headers, table));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->setVisible(false);
    // A fixed height for every row spares the view from measuring rows, which fits with word wrap
    // being off.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Column widths from the first rows: the later ones are alike.
    table->horizontalHeader()->setResizeContentsPrecision(40);
    return table;
}

void fillTable(QTableView* table, std::vector<QStringList> rows)
{
    // The unchecked cast holds only for tables built by makeTable(), which gives each one a
    // RowsModel.
    static_cast<RowsModel*>(table->model())->setRows(std::move(rows));
    // Widths are fitted again at every fill, so a width the user has dragged lasts until the next
    // load.
    table->resizeColumnsToContents();
}

TChart* makeChart(QWidget* parent, const char* name, const QString& accessibleName,
                  TChart::Kind kind)
{
    auto* chart = new TChart(parent);
    chart->setObjectName(QLatin1String(name));
    chart->setAccessibleName(accessibleName);
    // Tells screen reader users that the neighbouring table gives the same figures, so a chart
    // made here needs a table filled from the same data.
    chart->setAccessibleDescription(QStringLiteral("Τα ίδια στοιχεία δίνει ο πίνακας δίπλα."));
    chart->setKind(kind);
    // A first text only: showReport() replaces it for five of the charts, and the practice chart
    // gets its own in the constructor.
    chart->setEmptyText(QStringLiteral("Δεν υπάρχουν ακόμη στοιχεία."));
    return chart;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAccessibleName(accessibleName);
    // Question texts and error messages are shown as they are; with automatic format detection a
    // text containing something like a tag could be taken for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Creates the widgets and leaves them empty; one of the load() or showReport() overloads has to
// run before there is anything to see. Each tab's page comes from addSection(), and the one
// variable page is reused from tab to tab.
TfrmProgress::TfrmProgress(QWidget* parent) : TDialog(parent)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Η πρόοδός μου"));
    setAccessibleName(windowTitle());
    // CustomizeWindowHint switches off the default title bar hints, so just the title, close and
    // maximise buttons named here are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(900, 640);

    auto* layout = new QVBoxLayout(this);
    notice = makeLabel(this, "notice", QStringLiteral("Σημείωση"));
    notice->hide();
    layout->addWidget(notice);
    sections = new QTabWidget(this);
    sections->setObjectName(QStringLiteral("sections"));
    sections->setAccessibleName(QStringLiteral("Ενότητες"));
    layout->addWidget(sections, 1);

    // Percentages over time.
    QWidget* page = addSection(QStringLiteral("Τεστ"), QStringLiteral("Τα Τεστ στον χρόνο"));
    examChart = makeChart(page, "examChart", QStringLiteral("Ποσοστό κάθε Τεστ στον χρόνο"),
                          TChart::Kind::Line);
    examChart->setValueRange(0, 100);
    examChart->setUnit(QStringLiteral("%"));
    examTable = makeTable(page, "examTable", QStringLiteral("Πίνακας των Τεστ"),
                          {QStringLiteral("Ημερομηνία"), QStringLiteral("Τύπος"),
                           QStringLiteral("Ποσοστό"), QStringLiteral("Αποτέλεσμα"),
                           QStringLiteral("Τέλος"), QStringLiteral("Χρόνος που περίσσεψε")});
    page->layout()->addWidget(examChart);
    page->layout()->addWidget(examTable);

    page = addSection(QStringLiteral("Κεφάλαια"), QStringLiteral("Σωστές απαντήσεις ανά κεφάλαιο"));
    chapterChart = makeChart(page, "chapterChart",
                             QStringLiteral("Ποσοστό σωστών ανά κεφάλαιο στα τελευταία Τεστ"),
                             TChart::Kind::Bar);
    chapterChart->setValueRange(0, 100);
    chapterChart->setUnit(QStringLiteral("%"));
    chapterTable =
        makeTable(page, "chapterTable", QStringLiteral("Πίνακας των κεφαλαίων"),
                  {QStringLiteral("Κεφάλαιο"), QStringLiteral("Σωστές"),
                   QStringLiteral("Ερωτήσεις"), QStringLiteral("Ποσοστό"), QStringLiteral("Τάση")});
    page->layout()->addWidget(chapterChart);
    page->layout()->addWidget(chapterTable);

    page = addSection(QStringLiteral("Συχνά λάθη"),
                      QStringLiteral("Οι ερωτήσεις με τα περισσότερα λάθη"));
    auto* mistakes = new QHBoxLayout;
    mistakesTable =
        makeTable(page, "mistakesTable", QStringLiteral("Ερωτήσεις με τα περισσότερα λάθη"),
                  {QStringLiteral("Ερώτηση"), QStringLiteral("Κεφάλαιο"), QStringLiteral("Λάθη"),
                   QStringLiteral("Φορές")});
    mistakes->addWidget(mistakesTable, 2);
    auto* detail = new QVBoxLayout;
    mistakeText = makeLabel(page, "mistakeText", QStringLiteral("Κείμενο της ερώτησης"));
    mistakeText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    mistakePicture = new TImage(page);
    mistakePicture->setObjectName(QStringLiteral("mistakePicture"));
    mistakePicture->setAccessibleName(QStringLiteral("Εικόνα της ερώτησης"));
    mistakePicture->setPlacement(TImage::Placement::Fit);
    mistakePicture->setMinimumSize(200, 150);
    mistakeAnswers = makeLabel(page, "mistakeAnswers", QStringLiteral("Απαντήσεις της ερώτησης"));
    detail->addWidget(mistakeText);
    detail->addWidget(mistakePicture, 1);
    detail->addWidget(mistakeAnswers);
    mistakes->addLayout(detail, 3);
    // QLayout itself has no addLayout(), so the page's layout is cast back to the QVBoxLayout that
    // addSection() put there. Changing the layout type in addSection() would break this cast and
    // the one in the pace section.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(mistakes);
    // Connected once and valid for every later fill, because fillTable() changes the rows inside
    // the same model and so keeps the selection model.
    connect(mistakesTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmProgress::showMistake);

    page = addSection(QStringLiteral("Ρυθμός"), QStringLiteral("Πώς περνά ο χρόνος"));
    auto* paceRow = new QHBoxLayout;
    paceChart =
        makeChart(page, "paceChart", QStringLiteral("Δευτερόλεπτα ανά ερώτηση, ανά κεφάλαιο"),
                  TChart::Kind::Bar);
    paceChart->setUnit(QStringLiteral(" δ."));
    paceTable = makeTable(page, "paceTable", QStringLiteral("Πίνακας του χρόνου ανά κεφάλαιο"),
                          {QStringLiteral("Κεφάλαιο"), QStringLiteral("Ερωτήσεις"),
                           QStringLiteral("Δευτ. ανά ερώτηση")});
    paceRow->addWidget(paceChart, 1);
    paceRow->addWidget(paceTable, 1);
    auto* timeRow = new QHBoxLayout;
    timeLeftChart =
        makeChart(page, "timeLeftChart", QStringLiteral("Χρόνος που περίσσεψε στο τέλος κάθε Τεστ"),
                  TChart::Kind::Line);
    // The clock limit is in seconds and the chart in minutes; fillExams() divides its points by
    // 60.0 too, and the two have to stay in the same unit.
    timeLeftChart->setValueRange(0, kExamClockLimit / 60.0);
    timeLeftChart->setUnit(QStringLiteral("′"));
    timeLeftTable =
        makeTable(page, "timeLeftTable", QStringLiteral("Πίνακας του χρόνου που περίσσεψε"),
                  {QStringLiteral("Ημερομηνία"), QStringLiteral("Χρόνος που περίσσεψε")});
    timeRow->addWidget(timeLeftChart, 1);
    timeRow->addWidget(timeLeftTable, 1);
    slowestTable = makeTable(page, "slowestTable", QStringLiteral("Οι πιο αργές ερωτήσεις"),
                             {QStringLiteral("Ερώτηση"), QStringLiteral("Κεφάλαιο"),
                              QStringLiteral("Δευτ. ανά φορά"), QStringLiteral("Φορές")});
    auto* paceLayout = static_cast<QVBoxLayout*>(page->layout());
    paceLayout->addLayout(paceRow, 1);
    paceLayout->addLayout(timeRow, 1);
    paceLayout->addWidget(slowestTable, 1);

    page =
        addSection(QStringLiteral("Τράπεζα"), QStringLiteral("Πόσες ερωτήσεις της τράπεζας είδα"));
    // No range or unit is set here, unlike the other bar charts of shares: fillSeen() chooses
    // between percentages and plain counts each time, depending on whether bank sizes are known.
    seenChart = makeChart(page, "seenChart", QStringLiteral("Ερωτήσεις που είδες ανά κεφάλαιο"),
                          TChart::Kind::Bar);
    seenTable = makeTable(page, "seenTable", QStringLiteral("Πίνακας των ερωτήσεων που είδες"),
                          {QStringLiteral("Κεφάλαιο"), QStringLiteral("Είδες"),
                           QStringLiteral("Στην τράπεζα"), QStringLiteral("Ποσοστό")});
    page->layout()->addWidget(seenChart);
    page->layout()->addWidget(seenTable);

    // Practice answers apart from the exams: a round of one chapter's due
    // questions says nothing about how an exam would go.
    page = addSection(QStringLiteral("Εξάσκηση"),
                      QStringLiteral("Σωστές απαντήσεις στην εξάσκηση ανά κεφάλαιο"));
    practiceChart =
        makeChart(page, "practiceChart",
                  QStringLiteral("Ποσοστό σωστών στην εξάσκηση ανά κεφάλαιο"), TChart::Kind::Bar);
    practiceChart->setValueRange(0, 100);
    practiceChart->setUnit(QStringLiteral("%"));
    practiceChart->setEmptyText(QStringLiteral(
        "Δεν έχεις κάνει ακόμη εξάσκηση. Οι απαντήσεις της εξάσκησης (Μελέτη › Εξάσκηση…) "
        "μετρούν εδώ, χωριστά από τα Τεστ."));
    practiceTable = makeTable(page, "practiceTable", QStringLiteral("Πίνακας της εξάσκησης"),
                              {QStringLiteral("Κεφάλαιο"), QStringLiteral("Σωστές"),
                               QStringLiteral("Λάθος"), QStringLiteral("Ποσοστό")});
    page->layout()->addWidget(practiceChart);
    page->layout()->addWidget(practiceTable);
}

// The layout is installed by its constructor and is reached later through page->layout(), so
// callers get back only the page. The tab order is the order of the calls.
QWidget* TfrmProgress::addSection(const QString& title, const QString& accessibleName)
{
    auto* page = new QWidget(sections);
    page->setAccessibleName(accessibleName);
    new QVBoxLayout(page);
    sections->addTab(page, title);
    return page;
}

QString TfrmProgress::emptySentence()
{
    return QStringLiteral(
        "Δεν έχεις κάνει ακόμη κανένα Τεστ. Μετά το πρώτο σου Τεστ θα βλέπεις εδώ το ποσοστό "
        "κάθε Τεστ στον χρόνο μαζί με τη γραμμή του 80 %, πόσο καλά απαντάς σε κάθε κεφάλαιο, "
        "τις ερωτήσεις που χάνεις πιο συχνά, πόσο χρόνο δίνεις σε κάθε ερώτηση και πόσες "
        "ερωτήσεις της τράπεζας έχεις ήδη δει.");
}

QString TfrmProgress::examTypeName(int type)
{
    // ExamTypes is indexed by the type number itself, starting from 1. A stored type outside the
    // range gets a name with its number instead of a read past the table.
    if (type >= 1 && type <= kExamTypeCount)
        return QString::fromUtf16(ExamTypes[type].shortTitle);
    return QStringLiteral("Τύπος %1").arg(type);
}

QString TfrmProgress::cellText(const QTableView* table, int row, int column)
{
    // Goes through the model and not the painted view, so rows scrolled out of sight can be read
    // too. A row or column outside the table gives an invalid index and thus an empty string.
    return table->model()->index(row, column).data().toString();
}

void TfrmProgress::load(Study& study)
{
    std::shared_ptr<const BankContents> bank;
    // An AppError here leaves the pointer null and loading goes on, since the exam history does
    // not depend on the bank. Other exceptions pass through to the caller.
    try {
        bank = study.bank();
    } catch (const AppError&) {
        // Without the bank the window leaves out only its sizes.
    }
    load(study.store(), std::move(bank));
}

void TfrmProgress::load(ProgressStore& store, std::vector<Question> questions)
{
    // An empty vector still makes a non-null pointer here; the overload below turns it into no
    // bank at all.
    load(store, std::make_shared<const BankContents>(std::move(questions)));
}

// The overload that does the work for the others. It opens the database, fills the practice tab,
// reads the report, shows it, and only then adds remarks to the notice, because showReport() sets
// that text anew.
void TfrmProgress::load(ProgressStore& store, std::shared_ptr<const BankContents> bank)
{
    // An empty bank says nothing of sizes or changes: as none.
    if (bank && bank->questions().empty())
        bank.reset();
    // The note below says it of a newer store; a message box would say it twice.
    const QSqlDatabase db = store.database(ProgressStore::NewerVersionTold::ByCaller);
    // Filled before the check below so that both paths refresh it. Without a database the empty
    // list also removes rows left from an earlier load.
    showPractice(db.isValid() ? practiceByChapter(db) : QList<PracticeChapterRow>{});
    if (!db.isValid()) {
        // With no database the stored report is an empty one carrying the store's reason, so the
        // fill methods empty their charts and tables. Returning here skips the remarks on newer or
        // read-only stores.
        ProgressReport empty;
        empty.problem = store.readProblem();
        showReport(std::move(empty), db, std::move(bank));
        return;
    }
    // The bank is only borrowed for this call and is moved away in the next statement, so the
    // report must be read first.
    ProgressReport report = readProgressReport(db, bank.get());
    showReport(std::move(report), db, std::move(bank));
    // The local report has been moved from, so the tests use m_report. At most one remark is
    // added: a store written by a newer version gets that explanation, and the read-only one is
    // not added to it.
    if (m_report.problem.isEmpty() && m_report.formatVersion > ProgressStore::kFormatVersion)
        notice->setText(notice->text() + QStringLiteral(" Το αρχείο προόδου γράφτηκε από νεότερη "
                                                        "έκδοση του προγράμματος· εδώ μόνο "
                                                        "διαβάζεται."));
    else if (m_report.problem.isEmpty() && store.isReadOnly())
        notice->setText(notice->text() +
                        QStringLiteral(" Το αρχείο προόδου διαβάζεται μόνο· νέα Τεστ δεν "
                                       "καταγράφονται σε αυτό."));
    // Both remarks begin with a space to follow an earlier sentence. When there are exams the
    // notice was empty before, and trimming removes that leading space.
    notice->setText(notice->text().trimmed());
    // Decided again here, because showReport() hides the notice when it has nothing to say and a
    // remark may have been added since.
    notice->setVisible(!notice->text().isEmpty());
}

void TfrmProgress::showReport(ProgressReport report, const QSqlDatabase& db,
                              std::vector<Question> bank)
{
    // An empty vector means that no bank is known and is passed on as null, the form in which the
    // rest of the class expects it.
    showReport(std::move(report), db,
               bank.empty() ? nullptr : std::make_shared<const BankContents>(std::move(bank)));
}

// Shows a report already read, without touching the practice tab or adding remarks about the
// store. The database handle is kept for showMistake(); copies of a QSqlDatabase share one
// connection, so that connection has to stay open while questions can still be selected.
void TfrmProgress::showReport(ProgressReport report, const QSqlDatabase& db,
                              std::shared_ptr<const BankContents> bank)
{
    m_report = std::move(report);
    m_db = db;
    m_bank = std::move(bank);
    // A reading problem comes first: such a report may have no exams either, and the sentence for
    // beginners would then hide the real reason.
    if (!m_report.problem.isEmpty())
        notice->setText(m_report.problem);
    else if (!m_report.hasExams())
        notice->setText(emptySentence());
    else
        notice->clear();
    notice->setVisible(!notice->text().isEmpty());
    // The sentence above the tabs says the rest; the charts only that they are empty.
    const QString nothing = m_report.problem.isEmpty() ? QStringLiteral("Δεν υπάρχουν ακόμη Τεστ.")
                                                       : QStringLiteral("Δεν υπάρχουν στοιχεία.");
    // The practice chart is left out on purpose: its empty text speaks of practice, which can be
    // missing or present regardless of exams.
    for (TChart* chart : {examChart, chapterChart, paceChart, timeLeftChart, seenChart})
        chart->setEmptyText(nothing);
    fillExams();
    fillChapters();
    fillMistakes();
    fillPace();
    fillSeen();
}

// Goes through the exams twice, backwards for the table rows and forwards for the chart points.
// Exams that were not completed get a table row and a point in their own series, but no place in
// the figures for time left.
void TfrmProgress::fillExams()
{
    std::vector<TChart::Series> series;
    for (int type = 1; type <= 4; ++type)
        series.push_back({examTypeName(type), kTypeColours[type - 1], {}, true});
    // Has to stay last: the loop below finds it with series.back(), while the four exam types sit
    // at index type - 1, so type 3 is at index 2.
    series.push_back({QStringLiteral("Διακοπή με Esc"), kBrokenOff, {}, false});
    std::vector<QStringList> rows;
    std::vector<QPointF> timeLeft;
    std::vector<QStringList> timeRows;
    // Newest first in the tables.
    for (auto it = m_report.exams.rbegin(); it != m_report.exams.rend(); ++it) {
        const ReportExam& e = *it;
        const QString when = e.started.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        rows.push_back(
            {when, examTypeName(e.examType), QStringLiteral("%1 %").arg(e.percentage),
             e.completed()
                 ? (e.passed ? QStringLiteral("Προάγεται") : QStringLiteral("Απορρίπτεται"))
                 : QStringLiteral("Δεν ολοκληρώθηκε"),
             endName(e), e.completed() ? minutesAndSeconds(e.secondsLeft()) : QString()});
        if (e.completed())
            timeRows.push_back({when, minutesAndSeconds(e.secondsLeft())});
    }
    for (const ReportExam& e : m_report.exams) {
        // The horizontal position is the start time in milliseconds since the epoch; a double
        // holds such values exactly.
        const QPointF point(double(e.started.toMSecsSinceEpoch()), e.percentage);
        if (!e.completed()) {
            series.back().points.push_back(point);
            continue;
        }
        // A completed exam of another type is not drawn in this chart, yet it keeps its table row
        // and its point for time left.
        if (e.examType >= 1 && e.examType <= 4)
            series[size_t(e.examType - 1)].points.push_back(point);
        // Seconds become fractional minutes: 90 seconds left are drawn at 1.5.
        timeLeft.push_back({point.x(), e.secondsLeft() / 60.0});
    }
    // Only the types taken, so that the chart's legend in the table stays short.
    series.erase(std::remove_if(series.begin(), series.end(),
                                [](const TChart::Series& s) { return s.points.empty(); }),
                 series.end());
    examChart->setSeries(std::move(series));
    examChart->setThreshold(kPassPercentage);
    fillTable(examTable, std::move(rows));
    timeLeftChart->setSeries(
        {{QStringLiteral("Χρόνος που περίσσεψε"), kTimeColour, timeLeft, true}});
    fillTable(timeLeftTable, std::move(timeRows));
}

void TfrmProgress::showPractice(const QList<PracticeChapterRow>& chapters)
{
    std::vector<TChart::Bar> bars;
    std::vector<QStringList> rows;
    for (const PracticeChapterRow& c : chapters) {
        const int answered = c.right + c.wrong;
        // The share is of answered questions: 7 right and 3 wrong give 70.0. A chapter with no
        // answers shows 0 instead of dividing by zero.
        const double share = answered > 0 ? 100.0 * c.right / answered : 0.0;
        bars.push_back({chapterLetter(c.chapter), share, kBarColour});
        rows.push_back({chapterName(c.chapter), QString::number(c.right), QString::number(c.wrong),
                        percent(share)});
    }
    practiceChart->setBars(std::move(bars));
    practiceChart->setThreshold(kPassPercentage);
    fillTable(practiceTable, std::move(rows));
}

void TfrmProgress::fillChapters()
{
    std::vector<TChart::Bar> bars;
    std::vector<QStringList> rows;
    for (const ChapterShare& c : m_report.chapters) {
        bars.push_back({chapterLetter(c.chapter), c.percent, kBarColour});
        QString trend = QStringLiteral("—");
        // No trend leaves the dash. The plus sign appears only above 0.05, about where one decimal
        // stops rounding to zero: 0.06 reads "+0.1", while 0.04 reads "0.0" with no sign. Negative
        // values bring their own minus.
        if (c.trend)
            trend = (*c.trend > 0.05 ? QStringLiteral("+") : QString()) +
                    QLocale().toString(*c.trend, 'f', 1) + QStringLiteral(" μονάδες");
        rows.push_back({chapterName(c.chapter), QString::number(c.right), QString::number(c.shown),
                        percent(c.percent), trend});
    }
    chapterChart->setBars(std::move(bars));
    chapterChart->setThreshold(kPassPercentage);
    fillTable(chapterTable, std::move(rows));
    // Set at each fill, since the number of exams counted comes from the report.
    chapterTable->setToolTip(
        QStringLiteral(
            "Στα τελευταία %1 ολοκληρωμένα Τεστ· τάση: τα νεότερα μισά έναντι των παλαιότερων.")
            .arg(m_report.recentExams));
}

void TfrmProgress::fillMistakes()
{
    std::vector<QStringList> rows;
    // The rows keep the order of mostWrong, because showMistake() uses the row number as an index
    // into it. Sorting the table by itself would show the wrong question.
    for (const QuestionFigures& f : m_report.mostWrong)
        rows.push_back({QString::number(f.bankId), chapterLetter(f.chapter),
                        QString::number(f.wrong), QString::number(f.shown)});
    fillTable(mistakesTable, std::move(rows));
    // Emptying the table does not signal a change of row, so the details of the question shown
    // before have to be cleared here.
    mistakeText->clear();
    mistakeAnswers->clear();
    mistakePicture->clearPicture();
}

void TfrmProgress::showMistake()
{
    const int row = mistakesTable->currentIndex().row();
    mistakeText->clear();
    mistakeAnswers->clear();
    mistakePicture->clearPicture();
    // The row is -1 when no row is current. The details have already been cleared, so returning
    // leaves them blank.
    if (row < 0 || row >= int(m_report.mostWrong.size()) || !m_db.isValid())
        return;
    // Reads the version of the question that was answered, not today's text. The bank may be null
    // and is handed over for comparison with the current question.
    const auto q = readStoredQuestion(m_db, m_report.mostWrong[size_t(row)].versionId,
                                      m_bank.get());
    if (!q) {
        mistakeText->setText(
            QStringLiteral("Η ερώτηση δεν μπορεί να διαβαστεί από το αρχείο προόδου."));
        return;
    }
    // The number goes in first and the two texts together in one call, which replaces both in a
    // single pass, so a "%1" or "%2" inside a chapter name or question is not taken for a
    // placeholder.
    QString text = QStringLiteral("Ερώτηση %1 (%2)\n%3")
                       .arg(q->question.id)
                       .arg(chapterName(q->question.chapter), q->question.text);
    if (q->changedInBank)
        text += QStringLiteral("\n(Η ερώτηση έχει αλλάξει στην τράπεζα από τότε· εδώ φαίνεται όπως "
                               "την είχες απαντήσει.)");
    if (q->question.picture != QStringView(kNoPicture) && !q->question.picture.isEmpty()) {
        // A picture that cannot be loaded costs only a line in the text; the question and its
        // answers are still shown.
        try {
            mistakePicture->setPicture(
                QPixmap::fromImage(loadQuestionPicture(q->question.picture)));
        } catch (const AppError&) {
            text += QStringLiteral("\n(Η εικόνα %1 δεν βρέθηκε.)").arg(q->question.picture);
        }
    }
    // Set after the picture has been tried, because a failure there adds to the text.
    mistakeText->setText(text);
    QStringList answers;
    for (int k = 1; k <= 4; ++k) {
        // Empty answers are skipped but the others keep their numbers: with the third one empty
        // the list reads 1, 2, 4, and the comparisons with the key and the marked answer still
        // hold.
        if (q->question.answers[size_t(k - 1)].isEmpty())
            continue;
        QString line = QStringLiteral("%1. %2").arg(k).arg(q->question.answers[size_t(k - 1)]);
        if (k == q->question.key)
            line += QStringLiteral("   ✔ σωστή");
        if (k == q->lastMarked && k != q->question.key)
            line += QStringLiteral("   ✘ η απάντησή σου την τελευταία φορά");
        answers << line;
    }
    // Marked answers count from 1, so 0 stands for a question left unanswered, and no line above
    // can have matched it.
    if (q->lastMarked == 0)
        answers << QStringLiteral("Την τελευταία φορά δεν την απάντησες.");
    mistakeAnswers->setText(answers.join(QLatin1Char('\n')));
}

void TfrmProgress::fillPace()
{
    std::vector<TChart::Bar> bars;
    std::vector<QStringList> rows;
    for (const ChapterPace& p : m_report.pace) {
        bars.push_back({chapterLetter(p.chapter), p.secondsEach(), kTimeColour});
        rows.push_back(
            {chapterName(p.chapter), QString::number(p.shown), seconds(p.secondsEach())});
    }
    paceChart->setBars(std::move(bars));
    fillTable(paceTable, std::move(rows));
    // The vector was moved from just above, so it is cleared to a known empty state before it
    // collects the slowest questions.
    rows.clear();
    for (const QuestionFigures& f : m_report.slowest)
        rows.push_back({QString::number(f.bankId), chapterLetter(f.chapter),
                        seconds(f.secondsEach()), QString::number(f.shown)});
    fillTable(slowestTable, std::move(rows));
}

void TfrmProgress::fillSeen()
{
    std::vector<TChart::Bar> bars;
    std::vector<QStringList> rows;
    // One chapter with a known size is enough to switch the whole chart to percentages; bars of
    // one chart cannot mix shares and counts.
    const bool sized = std::any_of(m_report.seen.begin(), m_report.seen.end(),
                                   [](const ChapterSeen& s) { return s.bankSize > 0; });
    seenChart->setValueRange(0, sized ? 100 : 0);
    seenChart->setUnit(sized ? QStringLiteral("%") : QString());
    for (const ChapterSeen& s : m_report.seen) {
        // With 30 seen out of 120 the share is 25. A size of 0 means unknown: the share is then 0
        // to avoid the division, and the table shows a dash instead of it.
        const double share = s.bankSize ? 100.0 * s.seen / s.bankSize : 0;
        bars.push_back({chapterLetter(s.chapter), sized ? share : s.seen, kBarColour});
        rows.push_back({chapterName(s.chapter), QString::number(s.seen),
                        s.bankSize ? QString::number(s.bankSize) : QStringLiteral("—"),
                        s.bankSize ? percent(share) : QStringLiteral("—")});
    }
    // Changed questions are counted apart from the chapters, so their row has a number but neither
    // a bank size nor a share.
    if (m_report.seenChanged > 0)
        rows.push_back({QStringLiteral("Ερωτήσεις που άλλαξαν στην τράπεζα"),
                        QString::number(m_report.seenChanged), QString(), QString()});
    // Without exams the chart gets no bars, not a row of zeros, while the table still lists the
    // chapters of the report.
    if (!m_report.hasExams())
        bars.clear();
    seenChart->setBars(std::move(bars));
    fillTable(seenTable, std::move(rows));
}
