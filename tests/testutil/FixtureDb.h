#pragma once

#include <QString>
#include <QStringList>

// Builds small Firebird database files for tests with isql-fb, from SQL text.
namespace FixtureDb {

// The two tables of a question bank, with the column names, types and order
// the program reads; text columns in UTF8.
QString schemaSql();

// One INSERT per row, for compact fixtures.
QString questionRow(int aa, int kefalaio, int erotisiAA, const QString& erotisi,
                    const QString& eikona, int entry, int kat1, int entryA, int kat1A);
QString answerRow(int aa, int erotisiAA, int apantisiAA, const QString& apantisi, int sosto);

// Creates path (a new file) and runs sql in it; fails the test on error.
// Returns an empty string on success, otherwise isql's output.
QString build(const QString& path, const QString& sql);

// Puts the database in read-only mode.
QString setReadOnly(const QString& path);

// Text of a file under tests/data.
QString dataFile(const QString& name);

} // namespace FixtureDb

// The standard fixture: a working folder with Images/RT.FDB built from sql.
// Returns an error text, empty on success.
QString makeBankFolder(const QString& folder, const QString& sql);

// The private working folders of the process pid under the temporary folder.
QStringList privateFoldersOf(qint64 pid);
