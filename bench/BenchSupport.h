#pragma once

#include <memory>

class QTemporaryDir;
class Tdm;

// A private copy of the demo working folder (the bank and its pictures), made
// the current directory, so that result files written by a run stay in it.
std::unique_ptr<QTemporaryDir> enterDemoCopy();
