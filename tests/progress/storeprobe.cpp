// Records exams into a progress store from a process of its own, for tests of
// other processes and of a process killed inside the write transaction.
//   storeprobe STORE N [--first SERIAL] [--stop-at STEP]
// records N exams of 20 questions; with --stop-at, the last one stops at that
// step of its transaction (0 to 3, ProgressStore::WriteStep), prints
// "at STEP" and waits there to be killed. Prints "stored N" at the end.
#include "SampleExam.h"
#include "progress/ProgressStore.h"

#include <QCoreApplication>

#include <cstdio>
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
        ProgressStore::Outcome outcome = store.record(sampleExam(20, first + i));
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
