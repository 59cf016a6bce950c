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
// Of the question and answer tables (texts and picture names).
std::optional<OutsideWindows1253> firstOutsideWindows1253(const BankRows& rows);
// Of the explanations, which have a column form of their own.
std::optional<OutsideWindows1253>
firstOutsideWindows1253(const QList<ExplanationRow>& explanations);

// The texts that made a build choose UTF8 columns instead of WIN1253.
struct BuildResult
{
    std::optional<OutsideWindows1253> texts;        // question and answer tables
    std::optional<OutsideWindows1253> explanations; // explanation table
};

// Creates the bank outPath from rows: a new Firebird database with the two
// tables, and the explanation table when rows has explanations, filled with
// parameterised inserts and then made read-only. It is built under a
// temporary name beside outPath and renamed at the end, so a failure leaves
// no partial bank. An existing outPath is kept unless replace. The text
// columns of the question and answer tables are WIN1253 (8192 and 800
// characters) when every text and picture name is in windows-1253, otherwise
// UTF8 (8191 and 800); the explanation column is chosen the same way from the
// explanations alone. The result names the first text behind each UTF8
// choice. Throws AppError.
BuildResult buildBankFile(const BankRows& rows, const QString& outPath, bool replace);

// Every row of the tables of the bank at path, read the way the program reads
// them (any letter case of the table names, text or BLOB columns); no
// explanations when the bank has no table of them. Throws AppError.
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
