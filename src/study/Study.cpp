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
    if (contents != m_indexed) {
        m_index.clear();
        for (const BankQuestion& q : contents->questions())
            m_index.add(q.erotisiAA, q.erotisi,
                        QStringList(q.apantiseis.begin(), q.apantiseis.end()));
        m_indexed = contents;
    }
    return m_index;
}

