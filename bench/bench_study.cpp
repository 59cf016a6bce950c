// The study windows' costs, offscreen: the next practice question after
// Enter, on the demo bank, and one keystroke of the search over a generated
// bank of 1,000 questions.
#include "BenchSupport.h"

#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "shell/Startup.h"
#include "shell/unMain.h"
#include "testutil/FixtureDb.h"
#include "windows/unPractice.h"
#include "windows/unSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The two working folders: a copy of the demo folder and the generated bank's.
QString g_demoFolder;
QString g_bigFolder;

// Attaches the bank of folder, as the main window does at its showing.
void useFolder(const QString& folder)
{
    dm->disconnectBank();
    QDir::setCurrent(folder);
    dm->connectBank();
}

void pressKey(QWidget* window, Qt::Key key)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// A round of every chosen question; each iteration answers one (not timed)
// and times the Enter that brings the next.
void BM_PracticeNextAfterEnter(benchmark::State& state)
{
    useFolder(g_demoFolder);
    auto* window = new TfrmPractice(*frmMain->study());
    window->show();
    window->cmbCount->setCurrentIndex(window->cmbCount->count() - 1); // all
    const auto startRound = [&] {
        window->btnStartClick();
        window->Timer1.stop();
    };
    startRound();
    for (auto _ : state) {
        state.PauseTiming();
        if (window->page() != TfrmPractice::RoundPage) {
            window->btnNewChoiceClick();
            startRound();
        }
        pressKey(window, Qt::Key_1);
        pressKey(window, Qt::Key_Return); // judged, recorded in the store
        state.ResumeTiming();
        pressKey(window, Qt::Key_Return); // the next question
    }
    delete window;
}
BENCHMARK(BM_PracticeNextAfterEnter)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The generated bank: 1,000 questions in four chapters, with Greek words,
// accents and capitals, four answers each.
QString bigBankSql()
{
    const QStringList words = {"κεραία",    "Κεραίας",  "ΣΥΧΝΌΤΗΤΑ", "ισχύς",
                               "αντίσταση", "πυκνωτής", "πηνίο",     "διπόλου",
                               "ταλαντωτή", "δέκτης",   "πομπός",    "σήμα",
                               "Θόρυβος",   "ρεύμα",    "τάση",      "ραδιοερασιτέχνης"};
    QString sql = FixtureDb::schemaSql();
    int answerAa = 0;
    for (int i = 1; i <= 1000; ++i) {
        QString text = QStringLiteral("Ερώτηση %1:").arg(i);
        for (int w = 0; w < 12; ++w)
            text += u' ' + words[(i * 7 + w * 3) % words.size()];
        text += u';';
        sql += FixtureDb::questionRow(i, 1 + i % 4, i, text, "0", 1, 1, 1, 1);
        for (int k = 1; k <= 4; ++k)
            sql += FixtureDb::answerRow(++answerAa, i, k,
                                        QStringLiteral("%1 %2 %3")
                                            .arg(words[(i + k) % words.size()])
                                            .arg(k * 10 + i % 7)
                                            .arg(words[(i * k) % words.size()]),
                                        k == 1 + i % 4 ? -1 : 0);
    }
    return sql;
}

// One keystroke: the text grows a letter ("κεραια" typed, then cleared),
// the list is filled and the first result shown.
void BM_SearchKeystroke(benchmark::State& state)
{
    useFolder(g_bigFolder);
    auto* window = new TfrmSearch(*frmMain->study());
    window->show();
    const QString typed = QStringLiteral("κεραια τ");
    int length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        window->edtSearch->setText(typed.left(length));
    }
    state.counters["questions"] = 1000;
    delete window;
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The worst keystroke: a letter that every question holds, so the list is
// filled with all 1,000.
void BM_SearchKeystrokeEveryQuestion(benchmark::State& state)
{
    useFolder(g_bigFolder);
    auto* window = new TfrmSearch(*frmMain->study());
    window->show();
    int i = 0;
    for (auto _ : state)
        window->edtSearch->setText(++i % 2 ? QStringLiteral("ε") : QStringLiteral("Ε"));
    delete window;
}
BENCHMARK(BM_SearchKeystrokeEveryQuestion)->Unit(benchmark::kMillisecond)->Repetitions(10);

} // namespace

int main(int argc, char** argv)
{
    // The practice's answers go to the store of the demo copy.
    BenchProgram<QApplication> program(argc, argv, BenchProgram<QApplication>::Offscreen);
    g_demoFolder = QDir::currentPath();
    QTemporaryDir big;
    const QString error = makeBankFolder(big.path(), bigBankSql());
    if (!error.isEmpty()) {
        qCritical("The 1,000-question bank was not made: %s", qPrintable(error));
        return 1;
    }
    g_bigFolder = big.path();
    createWindowSet();
    dm->connectBank();
    program.run();
    destroyWindowSet();
    return 0;
}
