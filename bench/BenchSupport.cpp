/*
 * Fills a fresh temporary folder with copies of the demo bank and its pictures, makes it the
 * working directory, and ends the process with status 2 if no bank arrived.
 */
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
    // The folder is deleted when this pointer is destroyed.
    return dir;
}
