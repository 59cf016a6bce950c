#include "questionbank/FirebirdEnv.h"
#include "rtbank/RtbankCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Before any thread exists, so that the engine's threads never see these
    // signals; one thread of this program's own waits for them.
    blockTerminationSignals();
    endOnTerminationSignals();
    QCoreApplication app(argc, argv);
    const FirebirdEngine engine;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = runRtbank(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return status;
}
