#include "ShellTest.h"
#include "questionbank/FirebirdEnv.h"

#include "questionbank/rtdm.h"
#include "shell/Startup.h"
#include "shell/unMain.h"
#include "testutil/FixtureDb.h"
#include "windows/unAbout.h"
#include "windows/unResults.h"
#include "windows/unTest.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

// The start-up: the window set, its order, and a run from start to exit.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    QString m_previousDir;
    QTemporaryDir m_bankFolder;

    // The global instances in creation order, as they stand now.
    static QList<QObject*> globals() { return {frmMain, frmTest, About, frmResults, dm}; }

private slots:
    void initTestCase()
    {
        m_previousDir = QDir::currentPath();
        QVERIFY(m_bankFolder.isValid());
        const QString error = makeBankFolder(m_bankFolder.path(), FixtureDb::schemaSql());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cleanup()
    {
        destroyWindowSet();
        QDir::setCurrent(m_previousDir);
    }

    void createsEachObjectOnceInOrder()
    {
        QStringList order;
        createWindowSet([&](QObject* object) {
            const int index = order.size();
            order << object->objectName();
            // Each object is in its global before the next is made, and no
            // later object exists yet.
            const QList<QObject*> now = globals();
            QCOMPARE(now.at(index), object);
            for (int later = index + 1; later < now.size(); ++later)
                QVERIFY(!now.at(later));
            if (auto* window = qobject_cast<QWidget*>(object))
                QVERIFY(!window->isVisible());
        });
        QCOMPARE(order, QStringList({"frmMain", "frmTest", "About", "frmResults", "dm"}));
        QVERIFY(!dm->db.connected());
        QVERIFY(!dm->sqlErotiseis.active());

        destroyWindowSet();
        for (QObject* object : globals())
            QVERIFY(!object);
    }

    void showHandlerFindsDataModule()
    {
        QVERIFY(QDir::setCurrent(m_bankFolder.path()));
        ReportRecorder recorder;
        createWindowSet();
        frmMain->show();
        QVERIFY2(recorder.reports.isEmpty(), qPrintable(recorder.reports.join('\n')));
        QVERIFY(dm->db.connected());
        QVERIFY(dm->sqlErotiseis.active());
        QVERIFY(dm->sqlApantiseis.active());
    }

    void runWithoutImagesFolder()
    {
        QTemporaryDir empty;
        QVERIFY(QDir::setCurrent(empty.path()));
        ReportRecorder recorder;

        bool mainUsable = false;
        QString reviewMessage;
        std::unique_ptr<ModalWatcher> watcher;
        // Runs inside the event loop once the program is up.
        QTimer::singleShot(0, [&] {
            mainUsable = frmMain && frmMain->isVisible() && frmMain->isEnabled() &&
                         frmMain->ExitApp->isEnabled() && frmMain->showResults->isEnabled();
            watcher = std::make_unique<ModalWatcher>();
            frmMain->MenuItem2->trigger();
            reviewMessage = watcher->seenText;
            frmMain->mnuExit->trigger();
        });
        const int exitCode = runApplication(*qobject_cast<TApplication*>(qApp));

        QCOMPARE(exitCode, 0);
        QCOMPARE(recorder.reports.size(), 1);
        QVERIFY2(recorder.reports.first().contains("RT.FDB"), qPrintable(recorder.reports.first()));
        QVERIFY(mainUsable);
        QCOMPARE(reviewMessage, QString("Πρέπει πρώτα να κάνεις ένα Τεστ!"));
        // The run destroys its objects when the event loop returns.
        for (QObject* object : globals())
            QVERIFY(!object);
    }

    void closingMainWindowEndsRun()
    {
        QVERIFY(QDir::setCurrent(m_bankFolder.path()));
        ReportRecorder recorder;
        bool connectedWhileRunning = false;
        QTimer::singleShot(0, [&] {
            connectedWhileRunning = dm->db.connected();
            // The window's own close button, without the exit command.
            frmMain->close();
        });
        QCOMPARE(runApplication(*qobject_cast<TApplication*>(qApp)), 0);
        QVERIFY(connectedWhileRunning);
        QVERIFY(recorder.reports.isEmpty());
        QVERIFY(!dm);
    }

    // A whole run in a child of this test, whose report answers Abort.
    void abortEndsProgramWithExitCodeZero()
    {
        QTemporaryDir empty;
        QProcess program;
        program.setWorkingDirectory(empty.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("STARTUP_ABORT_CHILD", "1");
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(program.waitForFinished(120000), "the program did not end after Abort");
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(err.contains("RT.FDB") && err.contains("Press Abort to kill the program."),
                 qPrintable(err));
    }
};

// The program's run with no one at the error report: it answers Abort and
// shows the report on the standard error.
static int abortChild(TApplication& app)
{
    TApplication::setReportAnswer([](const QString& text) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return QMessageBox::Abort;
    });
    runApplication(app);
    return 3; // Abort never lets the run return
}

int main(int argc, char** argv)
{
    blockTerminationSignals();
    TApplication app(argc, argv);
    const FirebirdEngine engine;
    if (qEnvironmentVariableIsSet("STARTUP_ABORT_CHILD"))
        return abortChild(app);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
