// "Ετοιμότητα…" on the demo bank with a store of 1,000 exams of 100 answers:
// the opening up to the window's first complete paint, and the same with the
// 90-day chart drawn after it; the chart's cost is their difference. The
// bank's catalogue is read before the timing (the application reads it once
// a run); the types' sets and the store are read in each opening.
#include "BenchSupport.h"

#include "progress/ProgressStore.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "testutil/GeneratedStore.h"
#include "windows/unReadiness.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

Tdm* bank = nullptr;
BankCatalogue* catalogue = nullptr;
std::unique_ptr<QTemporaryDir> storeDir;
// A day after the generated store's last exam, so that its last 90 days have answers.
const QDateTime kNow(QDate(2026, 10, 26), QTime(12, 0), QTimeZone::utc());

QString storePath()
{
    return storeDir->filePath(QStringLiteral("Proodos.db"));
}

void open(benchmark::State& state, bool chart)
{
    int rows = 0;
    for (auto _ : state) {
        ProgressStore store(storePath());
        TfrmReadiness window({store, *catalogue});
        window.setClock([] { return kNow; }, QTimeZone::utc());
        window.load();
        window.show();
        window.repaint();
        if (chart) {
            while (!window.historyShown())
                QCoreApplication::processEvents();
            window.repaint();
        }
        state.PauseTiming();
        rows = window.gainIds().size();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (rows != TfrmReadiness::kGainQuestions)
        state.SkipWithError("the window gave no questions to practise");
}

void BM_ReadinessWindowFirstPaint(benchmark::State& state)
{
    open(state, false);
}

void BM_ReadinessWindowWithChart(benchmark::State& state)
{
    open(state, true);
}

BENCHMARK(BM_ReadinessWindowFirstPaint)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(BM_ReadinessWindowWithChart)->Unit(benchmark::kMillisecond)->Repetitions(10);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram<QApplication> program(argc, argv);
    bank = new Tdm();
    bank->connectBank();
    catalogue = new BankCatalogue(*bank);
    storeDir = std::make_unique<QTemporaryDir>();
    const QString error = generateStore(storePath(), catalogue->questions(), 1000, 100);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    program.run();
    storeDir.reset();
    delete catalogue;
    delete bank;
    return 0;
}
