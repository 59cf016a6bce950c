// "Η πρόοδός μου" on a generated store of 1,000 exams of 100 answers: the
// report's queries alone, the window filled from a report, and the whole
// opening up to the first complete paint, with the bank's questions already
// read (they are read once per run) and with them read from the demo bank;
// and a study window opened after another one, which reads nothing from the
// bank.
#include "BenchSupport.h"

#include "progress/ProgressReport.h"
#include "progress/ProgressStore.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "study/Study.h"
#include "testutil/GeneratedStore.h"
#include "windows/unProgress.h"
#include "windows/unSearch.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

Tdm* bank = nullptr;
std::unique_ptr<QTemporaryDir> storeDir;
// Arg: the store's exams, 1 or 1000.
QString storeOf(const benchmark::State& state)
{
    return storeDir->filePath(QStringLiteral("Proodos-%1.db").arg(state.range(0)));
}
const std::vector<Question> generated = generatedBank(400);

void BM_ProgressReportQueries(benchmark::State& state)
{
    ProgressStore store(storeOf(state));
    const QSqlDatabase db = store.database();
    for (auto _ : state) {
        const ProgressReport report = readProgressReport(db, &generated);
        if (report.exams.size() != size_t(state.range(0)))
            state.SkipWithError("the store did not read whole");
    }
}

void BM_ProgressWindowFill(benchmark::State& state)
{
    ProgressStore store(storeOf(state));
    const QSqlDatabase db = store.database();
    const ProgressReport report = readProgressReport(db, &generated);
    for (auto _ : state) {
        TfrmProgress window;
        window.showReport(report, db, generated);
    }
}

void showAndPaint(QWidget& window)
{
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
}

// Constructed, read, shown and painted whole: what the candidate waits for
// after choosing the menu item, the store's opening included (the first
// opening of a run; later ones find it open).
void BM_ProgressWindowFirstPaint(benchmark::State& state)
{
    const auto contents = std::make_shared<const BankContents>(generated);
    for (auto _ : state) {
        ProgressStore store(storeOf(state));
        TfrmProgress window;
        window.load(store, contents);
        showAndPaint(window);
        state.PauseTiming();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The first study window of a run: the catalogue reads the demo bank (and
// hashes each question) as part of the opening.
void BM_ProgressWindowFirstPaintReadingBank(benchmark::State& state)
{
    for (auto _ : state) {
        ProgressStore store(storeOf(state));
        Study study(store, bank->catalogue());
        bank->catalogue().clear();
        TfrmProgress window;
        window.load(study);
        showAndPaint(window);
        state.PauseTiming();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["questions"] = double(bank->catalogue().questions().size());
}

// A study window opened after another one in the run: the catalogue and the
// store are open; nothing is read from the bank (checked).
template <typename Window> void openAfterAnother(benchmark::State& state)
{
    ProgressStore store(storeOf(state));
    Study study(store, bank->catalogue());
    {
        TfrmProgress first;
        first.load(study);
        Window second(study);
        showAndPaint(second);
    }
    const int reads = bank->catalogue().bankReads();
    for (auto _ : state) {
        Window window(study);
        showAndPaint(window);
        state.PauseTiming();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (bank->catalogue().bankReads() != reads)
        state.SkipWithError("the bank was read again");
}

struct ProgressWindow : TfrmProgress
{
    explicit ProgressWindow(Study& study) { load(study); }
};

void BM_ProgressWindowAfterAnother(benchmark::State& state)
{
    openAfterAnother<ProgressWindow>(state);
}

void BM_SearchWindowAfterAnother(benchmark::State& state)
{
    openAfterAnother<TfrmSearch>(state);
}

BENCHMARK(BM_ProgressReportQueries)
    ->Arg(1)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10);
BENCHMARK(BM_ProgressWindowFill)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(BM_ProgressWindowFirstPaint)
    ->Arg(1)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10);
BENCHMARK(BM_ProgressWindowFirstPaintReadingBank)
    ->Arg(1)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10);
BENCHMARK(BM_ProgressWindowAfterAnother)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10);
BENCHMARK(BM_SearchWindowAfterAnother)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(10);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram<QApplication> program(argc, argv);
    bank = new Tdm();
    bank->connectBank();
    storeDir = std::make_unique<QTemporaryDir>();
    for (const int exams : {1, 1000}) {
        const QString error = generateStore(
            storeDir->filePath(QStringLiteral("Proodos-%1.db").arg(exams)), generated, exams, 100);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    program.run();
    storeDir.reset();
    delete bank;
    return 0;
}
