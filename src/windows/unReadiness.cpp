/*
 * Estimates how likely a candidate is to pass each exam type and offers practice rounds built from
 * that estimate. load() reads the bank and the store once into members, works out knowledge and
 * per-type figures, then calls fillTypes() and typeChanged(), which in turn calls fillToday(). The
 * 90-day history is slower, so load() only marks it as pending, and event() has fillHistory() run
 * after a paint. A practice button hands its id list to the callback and then loads everything
 * again. load() must run before a type is picked, because fillToday() reads the bank it stores. A
 * non-empty m_problem suppresses every figure.
 */
#include "windows/unReadiness.h"

#include "progress/ProgressStore.h"
#include "questionbank/AppError.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/Kefalaia.h"
#include "study/PracticeChoice.h"
#include "study/Repetition.h"
#include "study/StudyData.h"
#include "widgets/Chart.h"
#include "windows/unProgress.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Indexed by exam type minus one in fillHistory(), so the number of exam types must not grow past
// the four colours here.
const QColor kTypeColours[] = {QColor(0, 90, 180), QColor(200, 90, 0), QColor(0, 140, 70),
                               QColor(140, 0, 140)};

// Takes a share from 0 to 1, not a percentage: 0.4567 becomes "45,7 %", with the Greek decimal
// comma.
QString percent(double share)
{
    return QLocale(QLocale::Greek).toString(100.0 * share, 'f', 1) + QStringLiteral(" %");
}

// Takes a difference between two shares and shows it in percentage points: 0.034 becomes "+3,4
// μονάδες". The plus sign is fixed text, so the gain is expected not to be negative.
QString points(double gain)
{
    return QStringLiteral("+") + QLocale(QLocale::Greek).toString(100.0 * gain, 'f', 1) +
           QStringLiteral(" μονάδες");
}

// Starts with no rows and one column per header; fill() adds the rows later. The parent owns the
// table. The object name identifies the widget in code, while the accessible name is what a screen
// reader announces.
QTableWidget* table(QWidget* parent, const char* name, const QString& accessibleName,
                    const QStringList& headers)
{
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setAccessibleName(accessibleName);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Sets the row count to match, so rows left from a longer earlier list disappear. Cells beyond the
// table's columns are dropped. setItem() takes ownership of the new item and deletes the one it
// replaces.
void fill(QTableWidget* t, const std::vector<QStringList>& rows)
{
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()) && c < t->columnCount(); ++c)
            t->setItem(r, c, new QTableWidgetItem(rows[size_t(r)][c]));
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(text);
    // Qt turns auto-default on for push buttons inside a QDialog, where Enter pressed elsewhere
    // could then start a practice round.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAccessibleName(accessibleName);
    l->setWordWrap(true);
    return l;
}

// Greek needs its own singular here; zero takes the plural form.
QString questionsText(int n)
{
    return n == 1 ? QStringLiteral("1 ερώτηση") : QStringLiteral("%1 ερωτήσεις").arg(n);
}

// How many a round takes and how many are left for later ones.
QString roundText(int n)
{
    // Empty when everything fits in one round, the exact capacity included; seven above the
    // capacity reports 7 left over. The text below begins with a space because callers append it
    // straight after a finished sentence.
    if (n <= kPracticeRoundCapacity)
        return {};
    return QStringLiteral(" Ένας γύρος παίρνει τις %1 πρώτες· μένουν %2 για επόμενους.")
        .arg(kPracticeRoundCapacity)
        .arg(n - kPracticeRoundCapacity);
}

} // namespace

// Only builds the widgets and wires them; nothing is read until load().
TfrmReadiness::TfrmReadiness(ReadinessSources sources, QWidget* parent)
    : TDialog(parent), m_sources(sources)
{
    setObjectName(QStringLiteral("frmReadiness"));
    setWindowTitle(QStringLiteral("Ετοιμότητα"));
    setAccessibleName(windowTitle());
    resize(900, 640);

    notice = label(this, "notice", QStringLiteral("Σημείωση"));
    typesTable =
        table(this, "typesTable", QStringLiteral("Πιθανότητα επιτυχίας ανά τύπο εξέτασης"),
              {QStringLiteral("Τύπος εξέτασης"), QStringLiteral("Πιθανότητα επιτυχίας"),
               QStringLiteral("Αναμενόμενες σωστές"),
               QStringLiteral("Σωστές (10ο – 90ο εκατοστημόριο)"), QStringLiteral("Απαντήσεις")});
    typesTable->setMaximumHeight(150);
    cmbType = new QComboBox(this);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setAccessibleName(QStringLiteral("Τύπος εξέτασης"));
    // Types count from 1 and combo rows from 0, so type t sits in row t - 1 and carries t as its
    // data. chosenType() reads the data and load() relies on the row, so the items must stay in
    // this order.
    for (int t = 1; t <= kExamTypeCount; ++t)
        cmbType->addItem(TfrmProgress::examTypeName(t), t);
    auto* typeRow = new QHBoxLayout;
    auto* typeLabel = new QLabel(QStringLiteral("Τύπος εξέτασης:"), this);
    typeLabel->setBuddy(cmbType);
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(cmbType);
    typeRow->addStretch(1);

    sections = new QTabWidget(this);
    sections->setObjectName(QStringLiteral("sections"));
    sections->setAccessibleName(QStringLiteral("Ενότητες"));

    auto* gains = new QWidget(sections);
    gains->setAccessibleName(QStringLiteral("Τι την ανεβάζει περισσότερο"));
    lblGains = label(gains, "lblGains", QStringLiteral("Τι την ανεβάζει περισσότερο"));
    chapterTable = table(gains, "chapterTable", QStringLiteral("Κέρδος ανά κεφάλαιο"),
                         {QStringLiteral("Κεφάλαιο"), QStringLiteral("Εκτίμηση τώρα"),
                          QStringLiteral("Κέρδος αν τις ξέρεις όλες")});
    chapterTable->setMaximumHeight(150);
    gainTable = table(gains, "gainTable", QStringLiteral("Οι ερωτήσεις με το μεγαλύτερο κέρδος"),
                      {QStringLiteral("Ερώτηση"), QStringLiteral("Κεφάλαιο"),
                       QStringLiteral("Εκτίμηση τώρα"), QStringLiteral("Κέρδος αν την ξέρεις")});
    btnPractiseGains = button(gains, "btnPractiseGains", QStringLiteral("Εξάσκηση σε αυτές"));
    auto* gainsLayout = new QVBoxLayout(gains);
    gainsLayout->addWidget(lblGains);
    gainsLayout->addWidget(chapterTable);
    gainsLayout->addWidget(gainTable, 1);
    gainsLayout->addWidget(btnPractiseGains, 0, Qt::AlignRight);
    sections->addTab(gains, QStringLiteral("Τι την ανεβάζει"));

    auto* today = new QWidget(sections);
    today->setAccessibleName(QStringLiteral("Σήμερα"));
    lblDue = label(today, "lblDue", QStringLiteral("Για επανάληψη σήμερα"));
    btnPractiseDue = button(today, "btnPractiseDue", QStringLiteral("Εξάσκηση στις επαναλήψεις"));
    lblNew = label(today, "lblNew", QStringLiteral("Ερωτήσεις που δεν απάντησες ποτέ"));
    btnPractiseNew = button(today, "btnPractiseNew", QStringLiteral("Εξάσκηση στις νέες"));
    auto* todayLayout = new QVBoxLayout(today);
    todayLayout->addWidget(lblDue);
    todayLayout->addWidget(btnPractiseDue, 0, Qt::AlignLeft);
    todayLayout->addSpacing(12);
    todayLayout->addWidget(lblNew);
    todayLayout->addWidget(btnPractiseNew, 0, Qt::AlignLeft);
    todayLayout->addStretch(1);
    sections->addTab(today, QStringLiteral("Σήμερα"));

    auto* history = new QWidget(sections);
    history->setAccessibleName(QStringLiteral("Με τον χρόνο"));
    historyChart = new TChart(history);
    historyChart->setObjectName(QStringLiteral("historyChart"));
    historyChart->setAccessibleName(
        QStringLiteral("Διάγραμμα της πιθανότητας επιτυχίας στις τελευταίες 90 ημέρες"));
    historyChart->setValueRange(0, 100);
    historyChart->setUnit(QStringLiteral("%"));
    historyTable = table(history, "historyTable",
                         QStringLiteral("Η πιθανότητα επιτυχίας στο τέλος κάθε ημέρας"),
                         {QStringLiteral("Ημέρα")});
    // The table was made with the day column only. It is widened so that column t belongs to type
    // t, the order in which fillHistory() builds its rows.
    historyTable->setColumnCount(kExamTypeCount + 1);
    for (int t = 1; t <= kExamTypeCount; ++t)
        historyTable->setHorizontalHeaderItem(t,
                                              new QTableWidgetItem(TfrmProgress::examTypeName(t)));
    auto* historyLayout = new QHBoxLayout(history);
    historyLayout->addWidget(historyChart, 3);
    historyLayout->addWidget(historyTable, 2);
    sections->addTab(history, QStringLiteral("Με τον χρόνο"));

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(notice);
    outer->addWidget(typesTable);
    outer->addLayout(typeRow);
    outer->addWidget(sections, 1);
    // Where the sections are hidden (a sentence instead of figures) the rest stays at the top.
    outer->addStretch(0);

    // Connected only after the combo is filled: adding its first item changes the current index,
    // which would otherwise run typeChanged() before any data exists.
    connect(cmbType, &QComboBox::currentIndexChanged, this, &TfrmReadiness::typeChanged);
    connect(btnPractiseGains, &QPushButton::clicked, this, &TfrmReadiness::btnPractiseGainsClick);
    connect(btnPractiseDue, &QPushButton::clicked, this, &TfrmReadiness::btnPractiseDueClick);
    connect(btnPractiseNew, &QPushButton::clicked, this, &TfrmReadiness::btnPractiseNewClick);
}

QString TfrmReadiness::emptySentence()
{
    return QStringLiteral("Όταν απαντήσεις ερωτήσεις σε Τεστ ή στην εξάσκηση, εδώ θα δεις πόσο "
                          "πιθανό είναι να περάσεις σήμερα κάθε τύπο εξέτασης και ποιες "
                          "ερωτήσεις θα το ανεβάσουν περισσότερο.");
}

// Does not refresh what is already shown; the new clock and zone count from the next calculation,
// so call it before load().
void TfrmReadiness::setClock(Now now, const QTimeZone& zone)
{
    m_now = std::move(now);
    m_zone = zone;
}

// The default is in UTC; where a calendar day begins and ends is decided by m_zone, which is
// passed along separately.
QDateTime TfrmReadiness::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

// Without a current item the empty data converts to 0. That is still a valid index, since the
// per-type arrays have one slot more than there are types.
int TfrmReadiness::chosenType() const
{
    return cmbType->currentData().toInt();
}

// The single test for whether a percentage may be shown, shared by the types table, the gains tab,
// the initial choice of type and each day of the history. Exactly kMinimumAnswers answers is
// enough.
bool TfrmReadiness::figureGiven(const readiness::TypeReadiness& type) const
{
    return m_problem.isEmpty() && type.problem.isEmpty() &&
           type.answers >= readiness::kMinimumAnswers;
}

void TfrmReadiness::load()
{
    // Everything from the previous load is dropped first, so a read that fails below cannot leave
    // older figures next to the new problem text.
    m_problem.clear();
    m_contents.reset();
    m_sets = {};
    m_events = {};
    m_study.clear();
    m_knowledge = {};
    m_types = {};
    QString note;
    // Either call may throw, possibly after m_contents has been set. Later steps therefore test
    // m_problem, not the pointer, to learn whether the bank is usable.
    try {
        m_contents = m_sources.catalogue.contents();
        m_sets = readExamTypeSets(m_sources.catalogue);
    } catch (const AppError& e) {
        m_problem = QStringLiteral("Η τράπεζα ερωτήσεων δεν μπορεί να διαβαστεί (%1), γι' αυτό "
                                   "δεν δίνεται καμία εκτίμηση.")
                        .arg(e.message());
    }
    if (m_problem.isEmpty()) {
        const QSqlDatabase db = m_sources.store.database(ProgressStore::NewerVersionTold::ByCaller);
        const QString why = m_sources.store.readProblem();
        // Invalid without a problem: no store yet, as before any answer.
        if (!db.isValid() && !why.isEmpty()) {
            // The store's own sentence names the file and the reason.
            m_problem = why + QStringLiteral(" Γι' αυτό δεν δίνεται καμία εκτίμηση.");
        } else if (db.isValid()) {
            // Read once: the estimate and the boxes of "Σήμερα" both come from them.
            m_events = readAnswerEvents(db);
            if (m_events.problem.isEmpty())
                m_study = studyOfBank(*m_contents, db, m_events);
            if (!m_events.problem.isEmpty())
                m_problem = QStringLiteral("Το αρχείο προόδου δεν μπορεί να διαβαστεί (%1), γι' "
                                           "αυτό δεν δίνεται καμία εκτίμηση.")
                                .arg(m_events.problem);
            else if (m_sources.store.isReadOnly())
                note = QStringLiteral("Το αρχείο προόδου διαβάζεται μόνο· νέες απαντήσεις δεν "
                                      "καταγράφονται σε αυτό.");
        }
    }
    // Also reached when there is no store yet: the events are then empty, and the types simply
    // stay below the minimum number of answers.
    if (m_problem.isEmpty()) {
        m_knowledge =
            readiness::estimateKnowledge(readinessQuestions(*m_contents, m_events), julianDay(now()));
        m_types = byType(readiness::typesReadiness(examTypeInputs(m_sets), m_knowledge));
    }
    // A problem replaces all other text. Before any answer the introductory sentence is shown,
    // followed by the read-only note if there is one; trimmed() removes the joining space when
    // there is none.
    if (!m_problem.isEmpty())
        notice->setText(m_problem);
    else if (m_events.events.empty())
        notice->setText((emptySentence() + QLatin1Char(' ') + note).trimmed());
    else
        notice->setText(note);
    notice->setVisible(!notice->text().isEmpty());
    // With no answers there is nothing to tabulate, but the sections stay visible so that the
    // candidate can start on new questions from there.
    typesTable->setVisible(m_problem.isEmpty() && !m_events.events.empty());
    sections->setVisible(m_problem.isEmpty());
    cmbType->setEnabled(m_problem.isEmpty());
    fillTypes();
    // Runs on the first load without a problem. The flag is set even if no type has a figure yet,
    // so later loads, such as the one after a practice round, leave the chosen type alone.
    if (m_problem.isEmpty() && !m_typeChosen) {
        m_typeChosen = true;
        for (int t = 1; t <= kExamTypeCount; ++t) {
            if (figureGiven(m_types[size_t(t)])) {
                // typeChanged() is called below in any case; without the blocker it would run
                // twice.
                const QSignalBlocker quiet(cmbType);
                cmbType->setCurrentIndex(t - 1);
                break;
            }
        }
    }
    // Called directly because the combo's index may not have changed although the data behind it
    // has.
    typeChanged();
    historyChart->setSeries({});
    historyChart->setEmptyText(QStringLiteral("Υπολογίζεται…"));
    historyTable->setRowCount(0);
    // Set after the old chart and rows are cleared, so the window shows the "Υπολογίζεται…" text
    // until fillHistory() replaces it.
    m_historyPending = true;
    // Asks for a paint even if nothing visible changed, since event() starts the pending history
    // from a paint.
    update();
}

// Gives each type one row, in type order: its own problem, the number of answers still missing, or
// the full figures. If the minimum were 50 and 38 were given, the row would ask for 12 more. When
// m_problem is set the rows are still built, but load() has hidden the table.
void TfrmReadiness::fillTypes()
{
    std::vector<QStringList> rows;
    for (int t = 1; t <= kExamTypeCount; ++t) {
        const readiness::TypeReadiness& r = m_types[size_t(t)];
        const QString name = TfrmProgress::examTypeName(t);
        if (!r.problem.isEmpty()) {
            rows.push_back({name, r.problem});
        } else if (!figureGiven(r)) {
            rows.push_back({name,
                            QStringLiteral("Χρειάζονται ακόμη %1 απαντήσεις σε ερωτήσεις του "
                                           "τύπου για μια εκτίμηση.")
                                .arg(readiness::kMinimumAnswers - r.answers),
                            QString(), QString(), QString::number(r.answers)});
        } else {
            rows.push_back({name, percent(r.passProbability),
                            QStringLiteral("%1 από %2")
                                .arg(QLocale(QLocale::Greek).toString(r.expectedRight, 'f', 1))
                                .arg(r.count),
                            QStringLiteral("%1 – %2").arg(r.low).arg(r.high),
                            QString::number(r.answers)});
        }
    }
    fill(typesTable, rows);
}

// Rebuilds all that depends on the chosen type from the members load() filled, without reading the
// bank or the store again.
void TfrmReadiness::typeChanged()
{
    const int t = chosenType();
    // Cleared before the branches, so the ones without a figure end with an empty list and a
    // disabled button.
    m_gainIds.clear();
    std::vector<QStringList> chapterRows;
    std::vector<QStringList> gainRows;
    const readiness::TypeReadiness& r = m_types[size_t(t)];
    if (!m_problem.isEmpty()) {
        lblGains->clear();
    } else if (!r.problem.isEmpty()) {
        lblGains->setText(r.problem);
    } else if (!figureGiven(r)) {
        // Before any answer the window's own sentence says it all; this one
        // says what the tab waits for.
        lblGains->setText(QStringLiteral("Οι ερωτήσεις που ανεβάζουν περισσότερο την "
                                         "πιθανότητα επιτυχίας φαίνονται από τις %1 "
                                         "απαντήσεις στον τύπο και μετά· μένουν %2.")
                              .arg(readiness::kMinimumAnswers)
                              .arg(readiness::kMinimumAnswers - r.answers));
    } else {
        // The same type input feeds both lists, so chapter and question gains are measured against
        // the same paper. Chapters are listed in full, questions only up to kGainQuestions.
        const readiness::ExamTypeInput type = readiness::examTypeInput(t, m_sets[size_t(t)]);
        for (const readiness::Gain& g : readiness::chapterGains(type, m_knowledge))
            chapterRows.push_back({kefalaioTitle(g.chapter), percent(g.p), points(g.gain)});
        for (const readiness::Gain& g :
             readiness::questionGains(type, m_knowledge, kGainQuestions)) {
            gainRows.push_back({QString::number(g.bankId), kefalaioTitle(g.chapter), percent(g.p),
                                points(g.gain)});
            // Filled in step with the table rows, so the round follows the order the candidate
            // sees.
            m_gainIds.push_back(g.bankId);
        }
        lblGains->setText(
            QStringLiteral("Πιθανότητα επιτυχίας τώρα %1. Πόσο θα ανέβαινε αν ήξερες σίγουρα "
                           "ένα κεφάλαιο ή μία ερώτηση:")
                .arg(percent(r.passProbability)));
    }
    fill(chapterTable, chapterRows);
    fill(gainTable, gainRows);
    btnPractiseGains->setEnabled(!m_gainIds.isEmpty());
    // The "Σήμερα" tab depends on the type too; calling it from here means load() and the combo
    // both refresh it.
    fillToday();
}

// Splits the type's questions into never answered and due again, sorts each group and keeps one
// round of ids from each. Answered questions that are not yet due go into neither group.
void TfrmReadiness::fillToday()
{
    m_dueIds.clear();
    m_newIds.clear();
    const int t = chosenType();
    // Must return before the loop below: after a failed bank read m_contents can be null.
    if (!m_problem.isEmpty() || !m_types[size_t(t)].problem.isEmpty()) {
        lblDue->clear();
        lblNew->clear();
        btnPractiseDue->setEnabled(false);
        btnPractiseNew->setEnabled(false);
        return;
    }
    const QSet<int> set(m_sets[size_t(t)].begin(), m_sets[size_t(t)].end());
    const QDateTime at = now();
    const readiness::ExamTypeInput type = readiness::examTypeInput(t, m_sets[size_t(t)]);
    struct Due
    {
        QDate date;
        QDateTime last;
        int id;
    };
    std::vector<Due> due;
    std::vector<std::pair<double, int>> fresh; // the chance to be on the paper, id
    QSet<int> seen;
    for (const Question& q : m_contents->questions()) {
        if (!set.contains(q.id) || seen.contains(q.id))
            continue;
        // Skips repeated ids in the bank, and its size later serves as the total of distinct
        // questions of the type in lblNew.
        seen.insert(q.id);
        // An id without a record yields a default QuestionStudy rather than an error.
        const QuestionStudy s = m_study.value(q.id);
        if (!s.answered()) {
            // The chance of being drawn is the block's draw divided by its size: 3 drawn from 60
            // ids gives 0.05. The binary search needs each block's ids in ascending order. A
            // question found in no block keeps 0 and sorts last.
            double share = 0;
            for (const readiness::BlockInput& b : type.blocks)
                if (std::binary_search(b.ids.begin(), b.ids.end(), q.id))
                    share = b.ids.empty() ? 0 : double(b.draw) / double(b.ids.size());
            fresh.push_back({share, q.id});
        } else if (repetition::isDue(s.box, s.lastAnswered, at, m_zone)) {
            due.push_back(
                {repetition::dueDate(s.box, s.lastAnswered, m_zone), s.lastAnswered, q.id});
        }
    }
    // The most overdue first; new questions most likely on the paper first.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        // Equal due dates fall back to the older last answer, then to the smaller id, so the order
        // does not vary between runs.
        return std::tie(a.date, a.last, a.id) < std::tie(b.date, b.last, b.id);
    });
    // Many questions of one block share the same chance, and std::sort does not keep equal items
    // in order; the id settles those ties.
    std::sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    // Only the ids are cut to one round. The counts below use the full lists, which lets
    // roundText() say how many remain.
    for (size_t i = 0; i < due.size() && i < size_t(kPracticeRoundCapacity); ++i)
        m_dueIds.push_back(due[i].id);
    for (size_t i = 0; i < fresh.size() && i < size_t(kPracticeRoundCapacity); ++i)
        m_newIds.push_back(fresh[i].second);
    const int dueCount = int(due.size());
    const int freshCount = int(fresh.size());
    lblDue->setText(dueCount == 0
                        ? QStringLiteral("Καμία ερώτηση του τύπου δεν είναι για επανάληψη σήμερα.")
                        : QStringLiteral("Για επανάληψη σήμερα: %1 του τύπου.%2")
                              .arg(questionsText(dueCount), roundText(dueCount)));
    lblNew->setText(QStringLiteral("Δεν έχεις απαντήσει ποτέ %1 από τις %2 του τύπου.%3")
                        .arg(freshCount)
                        .arg(seen.size())
                        .arg(roundText(freshCount)));
    btnPractiseDue->setEnabled(!m_dueIds.isEmpty());
    btnPractiseNew->setEnabled(!m_newIds.isEmpty());
}

// The base class handles the event first, so the window is painted before the history is
// scheduled. The zero timer moves the work out of paint handling and back to the event loop.
// Several paints may queue several timers, so the flag is tested again inside and only the first
// one does the work. With this window as context, a timer does not fire after the window is
// destroyed.
bool TfrmReadiness::event(QEvent* e)
{
    const bool done = TDialog::event(e);
    // The 90 days take longer than the rest: after the window's first paint.
    if (e->type() == QEvent::Paint && m_historyPending)
        QTimer::singleShot(0, this, [this] {
            if (m_historyPending)
                fillHistory();
        });
    return done;
}

void TfrmReadiness::fillHistory()
{
    // Cleared before the work, so paints caused by updating the chart do not schedule it again.
    m_historyPending = false;
    std::vector<TChart::Series> series;
    std::vector<QStringList> rows;
    if (m_problem.isEmpty() && !m_events.events.empty()) {
        const std::vector<DayReadiness> days =
            readinessHistory(*m_contents, m_sets, m_events, now(), m_zone, kHistoryDays);
        // One series per type, even if it stays empty, because the loop below finds a type's
        // series at index t - 1.
        for (int t = 1; t <= kExamTypeCount; ++t)
            series.push_back({TfrmProgress::examTypeName(t), kTypeColours[t - 1], {}, true});
        for (const DayReadiness& d : days) {
            QStringList row{QLocale(QLocale::Greek).toString(d.date, QLocale::ShortFormat)};
            // Places the point at midday in the local zone, in milliseconds, which keeps it within
            // its own day and away from clock changes made at night.
            const double x = double(QDateTime(d.date, QTime(12, 0), m_zone).toMSecsSinceEpoch());
            for (int t = 1; t <= kExamTypeCount; ++t) {
                const readiness::TypeReadiness& r = d.types[size_t(t)];
                // The minimum applies to each past day by itself. A day below it gets a dash in
                // the table and no point in the chart; a share of 0.62 gives a point at 62,
                // matching the chart's 0 to 100 range.
                if (figureGiven(r)) {
                    series[size_t(t - 1)].points.push_back({x, 100.0 * r.passProbability});
                    row << percent(r.passProbability);
                } else {
                    row << QStringLiteral("—");
                }
            }
            rows.push_back(row);
        }
        std::reverse(rows.begin(), rows.end()); // newest first, as the progress window
        // Types without a single point are dropped from the chart. This has to wait until the days
        // are done, since removing one earlier would shift the indexes used above.
        series.erase(std::remove_if(series.begin(), series.end(),
                                    [](const TChart::Series& s) { return s.points.empty(); }),
                     series.end());
    }
    // Replaces the "Υπολογίζεται…" text in every case, including when there are no answers and the
    // series are empty.
    historyChart->setEmptyText(QStringLiteral("Δεν υπάρχει ακόμη εκτίμηση για τις τελευταίες "
                                              "90 ημέρες."));
    historyChart->setSeries(std::move(series));
    fill(historyTable, rows);
}

// Does nothing without ids or before setPractise(). The callback returns when the round is over,
// so the reload already sees its answers. The ids refer to one of this window's own lists, which
// load() rebuilds, so they must not be read after that call.
void TfrmReadiness::practise(const QList<int>& ids)
{
    if (ids.isEmpty() || !m_practise)
        return;
    m_practise(ids);
    load();
}

void TfrmReadiness::btnPractiseGainsClick()
{
    practise(m_gainIds);
}

// Takes at most one round; the reload afterwards builds the list anew, so another click continues
// with whatever is still due.
void TfrmReadiness::btnPractiseDueClick()
{
    practise(m_dueIds);
}

void TfrmReadiness::btnPractiseNewClick()
{
    practise(m_newIds);
}
