#include "questionbank/DataPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString findEntry(const QString& dir, const QString& name)
{
    if (QFileInfo::exists(dir + u'/' + name))
        return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

} // namespace

QString resolvePathCaseInsensitive(const QString& base, QStringView tail)
{
    QString path = base;
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    bool resolving = true;
    const auto names =
        tail.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    for (QStringView nameView : names) {
        const QString name = nameView.toString();
        QString actual;
        if (resolving) {
            actual = findEntry(path, name);
            if (actual.isEmpty())
                resolving = false;
        }
        if (!path.endsWith(u'/'))
            path += u'/';
        path += actual.isEmpty() ? name : actual;
    }
    // A trailing separator in the tail names a folder; keep it for callers that append.
    if (!tail.isEmpty() && (tail.back() == u'\\' || tail.back() == u'/'))
        path += u'/';
    return path;
}

QString dataPath(QStringView tail)
{
    return resolvePathCaseInsensitive(QDir::currentPath(), tail);
}
