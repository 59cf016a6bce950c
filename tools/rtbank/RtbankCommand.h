#pragma once

#include <QStringList>
#include <QTextStream>

// Exit statuses of the bank tool.
enum RtbankStatus
{
    RtbankOk = 0,
    RtbankFailed = 1,
    RtbankUsage = 2
};

// Runs the bank tool with its command-line arguments (without the program
// name); reports go to out, errors to err.
int runRtbank(const QStringList& arguments, QTextStream& out, QTextStream& err);
