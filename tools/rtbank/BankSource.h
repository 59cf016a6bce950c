#pragma once

#include "rtbank/BankRows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The text form of a bank (*.rtq files), described in docs/bank-format.md.

struct SourceLocation
{
    QString file;
    int line = 0;
};

struct SourceMessage
{
    SourceLocation at;
    QString text;
};

struct ParsedSource
{
    BankRows rows;
    QList<SourceLocation> questionLocations; // parallel to rows.questions
    QList<SourceMessage> errors;
    QStringList files; // in the order read
};

// "file:line: text", in the order the files were read and by line.
QStringList sortedMessages(QList<SourceMessage> messages, const QStringList& files);

// Parses the text of one source file and appends its questions to into.
// Sequence numbers (AA) continue from the rows already there.
void parseSourceText(const QString& fileName, const QByteArray& data, ParsedSource& into);

// A source file, or a folder whose *.rtq files are read in name order.
// Throws AppError when nothing can be read.
ParsedSource readSource(const QString& source);

// The source text of one question, its answers (numbered 1 up to the
// highest present; a missing number is written as an empty answer) and its
// explanation, when it has one. Notes about what the text form cannot hold
// go to warnings.
QString questionSourceText(const QuestionRow& question, const QList<const AnswerRow*>& answers,
                           const QString& explanation, QStringList& warnings);
