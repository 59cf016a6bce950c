#pragma once

#include "study/SearchText.h"

#include <memory>

class BankCatalogue;
class BankContents;
class ProgressStore;

// What the study windows share, made once by the application and handed to
// each of them: the progress store, the bank's catalogue (owned by the data
// module) and the search index, built from the catalogue once. Opening one
// study window after another reads nothing from the bank again.
class Study
{
public:
    Study(ProgressStore& store, BankCatalogue& catalogue);
    ~Study();
    Study(const Study&) = delete;
    Study& operator=(const Study&) = delete;

    ProgressStore& store() { return m_store; }
    BankCatalogue& catalogue() { return m_catalogue; }

    // The whole bank. Throws AppError when it cannot be read.
    std::shared_ptr<const BankContents> bank();

    // The search over the bank's questions, built at first need, and again
    // when the bank has been read anew. Throws AppError as bank().
    const SearchIndex& searchIndex();

private:
    ProgressStore& m_store;
    BankCatalogue& m_catalogue;
    // The contents the index was built from.
    std::shared_ptr<const BankContents> m_indexed;
    SearchIndex m_index;
};
