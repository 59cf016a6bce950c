#include "questionbank/FirebirdEnv.h"
#include "rtbank/RtbankCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    prepareFirebirdEnvironment();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = runRtbank(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    shutdownFirebirdEngine();
    return status;
}
