/*
 * Folds both the questions and the query with one function, so that a search is a plain substring
 * test of each query word against the stored entries.
 */
#include "study/SearchText.h"

#include <QRegularExpression>

QString searchFolded(const QString& text)
{
    // Decomposition splits an accented letter into its base and its marks (ά into α and U+0301),
    // which lets the loop drop the marks alone.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    out = out.toCaseFolded();
    out.replace(QChar(0x03C2), QChar(0x03C3)); // ς -> σ
    return out;
}

void SearchIndex::add(int id, const QString& text, const QStringList& answers)
{
    // The line breaks keep a word from matching across the end of one answer and the start of the
    // next, as query words contain no blanks.
    m_entries.push_back({id, searchFolded(text + u'\n' + answers.join(u'\n'))});
}

QList<int> SearchIndex::find(const QString& query) const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = searchFolded(query).split(blanks, Qt::SkipEmptyParts);
    QList<int> found;
    if (words.isEmpty())
        return found;
    bool isNumber = false;
    // A number too large for int fails here and is searched as text.
    const int id = words.size() == 1 ? words.front().toInt(&isNumber) : 0;
    if (isNumber) {
        for (const Entry& e : m_entries) {
            if (e.id == id) {
                found << id;
                break;
            }
        }
    }
    for (const Entry& e : m_entries) {
        if (isNumber && e.id == id)
            continue;
        const bool all = std::all_of(words.cbegin(), words.cend(),
                                     [&](const QString& w) { return e.folded.contains(w); });
        if (all)
            found << e.id;
    }
    return found;
}
