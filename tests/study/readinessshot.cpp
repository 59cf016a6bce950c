// Draws "Ετοιμότητα" on a copy of the demo bank with a generated store of 300
// exams, one PNG per tab, for the README:
//   readinessshot DEMO_IMAGES OUTPUT_FOLDER
// Not a test; run it offscreen.
#include "progress/ProgressStore.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "testutil/GeneratedStore.h"
#include "windows/unReadiness.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

// Returns 2 for wrong arguments, 1 when the store or a picture cannot be written, and 0 when done.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: readinessshot DEMO_IMAGES OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Images"));
    // Without the Subdirectories flag the iterator yields only the files directly in the folder.
    QDirIterator it(QString::fromLocal8Bit(argv[1]), QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile::copy(file, dir.filePath("Images/" + it.fileName()));
    }
    // Must come before connectBank(), which is given no path.
    QDir::setCurrent(dir.path());
    // Declared before the data module, so it is destroyed after it.
    const FirebirdEngine engine;
    Tdm bank;
    bank.connectBank();
    BankCatalogue catalogue(bank);
    const int exams = 300;
    const QString path = dir.filePath("Proodos.db");
    const QString error = generateStore(path, catalogue.questions(), exams, 100);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Exams count from 0, so the last is 299. The window's clock stands one day after its end,
    // which keeps the pictures independent of the day they are drawn.
    const QDateTime now = generatedExam(catalogue.questions(), exams - 1, 100).ended.addDays(1);
    ProgressStore store(path);
    TfrmReadiness window({store, catalogue});
    window.setClock([now] { return now; }, QTimeZone::utc());
    window.load();
    window.show();
    // The history appears only while events are processed, so the pictures wait for it.
    while (!window.historyShown())
        QApplication::processEvents();
    const char* names[] = {"readiness", "readiness-today", "readiness-history"};
    for (int tab = 0; tab < window.sections->count() && tab < 3; ++tab) {
        window.sections->setCurrentIndex(tab);
        // Lets the newly chosen tab lay itself out and paint before it is grabbed.
        QApplication::processEvents();
        if (!window.grab().save(out + "/" + names[tab] + ".png")) {
            std::fprintf(stderr, "cannot write %s\n", names[tab]);
            return 1;
        }
    }
    return 0;
}
