// "Η πρόοδός μου" on a generated store of 1,000 exams of 100 answers: the
// report's queries alone, the window filled from a report, and the whole
// opening up to the first complete paint, with the bank's questions already
// read (they are read once per run) and with them read from the demo bank.
#include "BenchSupport.h"

#include "progress/ProgressReport.h"
#include "progress/ProgressStore.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "testutil/GeneratedStore.h"
#include "windows/unProgress.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

Tdm* bank = nullptr;
std::unique_ptr<QTemporaryDir> storeDir;
QString storePath;
const std::vector<BankQuestion> generated = generatedBank(400);

void BM_ProgressReportQueries(benchmark::State& state)
{
    ProgressStore store(storePath);
    const QSqlDatabase db = store.database();
    for (auto _ : state) {
        const ProgressReport report = readProgressReport(db, &generated);
        if (report.exams.size() != size_t(state.range(0)))
            state.SkipWithError("the store did not read whole");
    }
}

void BM_ProgressWindowFill(benchmark::State& state)
{
    ProgressStore store(storePath);
    const QSqlDatabase db = store.database();
    const ProgressReport report = readProgressReport(db, &generated);
    for (auto _ : state) {
        TfrmProgress window;
        window.showReport(report, db, generated);
    }
}

// Constructed, read, shown and painted whole: what the candidate waits for
// after choosing the menu item, the store's opening included (the first
// opening of a run; later ones find it open).
void openAndPaint(benchmark::State& state, const std::function<std::vector<BankQuestion>()>& questions)
{
    for (auto _ : state) {
        ProgressStore store(storePath);
        TfrmProgress window;
        window.load(store, questions());
        window.show();
        QCoreApplication::processEvents();
        window.repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ProgressWindowFirstPaint(benchmark::State& state)
{
    openAndPaint(state, [] { return generated; });
}

void BM_ProgressWindowFirstPaintReadingBank(benchmark::State& state)
{
    openAndPaint(state, [] { return BankCatalogue(*bank).questions(); });
}

} // namespace

int main(int argc, char** argv)
{
    blockTerminationSignals();
    ensureUtf8CharacterType();
    QApplication app(argc, argv);
    const FirebirdEngine engine;
    const auto folder = enterDemoCopy();
    benchmark::Initialize(&argc, argv);
    bank = new Tdm();
    bank->connectBank();
    for (const int exams : {1, 1000}) {
        storeDir = std::make_unique<QTemporaryDir>();
        storePath = storeDir->filePath("Proodos.db");
        const QString error = generateStore(storePath, generated, exams, 100);
        if (!error.isEmpty()) {
            fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const QString suffix = QStringLiteral("/exams:%1").arg(exams);
        benchmark::RegisterBenchmark(qPrintable("BM_ProgressReportQueries" + suffix),
                                     BM_ProgressReportQueries)
            ->Arg(exams)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(10);
        benchmark::RegisterBenchmark(qPrintable("BM_ProgressWindowFill" + suffix), BM_ProgressWindowFill)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(10);
        benchmark::RegisterBenchmark(qPrintable("BM_ProgressWindowFirstPaint" + suffix),
                                     BM_ProgressWindowFirstPaint)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(10);
        benchmark::RegisterBenchmark(qPrintable("BM_ProgressWindowFirstPaintReadingBank" + suffix),
                                     BM_ProgressWindowFirstPaintReadingBank)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(10);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::ClearRegisteredBenchmarks();
    }
    benchmark::Shutdown();
    storeDir.reset();
    delete bank;
    return 0;
}
