#include "questionbank/DataPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The entry of dir that name denotes. Every spelling of a name must reach the
// same entry, so where several entries differ only in letter case the choice
// depends on the entries alone: one of the kind wanted (a folder to go on
// into, else a file), then the first in code-unit order ("Images" before
// "images", "Rorizevor.Dat" before "rorizevor.Dat").
QString findEntry(const QString& dir, const QString& name, bool wantFolder)
{
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QString best;
    bool bestOfKind = false;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const bool ofKind = QFileInfo(dir + u'/' + entry).isDir() == wantFolder;
        if (best.isNull() || (ofKind && !bestOfKind) || (ofKind == bestOfKind && entry < best)) {
            best = entry;
            bestOfKind = ofKind;
        }
    }
    return best;
}

} // namespace

QString resolvePathCaseInsensitive(const QString& base, QStringView tail)
{
    QString path = base;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    // A trailing separator in the tail names a folder; keep it for callers that append.
    const bool folderTail = !tail.isEmpty() && (tail.back() == u'\\' || tail.back() == u'/');
    bool resolving = true;
    const auto names =
        tail.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names[i].toString();
        QString actual;
        if (resolving) {
            actual = findEntry(path, name, folderTail || i + 1 < names.size());
            if (actual.isEmpty())
                resolving = false;
        }
        if (!path.endsWith(u'/'))
            path += u'/';
        path += actual.isEmpty() ? name : actual;
    }
    if (folderTail)
        path += u'/';
    return path;
}

QString dataPath(QStringView tail)
{
    return resolvePathCaseInsensitive(QDir::currentPath(), tail);
}
