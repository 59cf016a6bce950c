#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// Prepares the process for the embedded Firebird engine. Safe to call often;
// it acts once. Call it before the application object where possible, and
// always before the first attachment.
//  - LC_CTYPE: the engine converts file names through the C locale's character
//    set, and X11 window names go through it too; with no locale set (or "C") a
//    path or caption with Greek letters is garbled. A UTF-8 character type is
//    put into the environment as well, so that the application object, which
//    reads the locale from the environment, keeps it.
//  - A private working folder (mode 0700, unpredictable name) that holds this
//    process's copies of banks and, unless FIREBIRD_LOCK names one already, the
//    engine's lock folder: the engine keeps state for every process of a lock
//    folder, and one stuck or killed process must not stall the others.
//    Folders of processes of this user that have ended are removed.
void prepareFirebirdEnvironment();

// Sets a UTF-8 LC_CTYPE when the current one is not UTF-8 (the application
// object resets the locale from the environment).
void ensureUtf8CharacterType();

// The lock folder the engine uses (after prepareFirebirdEnvironment()).
QString firebirdLockDir();

// This process's private folder (after prepareFirebirdEnvironment()); empty if
// it could not be made.
QString processWorkDir();

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread. Called first thing
// in main, before any thread exists, every thread inherits the mask, so the
// engine's threads and its own signal handlers never see these signals (a
// signal that reaches the engine leaves its later detach looping forever).
// They are then read from terminationSignalFd().
void blockTerminationSignals();

// A non-blocking descriptor that becomes readable when one of the blocked
// termination signals is pending; -1 when they are not blocked.
int terminationSignalFd();
// Consumes one pending termination signal from the descriptor; returns its
// number, or 0 when none was pending.
int readTerminationSignal(int fd);

// For a program without an event loop (the bank tool, the tests): a thread
// that waits for a blocked termination signal, removes the private folder and
// ends the process by that signal's default action. The engine's own handlers
// never see the signal.
void endOnTerminationSignals();

// Shuts the engine down in an orderly way (all attachments closed, its
// threads stopped) and removes the private folder. Must run before the
// process ends: left to the engine's own exit handler, the shutdown unloads
// plugins while engine threads still run. Safe to call more than once.
void shutdownFirebirdEngine();

// Removes the private folder at once, for a process that ends without
// shutting the engine down.
void removeProcessWorkDir();

// The file the engine attaches to for a database file: the engine lets one
// process at a time hold a file open, so each process attaches to a copy in
// its private folder; two copies of the program can then run from one folder,
// and a bank in a file the user cannot write opens too. The copy goes with
// this object. Without a private folder, or for a file that cannot be read,
// it is the file itself.
class PrivateDatabaseCopy
{
public:
    explicit PrivateDatabaseCopy(const QString& file);
    ~PrivateDatabaseCopy();
    PrivateDatabaseCopy(const PrivateDatabaseCopy&) = delete;
    PrivateDatabaseCopy& operator=(const PrivateDatabaseCopy&) = delete;

    const QString& path() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// The engine's lifetime: made once in each program's main and in the test
// harness, before any attachment. It prepares the process for the engine and
// shuts the engine down when it goes. A process that ends without returning
// from main shuts it down through shutdownFirebirdEngine() itself (Abort), or
// through the exit handler of shutDownOnExit() (a lost display connection,
// on which the X11 platform calls exit()).
class FirebirdEngine
{
public:
    FirebirdEngine();
    ~FirebirdEngine();

    // Shuts the engine down when the process calls exit() without returning
    // from main. Exit handlers run last registered first, and the engine
    // registers its own when it first attaches: call this after the first
    // attachment, so that the engine is down before its own handler unloads
    // its plugins.
    static void shutDownOnExit();
    FirebirdEngine(const FirebirdEngine&) = delete;
    FirebirdEngine& operator=(const FirebirdEngine&) = delete;
};
