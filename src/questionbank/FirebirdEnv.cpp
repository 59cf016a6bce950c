#include "questionbank/FirebirdEnv.h"

#include <QDir>

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

namespace {

bool codesetIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

} // namespace

void prepareFirebirdEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString dir =
            QDir::tempPath() + QStringLiteral("/aitherodromos-firebird-%1").arg(getuid());
        QDir().mkpath(dir);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
    }

    if (!codesetIsUtf8()) {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (std::setlocale(LC_CTYPE, name) && codesetIsUtf8())
                break;
        }
    }
}

QString firebirdLockDir()
{
    return QFile::decodeName(qgetenv("FIREBIRD_LOCK"));
}
