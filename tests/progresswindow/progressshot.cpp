// Draws "Η πρόοδός μου" on a generated store of 60 exams, one PNG per tab,
// for the README: progressshot OUTPUT_FOLDER. Not a test; run it offscreen.
#include "progress/ProgressStore.h"
#include "testutil/GeneratedStore.h"
#include "windows/unProgress.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: progressshot OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Declared before the store and the window, so it is destroyed after them: the folder with
    // Proodos.db is removed only once both are gone.
    QTemporaryDir dir;
    const QString path = dir.filePath("Proodos.db");
    // The same bank feeds the generator and the window, so the exams in the store refer to
    // questions the window also has.
    const auto bank = generatedBank(400);
    const QString error = generateStore(path, bank, 60, 100);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    ProgressStore store(path);
    TfrmProgress window;
    window.load(store, bank);
    window.show();
    window.mistakesTable->selectRow(0);
    const char* names[] = {"progress-exams", "progress-chapters", "progress-mistakes",
                           "progress-pace", "progress-bank"};
    // The bound of 5 is the length of names: with fewer tabs the loop ends early, and a sixth tab
    // would get no picture rather than read past the array.
    for (int tab = 0; tab < window.sections->count() && tab < 5; ++tab) {
        window.sections->setCurrentIndex(tab);
        // Lets the events queued by the tab change be handled before the window is grabbed.
        QApplication::processEvents();
        if (!window.grab().save(out + "/" + names[tab] + ".png")) {
            std::fprintf(stderr, "cannot write %s\n", names[tab]);
            return 1;
        }
    }
    return 0;
}
