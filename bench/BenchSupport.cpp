#include "BenchSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

std::unique_ptr<QTemporaryDir> enterDemoCopy()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QString images = dir->filePath(QStringLiteral("Images"));
    QDir().mkpath(images);
    QDirIterator it(QStringLiteral(AITHERODROMOS_DEMO_DIR "/Images"), QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile::copy(file, images + u'/' + it.fileName());
    }
    if (!QFile::exists(images + QStringLiteral("/RT.FDB"))) {
        std::fprintf(stderr, "demo bank missing under %s\n", AITHERODROMOS_DEMO_DIR);
        std::exit(2);
    }
    QDir::setCurrent(dir->path());
    return dir;
}

QByteArray largeResultSheet(qsizetype bytes)
{
    QByteArray out = "|ΚΕΦΑΛΑΙΟ|ΕΡΩΤΗΣΗ|ΑΠΑΝΤΗΣΗ|ΣΩΣΤΟ|ΑΠΟΤΕΛΕΣΜΑ\r\n";
    out.reserve(bytes + 256);
    for (int row = 1; out.size() < bytes; ++row) {
        out += QByteArray::number(row);
        out += "|\"Α` Τεχνικά | Θέματα\"|";
        out += QByteArray::number(row % 839 + 1);
        out += "|\"απάντηση με \"\"εισαγωγικά\"\"\r\nκαι δεύτερη γραμμή\"|";
        out += QByteArray::number(row % 4 + 1);
        out += row % 3 == 0 ? "|ΛΑΘΟΣ\r\n" : "|ΣΩΣΤΟ\r\n";
    }
    return out;
}
