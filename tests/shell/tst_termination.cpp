/*
 * Runs its own executable again as a child process, because the signal under test would otherwise
 * end the test itself. Environment variables carry the mode and the signal number; main() sees the
 * mode and runs child() instead of the tests. The child connects to the bank, raises the signal on
 * itself and reports its progress as lines on the standard output. The parent judges those lines
 * together with the exit status.
 */
#include "questionbank/rtdm.h"
#include "shell/Application.h"
#include "testutil/FixtureDb.h"

#include <QDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>

// SIGTERM and SIGINT after the embedded engine has started: the engine takes
// them over and would leave the process running but unable to work.
class TestTermination : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_work;

    // Returns as soon as the start is requested, so the caller must wait before reading output.
    // The test object owns the process.
    QProcess* startChild(const QString& mode, int signal)
    {
        auto* child = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TERMINATION_CHILD", mode);
        env.insert("TERMINATION_SIGNAL", QString::number(signal));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child->setProcessEnvironment(env);
        child->setWorkingDirectory(m_work.path());
        child->start(QCoreApplication::applicationFilePath(), {});
        return child;
    }

private slots:
    void initTestCase()
    {
        const QString error = makeBankFolder(
            m_work.path(), FixtureDb::schemaSql() +
                               FixtureDb::questionRow(1, 1, 1, "Ερώτηση", "0", 1, 1, 1, 1) +
                               FixtureDb::answerRow(1, 1, 1, "Απάντηση", -1));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void signals_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addRow("SIGTERM") << int(SIGTERM);
        QTest::addRow("SIGINT") << int(SIGINT);
    }

    // Without the application object the signal's default action applies.
    void signalEndsAPlainClient_data() { signals_data(); }
    void signalEndsAPlainClient()
    {
        QFETCH(int, signal);
        QProcess* child = startChild("plain", signal);
        QVERIFY(child->waitForFinished(30000));
        const QByteArray out = child->readAllStandardOutput();
        // Proves the signal came after the connection; a child that failed earlier would also
        // print no "survived".
        QVERIFY2(out.contains("connected"), child->readAllStandardError().constData());
        QVERIFY2(!out.contains("survived"), out.constData());
        // Qt reports a process killed by a signal as CrashExit; a return from child() would give
        // NormalExit.
        QCOMPARE(child->exitStatus(), QProcess::CrashExit);
    }

    // The program ends its event loops, even under a modal window, exits with
    // 0 and removes its private copy of the bank.
    void signalEndsTheProgramCleanly_data() { signals_data(); }
    void signalEndsTheProgramCleanly()
    {
        QFETCH(int, signal);
        QProcess* child = startChild("application", signal);
        QVERIFY(child->waitForFinished(30000));
        // "copy PATH\nquit\n" splits into three parts, the last one empty.
        const QList<QByteArray> lines = child->readAllStandardOutput().split('\n');
        QVERIFY2(lines.size() >= 2 && lines[0].startsWith("copy "),
                 child->readAllStandardError().constData());
        QCOMPARE(lines[1], QByteArray("quit"));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
        // mid(5) drops the five characters of "copy " and leaves the path.
        QVERIFY(!QFileInfo::exists(QString::fromUtf8(lines[0].mid(5))));
    }
};

static int child(int argc, char** argv)
{
    const QByteArray mode = qgetenv("TERMINATION_CHILD");
    const int signal = qEnvironmentVariableIntValue("TERMINATION_SIGNAL");
    if (mode == "plain") {
        QCoreApplication app(argc, argv);
        Tdm dm;
        dm.connectBank();
        std::puts("connected");
        // A process killed by a signal does not flush stdio, so without this the line would be
        // lost in the pipe's buffer.
        std::fflush(stdout);
        std::raise(signal);
        QCoreApplication::processEvents();
        std::puts("survived");
        return 0;
    }
    // Declared outside the block so that the exit code outlives the application and the data
    // module, which are destroyed before the return.
    int code = 0;
    {
        TApplication app(argc, argv);
        Tdm dm;
        dm.connectBank();
        std::printf("copy %s\n", dm.db.attachedPath().toUtf8().constData());
        QDialog modal;
        // The outer timer fires inside app.exec(), queues the inner one and then blocks in
        // modal.exec(). The inner timer therefore raises the signal with two event loops running.
        QTimer::singleShot(0, &modal, [&] {
            QTimer::singleShot(0, [signal] { std::raise(signal); });
            modal.exec();
        });
        // Fallback shorter than the parent's 30 seconds: a signal that ends nothing shows up as
        // exit code 3, not as a timeout.
        QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(3); });
        code = app.exec();
        std::puts("quit");
    }
    std::fflush(stdout);
    return code;
}

int main(int argc, char** argv)
{
    // Tested before any application object exists, since child() creates its own and Qt allows one
    // at a time.
    if (qEnvironmentVariableIsSet("TERMINATION_CHILD"))
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    TestTermination test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_termination.moc"
