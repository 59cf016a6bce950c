// Records exams into a progress store from a process of its own, for tests of
// other processes and of a process killed inside the write transaction.
//   storeprobe STORE N [--first SERIAL] [--stop-at STEP] [--when FILE]
// records N exams of 20 questions; with --stop-at, the last one stops at that
// step of its transaction (0 to 3, ProgressStore::WriteStep), prints
// "at STEP" and waits there to be killed. With N = 0 it opens the store,
// which moves in the files kept beside it, and waits until nothing waits;
// --stop-at 4 stops once a kept file is in, before it is removed. With
// --when, it prints "ready" and starts once FILE exists, so that two probes
// start at the same moment. Prints "stored N" at the end.
//   storeprobe STORE N --practice SEED
// records N practice answers to the questions of samplePractice(), chosen
// and marked at random from SEED.
#include "SampleExam.h"
#include "progress/ProgressStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <random>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const int count = args[2].toInt();
    const int first =
        args.contains("--first") ? args.value(args.indexOf("--first") + 1).toInt() : 0;
    const int stopAt =
        args.contains("--stop-at") ? args.value(args.indexOf("--stop-at") + 1).toInt() : -1;
    const int seed =
        args.contains("--practice") ? args.value(args.indexOf("--practice") + 1).toInt() : -1;
    std::mt19937 random{static_cast<unsigned>(seed)};
    const QString when = args.contains("--when") ? args.value(args.indexOf("--when") + 1) : "";
    ProgressStore store(args[1]);
    QObject::connect(&store.notices(), &ProgressNotices::reported, [](const QString& text) {
        std::fprintf(stderr, "notice: %s\n", text.toUtf8().constData());
    });
    const auto stopHere = [&store, stopAt] {
        store.setWriteStepHook([stopAt](ProgressStore::WriteStep step) {
            if (static_cast<int>(step) != stopAt)
                return;
            std::printf("at %d\n", stopAt);
            std::fflush(stdout);
            for (;;)
                pause();
        });
    };
    if (!when.isEmpty()) {
        std::printf("ready\n");
        std::fflush(stdout);
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(when) && waited.elapsed() < 60000)
            QThread::usleep(200);
    }
    if (count == 0) {
        if (stopAt >= 0)
            stopHere();
        if (!store.database().isValid())
            return 1;
        while (store.pendingCount() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        if (i == count - 1 && stopAt >= 0)
            stopHere();
        ProgressStore::Outcome outcome =
            seed < 0 ? store.record(sampleExam(20, first + i))
                     : store.recordPractice(
                           samplePractice(int(random() % kPracticeQuestions), random() % 10 < 7));
        // Another copy holds the store: the retries run from the event loop.
        while (outcome == ProgressStore::Outcome::Pending && store.pendingCount() > 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            outcome = store.pendingCount() == 0 ? ProgressStore::Outcome::Stored : outcome;
        }
        if (outcome != ProgressStore::Outcome::NotStored)
            ++stored;
    }
    std::printf("stored %d\n", stored);
    return stored == count ? 0 : 1;
}
