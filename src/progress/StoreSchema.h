#pragma once

#include <QSqlDatabase>
#include <QSqlError>

// The store's tables and indexes, and the migrations that bring an older
// store to the format this program writes (docs/progress-format.md). The
// report reader only reads what they make.
namespace storeschema {

enum class MigrationEnd
{
    Done,
    Failed, // error says why; rolled back
    Newer,  // another copy has taken it past this format meanwhile
};

// Brings the store on db to ProgressStore::kFormatVersion in one transaction.
MigrationEnd migrate(const QSqlDatabase& db, QSqlError* error);

// The indexes the reading of the figures relies on: part of a new store and
// created on opening when missing.
void addIndexes(const QSqlDatabase& db);

} // namespace storeschema
