/*
 * Hands out the bank's contents and keeps a search index that follows them.
 */
#include "study/Study.h"

#include "questionbank/BankCatalogue.h"

Study::Study(ProgressStore& store, BankCatalogue& catalogue)
    : m_store(store), m_catalogue(catalogue)
{
}

Study::~Study() = default;

std::shared_ptr<const BankContents> Study::bank()
{
    return m_catalogue.contents();
}

const SearchIndex& Study::searchIndex()
{
    const std::shared_ptr<const BankContents> contents = bank();
    // Contents are compared by pointer. Holding m_indexed keeps the old object alive, so new
    // contents cannot take its address and pass for the ones already indexed.
    if (contents != m_indexed) {
        m_index.clear();
        for (const Question& q : contents->questions())
            m_index.add(q.id, q.text, QStringList(q.answers.begin(), q.answers.end()));
        m_indexed = contents;
    }
    return m_index;
}

