#include "testutil/FixtureDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

// The real executable, started and ended from outside as a desktop session
// would: signals, a lost display connection, the captions the window system
// receives.
class TestProcess : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_bankFolder;
    QTemporaryDir m_emptyFolder;

    // The program has attached to its private copy of the bank.
    static bool attached(qint64 pid)
    {
        for (const QString& folder : privateFoldersOf(pid)) {
            for (const QString& bank : QDir(folder).entryList({"bank-*"}, QDir::Dirs)) {
                if (QFileInfo::exists(folder + "/" + bank + "/RT.FDB"))
                    return true;
            }
        }
        return false;
    }

    std::unique_ptr<QProcess> start(const QString& folder, const QProcessEnvironment& env)
    {
        auto program = std::make_unique<QProcess>();
        program->setWorkingDirectory(folder);
        program->setProcessEnvironment(env);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(AITHERODROMOS_BINARY, {});
        program->waitForStarted();
        return program;
    }

    static QProcessEnvironment offscreen()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("FIREBIRD_LOCK");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }

    // Ends within 5 s of the signal, as a session's logout expects.
    static void expectEndsAfter(QProcess& program, int signal, qint64 pid)
    {
        ::kill(pid_t(pid), signal);
        QVERIFY2(program.waitForFinished(5000), "still running 5 s after the signal");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(privateFoldersOf(pid).isEmpty(), qPrintable(privateFoldersOf(pid).join(' ')));
    }

    struct Display
    {
        QProcess server;
        QString name;
    };

    // An X server of the test's own on a free display number.
    static std::unique_ptr<Display> startXServer()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            return nullptr;
        for (int number = 140; number < 200; ++number) {
            if (QFileInfo::exists(QString("/tmp/.X%1-lock").arg(number)) ||
                QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(number)))
                continue;
            auto display = std::make_unique<Display>();
            display->name = QString(":%1").arg(number);
            display->server.start(
                xvfb, {display->name, "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
            display->server.waitForStarted();
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 10000 && display->server.state() == QProcess::Running &&
                   !QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(number)))
                QThread::msleep(20);
            if (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(number)))
                return display;
            display->server.kill();
            display->server.waitForFinished();
        }
        return nullptr;
    }

    static QString xprop(const QString& display, const QString& window, const QString& property)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("LC_ALL", "C.UTF-8");
        tool.setProcessEnvironment(env);
        tool.start("xprop", {"-id", window, property});
        tool.waitForFinished(10000);
        const QString line = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
        const int quote = line.indexOf(u'"');
        return quote < 0 ? line : line.mid(quote + 1).chopped(1);
    }

    // Top-level windows of the program that are mapped, by their X11 id.
    static QStringList visibleWindows(const QString& display)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        tool.setProcessEnvironment(env);
        tool.start("xdotool", {"search", "--onlyvisible", "--class", "aitherodromos"});
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        const QString error = makeBankFolder(
            m_bankFolder.path(), FixtureDb::schemaSql() +
                                     FixtureDb::questionRow(1, 1, 1, "Ερώτηση", "0", 1, 1, 1, 1) +
                                     FixtureDb::answerRow(1, 1, 1, "Απάντηση", -1));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void signals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("reportOpen");
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            const char* name = signal == SIGTERM  ? "SIGTERM"
                               : signal == SIGINT ? "SIGINT"
                                                  : "SIGHUP";
            QTest::addRow("%s, main window", name) << signal << false;
            QTest::addRow("%s, error report open", name) << signal << true;
        }
    }

    // With the bank attached, or with the modal error report of a missing
    // bank open: exit code 0, private copy and lock folder gone.
    void signalEndsTheProgramCleanly_data() { signals_data(); }
    void signalEndsTheProgramCleanly()
    {
        QFETCH(int, signal);
        QFETCH(bool, reportOpen);
        auto program = start(reportOpen ? m_emptyFolder.path() : m_bankFolder.path(), offscreen());
        const qint64 pid = program->processId();
        if (reportOpen) {
            // The failed connect has made the private folder; give the
            // report a moment to open.
            QTRY_VERIFY_WITH_TIMEOUT(!privateFoldersOf(pid).isEmpty(), 30000);
            QThread::msleep(300);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(attached(pid), 30000);
        }
        expectEndsAfter(*program, signal, pid);
    }

    // A signal at any moment of start-up: before the engine has started,
    // while it attaches, as the window appears. Never a crash or a hang.
    void signalDuringStartUp_data()
    {
        QTest::addColumn<int>("delayMs");
        for (int delay : {0, 10, 30, 60, 100, 150, 250, 400})
            QTest::addRow("%d ms", delay) << delay;
    }
    void signalDuringStartUp()
    {
        QFETCH(int, delayMs);
        auto program = start(m_bankFolder.path(), offscreen());
        const qint64 pid = program->processId();
        QThread::msleep(ulong(delayMs));
        ::kill(pid_t(pid), SIGTERM);
        QVERIFY2(program->waitForFinished(5000), "still running 5 s after the signal");
        // Before main() has blocked the signal, its default action applies.
        const bool cleanExit =
            program->exitStatus() == QProcess::NormalExit && program->exitCode() == 0;
        const bool endedBySignal =
            program->exitStatus() == QProcess::CrashExit && program->exitCode() == SIGTERM;
        QVERIFY2(
            cleanExit || endedBySignal,
            qPrintable(
                QString("status %1, code %2").arg(program->exitStatus()).arg(program->exitCode())));
        if (cleanExit)
            QVERIFY(privateFoldersOf(pid).isEmpty());
    }

    // Killed outright in its main window (no clean-up at all), then started
    // again in the same folder: it attaches, clears what the killed copy
    // left, and the earlier result sheet is untouched.
    void startsAgainAfterBeingKilled_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addRow("SIGKILL") << SIGKILL;
        QTest::addRow("SIGTERM") << SIGTERM;
    }
    void startsAgainAfterBeingKilled()
    {
        QFETCH(int, signal);
        const QString sheet = m_bankFolder.path() + "/Images/Rorizevor.Dat";
        const QByteArray earlier = "|Κεφάλαιο|Ερώτηση|Απάντηση|Σωστό|Αποτέλεσμα\r\n";
        {
            QFile file(sheet);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        auto killed = start(m_bankFolder.path(), offscreen());
        const qint64 killedPid = killed->processId();
        QTRY_VERIFY_WITH_TIMEOUT(attached(killedPid), 30000);
        ::kill(pid_t(killedPid), signal);
        QVERIFY(killed->waitForFinished(5000));

        auto again = start(m_bankFolder.path(), offscreen());
        const qint64 pid = again->processId();
        QTRY_VERIFY_WITH_TIMEOUT(attached(pid), 30000);
        QVERIFY2(privateFoldersOf(killedPid).isEmpty(),
                 qPrintable(privateFoldersOf(killedPid).join(' ')));
        expectEndsAfter(*again, SIGTERM, pid);
        QFile file(sheet);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
        QVERIFY(file.remove());
    }

    // Another user of the machine starts the program in a folder root has
    // just used: the engine's lock state of root's copy does not stop it.
    void secondUserAfterRoot()
    {
        if (geteuid() != 0)
            QSKIP("needs root to start a process as another user");
        const QString folder = m_bankFolder.path();
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(folder, open));
        QVERIFY(QFile::setPermissions(folder + "/Images", open));
        QVERIFY(QFile::setPermissions(folder + "/Images/RT.FDB",
                                      QFileDevice::ReadOwner | QFileDevice::ReadOther));

        auto first = start(folder, offscreen());
        const qint64 rootPid = first->processId();
        QTRY_VERIFY_WITH_TIMEOUT(attached(rootPid), 30000);

        // While root's copy runs, and after it has ended.
        for (int round = 0; round < 2; ++round) {
            QProcess second;
            second.setWorkingDirectory(folder);
            second.setProcessEnvironment(offscreen());
            second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            second.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                     AITHERODROMOS_BINARY});
            QVERIFY(second.waitForStarted());
            const qint64 pid = second.processId();
            QTRY_VERIFY_WITH_TIMEOUT(attached(pid), 30000);
            expectEndsAfter(second, SIGTERM, pid);
            if (round == 0)
                expectEndsAfter(*first, SIGTERM, rootPid);
        }
    }

    // On a real X server: the captions as the window system receives them,
    // in both properties, with no locale set; and the loss of the display
    // connection ends the program.
    void realDisplay()
    {
        auto display = startXServer();
        if (!display)
            QSKIP("Xvfb is not installed (scripts/deps.sh installs it)");
        if (QStandardPaths::findExecutable("xdotool").isEmpty() ||
            QStandardPaths::findExecutable("xprop").isEmpty())
            QSKIP("xdotool and xprop are not installed (scripts/deps.sh installs them)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys()) {
            if (name == "LANG" || name == "LANGUAGE" || name.startsWith("LC_"))
                env.remove(name);
        }
        env.remove("FIREBIRD_LOCK");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display->name);
        auto program = start(m_bankFolder.path(), env);
        const qint64 pid = program->processId();
        QTRY_VERIFY_WITH_TIMEOUT(attached(pid) && !visibleWindows(display->name).isEmpty(), 30000);

        const QString window = visibleWindows(display->name).first();
        QCOMPARE(xprop(display->name, window, "_NET_WM_NAME"), QString("Αιθεροδρόμος V1.2"));
        QCOMPARE(xprop(display->name, window, "WM_NAME"), QString("Αιθεροδρόμος V1.2"));

        display->server.kill();
        display->server.waitForFinished();
        // Qt's X11 platform ends the process with exit code 1.
        QVERIFY2(program->waitForFinished(5000), "still running 5 s after the display went");
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QVERIFY2(privateFoldersOf(pid).isEmpty(), qPrintable(privateFoldersOf(pid).join(' ')));
    }
};

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
