// The windows' costs, offscreen: showing a question with a picture, the review
// window reading and filtering the result file, and the exam clock's drift.
#include "BenchSupport.h"

#include "exam/ExamSession.h"
#include "exam/PaperComposition.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/PicturePath.h"
#include "questionbank/rtdm.h"
#include "shell/Startup.h"
#include "widgets/Controls.h"
#include "windows/unResults.h"
#include "windows/unTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Starts an exam of the first type and stops its clock; returns a position
// whose question has a picture.
int startExamWithPicture()
{
    frmTest->show();
    for (;;) {
        frmTest->btnStartEntryClick();
        frmTest->Timer1.stop();
        for (int i = 1; i <= frmTest->Session.ErotiseisCount; ++i) {
            if (frmTest->Session.Erotiseis[i].Eikona != QStringView(kNoPicture))
                return i;
        }
        frmTest->ShowResults();
        frmTest->btnBackClick();
    }
}

void endExam()
{
    frmTest->ShowResults();
    frmTest->btnBackClick();
    frmTest->hide();
}

void BM_ShowErotisi(benchmark::State& state)
{
    const int position = startExamWithPicture();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        frmTest->Session.CurrentErotisi = position;
        frmTest->ShowErotisi();
    }
    endExam();
}
BENCHMARK(BM_ShowErotisi)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The same with the window painted after each call.
void BM_ShowErotisiAndPaint(benchmark::State& state)
{
    const int position = startExamWithPicture();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        frmTest->Session.CurrentErotisi = position;
        frmTest->ShowErotisi();
        frmTest->repaint();
    }
    endExam();
}
BENCHMARK(BM_ShowErotisiAndPaint)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The review window's showing: the result file read, filtered and put in the
// grid, and the first wrong question shown.
void BM_ReviewFormShow(benchmark::State& state)
{
    startExamWithPicture();
    // Answers in turn 1 to 4: about three quarters wrong.
    for (int i = 1; i <= frmTest->Session.ErotiseisCount; ++i)
        frmTest->Session.Erotiseis[i].Epilogi = (i - 1) % 4 + 1;
    endExam();
    frmResults->show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        frmResults->FormShow();
    state.counters["rows"] = frmResults->gridRowCount() - 1;
    frmResults->hide();
}
BENCHMARK(BM_ReviewFormShow)->Unit(benchmark::kMillisecond)->Repetitions(10);

// 120 ticks of the real exam clock: how far the clock's position is from the
// time that has passed since the exam started.
void BM_ExamClockDrift(benchmark::State& state)
{
    constexpr int kTicks = 120;
    for (auto _ : state) {
        frmTest->show();
        QEventLoop loop;
        QElapsedTimer wall;
        double worst = 0;
        double last = 0;
        const auto tick = QObject::connect(&frmTest->Timer1, &QTimer::timeout, &loop, [&] {
            const int ticks = frmTest->ProgressBar1->position() - 1;
            const double drift = double(wall.nsecsElapsed()) / 1e6 - ticks * 1000.0;
            worst = std::max(worst, std::abs(drift));
            last = drift;
            if (ticks == kTicks)
                loop.quit();
        });
        frmTest->btnStartEntryClick();
        wall.start();
        loop.exec();
        QObject::disconnect(tick);
        endExam();
        state.counters["drift_ms"] = last;
        state.counters["worst_tick_ms"] = worst;
    }
}
BENCHMARK(BM_ExamClockDrift)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram<QApplication> program(argc, argv, BenchProgram<QApplication>::Offscreen);
    createWindowSet();
    dm->connectBank();
    program.run();
    destroyWindowSet();
    return 0;
}
