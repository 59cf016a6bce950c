// The print window on the demo bank: what the candidate waits for before the
// preview shows a paper's first page, at the window's opening and after
// another paper number; the catalogue already read, as after the first use.
#include "BenchSupport.h"

#include "progress/ProgressStore.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "windows/unPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

Tdm* bank = nullptr;
BankCatalogue* catalogue = nullptr;
ProgressStore* store = nullptr;

void shownAndPainted(benchmark::State& state, QWidget& window)
{
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
    if (static_cast<TfrmPrint&>(window).previewPages() < 1)
        state.SkipWithError("no page in the preview");
}

// Constructed with the paper of type 1 chosen, shown, its preview painted.
void BM_PrintWindowOpenWithPaper(benchmark::State& state)
{
    for (auto _ : state) {
        TfrmPrint window(*store, *catalogue);
        window.show();
        shownAndPainted(state, window);
        state.PauseTiming();
        window.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// Another number typed: the paper drawn and made, laid out, the preview painted.
void BM_PrintWindowAnotherPaper(benchmark::State& state)
{
    TfrmPrint window(*store, *catalogue);
    window.show();
    QCoreApplication::processEvents();
    int number = 1;
    for (auto _ : state) {
        window.spnNumber->setValue(++number);
        shownAndPainted(state, window);
    }
}

// The longest booklet the window offers, chapter 1 with the answers: made,
// laid out, every page recorded by the preview.
void BM_PrintWindowChapterBooklet(benchmark::State& state)
{
    TfrmPrint window(*store, *catalogue);
    window.show();
    QCoreApplication::processEvents();
    window.cmbChapter->setCurrentIndex(0);
    for (auto _ : state) {
        state.PauseTiming();
        window.cmbDocument->setCurrentIndex(TfrmPrint::PracticePaper);
        state.ResumeTiming();
        window.cmbDocument->setCurrentIndex(TfrmPrint::ChapterBooklet);
        shownAndPainted(state, window);
        state.counters["pages"] = window.previewPages();
    }
}

BENCHMARK(BM_PrintWindowOpenWithPaper)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(BM_PrintWindowAnotherPaper)->Unit(benchmark::kMillisecond)->Repetitions(10);
BENCHMARK(BM_PrintWindowChapterBooklet)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram<QApplication> program(argc, argv);
    bank = new Tdm();
    bank->connectBank();
    catalogue = &bank->catalogue();
    catalogue->questions();
    QTemporaryDir storeDir;
    store = new ProgressStore(storeDir.filePath(QStringLiteral("Proodos.db")));
    program.run();
    delete store;
    delete bank;
    return 0;
}
