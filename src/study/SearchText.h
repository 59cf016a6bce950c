#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Text as the search compares it: accents (tonos, dialytika and any other
// combining mark) removed, letter case folded, final sigma taken as sigma,
// so that "κεραια" finds "Κεραία" and "ΣΥΣΤΗΜΑΣ" finds "συστήματος".
QString searchFolded(const QString& text);

// The questions to search, each with its text and answers folded once, so
// that a keystroke costs one pass of substring matches.
class SearchIndex
{
public:
    struct Entry
    {
        int id = 0;
        QString folded; // the question's text and answers, folded, one line each
    };

    void add(int id, const QString& text, const QStringList& answers);
    void clear() { m_entries.clear(); }
    int size() const { return static_cast<int>(m_entries.size()); }

    // Ids of the questions that the query finds, in the index's order: a
    // query of digits alone finds the question with that id first; every
    // word of the query must occur in the question or one of its answers.
    // An empty query finds nothing.
    QList<int> find(const QString& query) const;

private:
    std::vector<Entry> m_entries;
};
