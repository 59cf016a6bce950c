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
