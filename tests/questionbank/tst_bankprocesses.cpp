/*
 * Runs the bankprobe program as separate processes on small banks and judges it by its output, its
 * exit code and the folders it keeps. startProbe sets the working folder and environment, and
 * expectSuccess waits for a normal end. With --hold the probe reports "ready" and waits until a
 * newline arrives on its input, which lets a case look at running processes or keep two attached
 * at once. Output is consumed as it is read, so cases that need all of it collect the pieces.
 */
#include "testutil/FixtureDb.h"
#include "testutil/TestConfig.h"
#include "testutil/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Conditions of real use that involve other processes, users and locales.
class TestBankProcesses : public QObject
{
    Q_OBJECT

private:
    const QString m_probe = QStringLiteral(TEST_BINARY_DIR "/questionbank/bankprobe");
    // Stored as the question's text and expected again in the probe's output, so a lossy
    // conversion anywhere between the two shows up.
    const QString m_greekText = QStringLiteral("Ποια είναι η συχνότητα;");

    // One question with two answers; the 5 repeated in the three calls ties the answers to the
    // question.
    QString bankSql() const
    {
        return FixtureDb::schemaSql() +
               FixtureDb::questionRow(1, 1, 5, m_greekText, "0", 1, 1, 1, 1) +
               FixtureDb::answerRow(1, 5, 1, "Δέκα", -1) +
               FixtureDb::answerRow(2, 5, 2, "Είκοσι", 0);
    }

    // The environment a user's session would give, without this test's own
    // engine settings.
    static QProcessEnvironment cleanEnvironment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // FIREBIRD_LOCK names the engine's lock folder. A probe that inherited it would be handed
        // this test's folder, and the cases about private folders would not see the probe's own
        // choice.
        env.remove("FIREBIRD_LOCK");
        return env;
    }

    // A failed QVERIFY in a helper such as this marks the test as failed but returns from the
    // helper alone; the calling case runs on.
    void startProbe(QProcess& process, const QString& folder, const QProcessEnvironment& env,
                    const QStringList& prefix = {}, const QStringList& args = {})
    {
        process.setWorkingDirectory(folder);
        process.setProcessEnvironment(env);
        if (prefix.isEmpty()) {
            process.start(m_probe, args);
        } else {
            // The prefix's first word becomes the program and the probe one of its arguments: with
            // asNobody() this runs "setpriv --reuid=65534 ... -- bankprobe" followed by args.
            process.start(prefix.first(), prefix.mid(1) + QStringList{m_probe} + args);
        }
        QVERIFY(process.waitForStarted(30000));
    }

    void expectSuccess(QProcess& process)
    {
        QVERIFY(process.waitForFinished(60000));
        // Read before the check so that a failure can show what the probe said. Standard output is
        // left for the caller.
        const QByteArray err = process.readAllStandardError();
        // The exit code has a meaning only after a normal exit, so a crash is ruled out first.
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 err.constData());
    }

    // Changing user and group needs root, so callers look at geteuid() first. Without
    // --clear-groups the process would keep the supplementary groups of the starting user.
    static QStringList asNobody()
    {
        return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }

    // Sets exactly the given permissions, so it can take rights away as well as grant them.
    static void openUp(const QString& path, QFileDevice::Permissions perms)
    {
        QFile::setPermissions(path, perms);
    }

    static qint64 endedProcessId()
    {
        QProcess ended;
        ended.start("true", {});
        ended.waitForStarted();
        // Has to be read before waitForFinished(), because QProcess reports 0 once no process is
        // running. The wait afterwards also collects the child, so the id no longer belongs to a
        // live process.
        const qint64 pid = ended.processId();
        ended.waitForFinished();
        return pid;
    }

    void holdProbe(QProcess& probe, const QString& folder)
    {
        startProbe(probe, folder, cleanEnvironment(), {}, {"--hold"});
        QByteArray out;
        // "ready" may arrive in pieces and each read empties the buffer, so the pieces are added
        // up. A probe that has ended stops the wait at once instead of using up the 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT((out += probe.readAllStandardOutput()).contains("ready") ||
                                     probe.state() == QProcess::NotRunning,
                                 30000);
        QVERIFY2(out.contains("ready"), probe.readAllStandardError().constData());
    }

private slots:
    // Each process keeps its bank copy and the engine's lock folder in a
    // folder of its own that no other user can enter or predict, so that no
    // process can stall another through the engine's shared state.
    void eachProcessHasAPrivateFolder()
    {
        QTemporaryDir work;
        const QString error = makeBankFolder(work.path(), bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QProcess first;
        QProcess second;
        holdProbe(first, work.path());
        holdProbe(second, work.path());

        QStringList folders;
        for (QProcess* probe : {&first, &second}) {
            // Looked up while both probes are held, since the folders are gone after a normal
            // exit.
            const QStringList mine = privateFoldersOf(probe->processId());
            QCOMPARE(mine.size(), 1);
            const QFileInfo folder(mine.first());
            const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                QFileDevice::WriteOther | QFileDevice::ExeOther;
            // No group or other bit may be set: mode 0700 passes, while 0750 would leave ReadGroup
            // and ExeGroup in the result.
            QCOMPARE(folder.permissions() & others, QFileDevice::Permissions());
            QVERIFY(!QDir(folder.filePath() + "/lock").isEmpty()); // the engine works there
            QCOMPARE(QDir(folder.filePath()).entryList({"bank-*"}, QDir::Dirs).size(), 1);
            folders << folder.filePath();
        }
        QVERIFY(folders[0] != folders[1]);

        for (QProcess* probe : {&first, &second}) {
            // The newline ends the hold. The first probe finishes while the second is still
            // attached, so its tidying up happens beside a running process.
            probe->write("\n");
            expectSuccess(*probe);
        }
        for (const QString& folder : folders)
            QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    }

    // Folders of processes that were killed are removed at the next start;
    // those of running processes, and other users' files, stay.
    void staleFoldersAreRemovedAtTheNextStart()
    {
        QTemporaryDir work;
        const QString error = makeBankFolder(work.path(), bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The process id is part of the folder name. With id 4321 the two stale folders are
        // aitherodromos-4321-test and aitherodromos-bank-4321-test.
        const qint64 deadPid = endedProcessId();
        const QString tmp = QDir::tempPath();
        const QStringList stale = {QString("%1/aitherodromos-%2-test").arg(tmp).arg(deadPid),
                                   QString("%1/aitherodromos-bank-%2-test").arg(tmp).arg(deadPid)};
        // Process 1 exists as long as the system runs, so this folder counts as one of a running
        // process.
        const QString running = tmp + "/aitherodromos-1-test";
        for (const QString& dir : stale + QStringList{running}) {
            // A subfolder and a file make the folders non-empty, so removing them has to be
            // recursive.
            QVERIFY(QDir().mkpath(dir + "/lock"));
            QFile file(dir + "/RT.FDB");
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QProcess probe;
        startProbe(probe, work.path(), cleanEnvironment());
        expectSuccess(probe);
        // The result is kept and the folder removed before any check can return, so that a failure
        // does not leave it in the shared temporary folder.
        const bool runningKept = QFileInfo::exists(running + "/RT.FDB");
        QDir(running).removeRecursively();
        for (const QString& dir : stale)
            QVERIFY2(!QFileInfo::exists(dir), qPrintable(dir));
        QVERIFY(runningKept);
    }

    // The driver's metadata is there but the client library it needs is not
    // (an empty file stands first in the library path): the message names
    // both and asks for the installation to be checked.
    void missingClientLibraryIsNamed()
    {
        QTemporaryDir work;
        const QString error = makeBankFolder(work.path(), bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTemporaryDir libs;
        // Opening for writing creates the file with no content. The loader finds the name but
        // cannot load it as a library.
        QFile broken(libs.filePath("libfbclient.so.2"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.close();
        QProcessEnvironment env = cleanEnvironment();
        env.insert("LD_LIBRARY_PATH", libs.path());
        QProcess probe;
        startProbe(probe, work.path(), env);
        QVERIFY(probe.waitForFinished(60000));
        const QString err = QString::fromUtf8(probe.readAllStandardError());
        // The probe has to end by itself with an error code; a crash or a success would both be
        // wrong here.
        QCOMPARE(probe.exitCode(), 1);
        QVERIFY2(err.contains("libfbclient.so.2") && err.contains("libqsqlibase.so") &&
                     err.contains("Ελέγξτε την εγκατάσταση"),
                 qPrintable(err));
        // This is Qt's own general text, which would tell the user nothing about the library that
        // failed.
        QVERIFY2(!err.contains("Driver not loaded"), qPrintable(err));
    }

    void twoCopiesFromOneFolder()
    {
        QTemporaryDir work;
        const QString error = makeBankFolder(work.path(), bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QProcess first;
        QProcess second;
        startProbe(first, work.path(), cleanEnvironment(), {}, {"--hold"});
        QByteArray firstOut;
        QTRY_VERIFY_WITH_TIMEOUT((firstOut += first.readAllStandardOutput()).contains("ready") ||
                                     first.state() == QProcess::NotRunning,
                                 30000);
        // The wait above also ends when the probe dies, so it must still be running before the
        // second is started beside it.
        QVERIFY2(first.state() == QProcess::Running, first.readAllStandardError().constData());
        startProbe(second, work.path(), cleanEnvironment(), {}, {"--hold"});
        QByteArray secondOut;
        QTRY_VERIFY_WITH_TIMEOUT((secondOut += second.readAllStandardOutput()).contains("ready") ||
                                     second.state() == QProcess::NotRunning,
                                 30000);
        QVERIFY2(secondOut.contains("connected 1"), second.readAllStandardError().constData());

        // Both are attached at the same time and both go on working.
        first.write("\n");
        second.write("\n");
        expectSuccess(first);
        expectSuccess(second);
        // The output read while waiting for "ready" is no longer in the process object, so the
        // rest is joined to it before looking for "done".
        QVERIFY((firstOut + first.readAllStandardOutput()).contains("done"));
        QVERIFY((secondOut + second.readAllStandardOutput()).contains("done"));
    }

    // Greek folder names with no locale set, as in a bare session or CI; the
    // temporary folder is Greek too, so the private copy's path is as well.
    void greekPathsWithoutLocale()
    {
        QTemporaryDir root;
        const QString work = root.path() + "/Ραδιοερασιτέχνες/Εξετάσεις";
        const QString tmp = root.path() + "/Προσωρινά";
        QVERIFY(QDir().mkpath(work));
        QVERIFY(QDir().mkpath(tmp));
        const QString error = makeBankFolder(work, bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QProcessEnvironment env = cleanEnvironment();
        // keys() returns a list of its own, so names can be removed from the environment during
        // the loop.
        for (const QString& name : env.keys()) {
            if (name == "LANG" || name == "LANGUAGE" || name.startsWith("LC_"))
                env.remove(name);
        }
        // QDir::tempPath() follows TMPDIR on Unix, which leads the probe to the Greek temporary
        // folder.
        env.insert("TMPDIR", tmp);
        QProcess probe;
        startProbe(probe, work, env);
        expectSuccess(probe);
        // The whole output is compared, so an extra line would fail as surely as a damaged letter.
        // trimmed() drops the final line break.
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
                 "connected 1 " + m_greekText);
    }

    void secondOperatingSystemUser()
    {
        if (geteuid() != 0)
            QSKIP("needs root to start a process as another user");
        QTemporaryDir work;
        const QString error = makeBankFolder(work.path(), bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // QTemporaryDir creates its folder for the owner alone. Others need the execute right on
        // both folders to reach the file, and the read right to list them.
        openUp(work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                QFileDevice::ExeOther);
        openUp(work.path() + "/Images", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
        openUp(work.path() + "/Images/RT.FDB", QFileDevice::ReadOwner | QFileDevice::ReadOther);

        QProcess first;
        // The first run ends before the second starts, so the case asks whether anything the first
        // user leaves behind stands in the other's way.
        startProbe(first, work.path(), cleanEnvironment());
        expectSuccess(first);
        QProcess second;
        startProbe(second, work.path(), cleanEnvironment(), asNobody());
        expectSuccess(second);
        QVERIFY(second.readAllStandardOutput().startsWith("connected 1"));
    }

    // A bank in a file and folder the user cannot write opens, in read-only
    // mode as shipped and also in read-write mode.
    void bankTheUserCannotWrite_data()
    {
        QTest::addColumn<bool>("readOnlyMode");
        QTest::addRow("read-only database") << true;
        QTest::addRow("read-write database") << false;
    }

    void bankTheUserCannotWrite()
    {
        QFETCH(bool, readOnlyMode);
        QTemporaryDir work;
        const QString bank = work.path() + "/Images/RT.FDB";
        QString error = makeBankFolder(work.path(), bankSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (readOnlyMode) {
            // Done while the file can still be written; the permissions are taken away further
            // down.
            error = FixtureDb::setReadOnly(bank);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadOther;
        const auto listable = readable | QFileDevice::ExeOwner | QFileDevice::ExeOther;
        openUp(bank, readable);
        openUp(work.path() + "/Images", listable);
        openUp(work.path(), listable);

        QProcess probe;
        // Permission bits do not hold root back, so under root the probe runs as another user.
        // Otherwise the owner's own missing write right is enough.
        startProbe(probe, work.path(), cleanEnvironment(),
                   geteuid() == 0 ? asNobody() : QStringList{});
        expectSuccess(probe);
        QVERIFY(probe.readAllStandardOutput().startsWith("connected 1"));
        // Deleting entries needs write permission on the folder that holds them, so both folders
        // get it back for QTemporaryDir to clean up.
        openUp(work.path(), listable | QFileDevice::WriteOwner);
        openUp(work.path() + "/Images", listable | QFileDevice::WriteOwner);
    }
};

AITHERODROMOS_TEST_MAIN(TestBankProcesses)
#include "tst_bankprocesses.moc"
