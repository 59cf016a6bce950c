#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryDir;
class Tdm;

// A private copy of the demo working folder (the bank and its pictures), made
// the current directory, so that result files written by a run stay in it.
std::unique_ptr<QTemporaryDir> enterDemoCopy();

// A result sheet file of about bytes bytes: rows of the exam's shape with
// quoted fields that hold "|", doubled quotes and line breaks.
QByteArray largeResultSheet(qsizetype bytes);
