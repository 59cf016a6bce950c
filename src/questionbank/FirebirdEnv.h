#pragma once

#include <QString>

// Prepares the process for the embedded Firebird engine. Safe to call often;
// it acts once, before the first attachment.
//  - FIREBIRD_LOCK: the engine's default lock folder /tmp/firebird belongs to
//    whichever OS user attached first and refuses everyone else, so each user
//    gets a folder of their own unless the environment chose one.
//  - LC_CTYPE: the engine converts file names through the C locale's character
//    set; with no locale set (or "C") a path with Greek letters fails.
void prepareFirebirdEnvironment();

// The lock folder the engine will use (after prepareFirebirdEnvironment()).
QString firebirdLockDir();

// The engine takes SIGINT and SIGTERM for itself when it starts and then
// neither ends the process nor lets it go on working. After each attachment
// the signals are handed back: to the descriptor given to
// setTerminationNotifier() (one byte is written to it), or to the default
// action when there is none.
void reclaimTerminationSignals();

// The descriptor that a termination signal writes one byte to; -1 for none.
void setTerminationNotifier(int fd);
