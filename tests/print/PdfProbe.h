#pragma once

// Reads a PDF back with poppler's command line tools (poppler-utils).

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace pdf {

// The tool's standard output, or a text starting "FAILED" with its error.
inline QString run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("FAILED %1: %2")
            .arg(tool, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pageCount(const QString& file)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    const auto m = pages.match(run(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of each page (1-based in the tools, 0-based here), laid out.
inline QStringList pageTexts(const QString& file)
{
    QString all =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    QStringList pages = all.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Rows of pdffonts after its two heading lines: name, type, encoding, emb, sub, uni, object id.
inline QStringList fontRows(const QString& file)
{
    QStringList rows = run(QStringLiteral("pdffonts"), {file}).split(u'\n', Qt::SkipEmptyParts);
    return rows.mid(2);
}

// The page number (1-based) of each image drawn, from pdfimages -list.
inline QList<int> imagePages(const QString& file)
{
    QList<int> pages;
    const QStringList rows = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                 .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& row : rows.mid(2)) {
        const QStringList cells = row.simplified().split(u' ');
        if (cells.size() > 2 && cells[2] == u"image")
            pages << cells[0].toInt();
    }
    return pages;
}

} // namespace pdf
