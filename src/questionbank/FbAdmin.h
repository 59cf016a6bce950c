#pragma once

#include <QString>

// Administrative calls to the embedded Firebird engine through its C API, for
// the bank tool: the Qt driver can neither create a database nor change its
// access mode. Failures are thrown as AppError with the engine's messages.
namespace FbAdmin {

// Creates an empty database file at path (which must not exist yet), owned by
// SYSDBA, with UTF8 as its default character set.
void createDatabase(const QString& path);

// Switches the database at path to read-only mode. No other attachment may
// hold it open.
void setReadOnly(const QString& path);

} // namespace FbAdmin
