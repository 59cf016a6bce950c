// A minimal client of the question bank for tests that need other processes:
// connects from the current directory like the program, prints what it read.
// With --hold it stays connected until a line arrives on standard input.
#include "questionbank/AppError.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    blockTerminationSignals();
    endOnTerminationSignals();
    QCoreApplication app(argc, argv);
    const FirebirdEngine engine;
    const bool hold = app.arguments().contains(QStringLiteral("--hold"));
    try {
        Tdm dm;
        dm.connectBank();
        dm.sqlErotiseis.setCurrentRow(0);
        std::printf("connected %d %s\n", dm.sqlErotiseis.recordCount(),
                    dm.sqlErotiseis.fieldAsString(QStringLiteral("EROTISI")).toUtf8().constData());
        std::fflush(stdout);
        if (hold) {
            std::printf("ready\n");
            std::fflush(stdout);
            std::string line;
            std::getline(std::cin, line);
            const int id = dm.sqlErotiseis.fieldAsInteger(QStringLiteral("EROTISIAA"));
            std::printf("%s\n", dm.findErotisi(id) && dm.findApantisi(id, 1) ? "done" : "lost");
        }
        dm.disconnectBank();
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
