#pragma once

#include "rtbank/BankRows.h"

#include <QString>
#include <QStringList>

#include <optional>

// The first character of a bank's texts that windows-1253 lacks.
struct OutsideWindows1253
{
    QString where; // "το κείμενο της ερώτησης 5", "η απάντηση 2 της ερώτησης 5", ...
    char32_t character = 0;
};
std::optional<OutsideWindows1253> firstOutsideWindows1253(const BankRows& rows);

// Creates the bank outPath from rows: a new Firebird database with the two
// tables, filled with parameterised inserts and then made read-only. It is
// built under a temporary name beside outPath and renamed at the end, so a
// failure leaves no partial bank. An existing outPath is kept unless replace.
// The text columns are WIN1253 (8192 and 800 characters) when every text is
// in windows-1253, otherwise UTF8 (8191 and 800); in that case the result
// names the first text that is not. Throws AppError.
std::optional<OutsideWindows1253> buildBankFile(const BankRows& rows, const QString& outPath,
                                                bool replace);

// Every row of both tables of the bank at path, read the way the program
// reads them (any letter case of the table names, text or BLOB columns).
// Throws AppError.
BankRows readBankFile(const QString& path);

struct ExportResult
{
    int questions = 0;
    QStringList files;
    QStringList warnings;
};

// Writes rows in the text form into dir, one file per chapter. dir may not
// hold .rtq files already, so that no earlier source is overwritten or mixed
// in. Throws AppError.
ExportResult exportBank(const BankRows& rows, const QString& dir);
