// Records exams into a progress store from a process of its own, for tests of
// other processes and of a process killed inside the write transaction.
//   storeprobe STORE N [--first SERIAL] [--stop-at STEP]
// records N exams of 20 questions; with --stop-at, the last one stops at that
// step of its transaction (0 to 3, ProgressStore::WriteStep), prints
// "at STEP" and waits there to be killed.
//   storeprobe STORE N --practice SEED
// records N practice answers to the questions of samplePractice(), chosen
// and marked at random from SEED. Prints "stored N" at the end.
#include "SampleExam.h"
#include "progress/ProgressStore.h"

#include <QCoreApplication>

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
    ProgressStore store(args[1]);
    QObject::connect(&store.notices(), &ProgressNotices::reported, [](const QString& text) {
        std::fprintf(stderr, "notice: %s\n", text.toUtf8().constData());
    });
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        if (i == count - 1 && stopAt >= 0) {
            store.setWriteStepHook([stopAt](ProgressStore::WriteStep step) {
                if (static_cast<int>(step) != stopAt)
                    return;
                std::printf("at %d\n", stopAt);
                std::fflush(stdout);
                for (;;)
                    pause();
            });
        }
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
