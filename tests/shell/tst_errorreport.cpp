/*
 * Follows an error from the throw in an event handler to the report shown for it, and checks the
 * report's text, buttons, owner window and two answers. Tests post QEvent::User to a Failing
 * object, so the throw happens inside the event loop and not in the test body. The answer set with
 * setReportAnswer is static state shared by the tests, so it is cleared after each one. Abort ends
 * the process, so that test starts this same executable again, and main takes the child's path
 * when ERRORREPORT_CHILD is set.
 */
#include "questionbank/AppError.h"
#include "questionbank/FirebirdEnv.h"
#include "shell/Application.h"
#include "shell/ErrorReport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// An object whose handler fails, as a window's handler would.
class Failing : public QObject
{
public:
    int handled = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            // Counted before the throw, so the count is already up while the report is still open.
            ++handled;
            throw AppError(QStringLiteral("Αποτυχία χειριστή"));
        }
        // Other events keep QObject's handling; the queued calls that use this object as their
        // context arrive here too.
        return QObject::event(e);
    }
};

} // namespace

class TestErrorReport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and data row, even a failed one. It drops the recording
    // lambda, which refers to a list local to its test, before another error could reach it.
    void cleanup() { TApplication::setReportAnswer({}); }

    void text_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        const QString tail = "\n\nPress OK to ignore and risk data corruption.\n"
                             "Press Abort to kill the program.";
        QTest::addRow("full stop added") << "Σφάλμα"
                                         << "Σφάλμα." + tail;
        QTest::addRow("full stop kept") << "Σφάλμα."
                                        << "Σφάλμα." + tail;
        // Only the end of the message decides about the full stop: the inner colon and line break
        // stay as they are.
        QTest::addRow("lines kept") << "db: απέτυχε:\n -γραμμή"
                                    << "db: απέτυχε:\n -γραμμή." + tail;
        // An empty message still gets its full stop, so the text starts with "." and then the
        // tail.
        QTest::addRow("empty") << ""
                               << "." + tail;
    }

    void text()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(errorReportText(message), expected);
    }

    void handlerErrorIsReportedAndOkCarriesOn()
    {
        QStringList reports;
        TApplication::setReportAnswer([&](const QString& text) {
            reports << text;
            return QMessageBox::Ok;
        });
        Failing failing;
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        // The second failure shows that the loop goes on delivering events after the first was
        // answered OK.
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        QTRY_COMPARE(failing.handled, 2);
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.first(), errorReportText("Αποτυχία χειριστή"));
    }

    // The real message box: caption, icon, buttons; Escape answers OK.
    void reportBoxAndEscape()
    {
        Failing failing;
        bool inspected = false;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString defaultText;
        QString escapeText;
        // The box runs its own nested event loop, which holds up the test body, so a timer ticking
        // inside that loop has to inspect and close it.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || inspected)
                return;
            inspected = true;
            // Copied out now, as the key press below closes the box.
            title = box->windowTitle();
            icon = box->icon();
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            escapeText = box->escapeButton() ? box->escapeButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        poll.start();
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        QTRY_COMPARE(failing.handled, 1);
        QTRY_VERIFY(inspected);
        QVERIFY(title.contains(QString::fromUtf16(kApplicationTitle)));
        QCOMPARE(icon, QMessageBox::Critical);
        // The expected text comes from a fresh box's OK button, so it holds whatever language or
        // style the button uses.
        QCOMPARE(defaultText, QMessageBox(QMessageBox::NoIcon, "", "", QMessageBox::Ok)
                                  .button(QMessageBox::Ok)
                                  ->text());
        QCOMPARE(escapeText, defaultText);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The report belongs to the topmost modal window shown, else the main
    // window; before any window is shown it has no owner.
    void reportBelongsToTheTopmostWindow_data()
    {
        QTest::addColumn<bool>("mainShown");
        QTest::addColumn<int>("modals");
        QTest::addRow("at start-up") << false << 0;
        QTest::addRow("main window") << true << 0;
        QTest::addRow("modal window over it") << true << 1;
        QTest::addRow("modal over modal") << true << 2;
    }

    void reportBelongsToTheTopmostWindow()
    {
        QFETCH(bool, mainShown);
        QFETCH(int, modals);
        // Declared parent first, so that the children are destroyed before their parents and no
        // parent deletes an object on the stack.
        QMainWindow main;
        QDialog first(&main);
        QDialog second(&first);
        QList<QDialog*> dialogs{&first, &second};
        dialogs = dialogs.mid(0, modals);
        // With 2 modals this is second, with 1 it is first; with none it is the main window if
        // shown, else null.
        QWidget* expected = modals      ? static_cast<QWidget*>(dialogs.last())
                            : mainShown ? static_cast<QWidget*>(&main)
                                        : nullptr;
        if (mainShown)
            main.show();

        Failing failing;
        QPointer<QWidget> parent;
        QWindow* transientParent = nullptr;
        bool inspected = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Fails only once the last dialog is up: with two, a tick that finds just the first
            // open posts nothing. Testing modals first keeps last() off an empty list.
            if (!modals || modal == dialogs.last()) {
                if (!failing.handled)
                    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || inspected)
                return;
            inspected = true;
            parent = box->parentWidget();
            transientParent =
                box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            QTest::keyClick(box, Qt::Key_Escape);
            // Queued, so the dialogs close after this slot has returned. The first dialog's exec()
            // can return only after the second's, which is nested in it.
            for (QDialog* dialog : dialogs)
                QTimer::singleShot(0, dialog, &QDialog::reject);
        });
        poll.start();
        // Each dialog opens the next one from its own loop.
        for (int i = 0; i + 1 < dialogs.size(); ++i)
            QTimer::singleShot(0, dialogs[i], [next = dialogs[i + 1]] { next->exec(); });
        // Blocks until the rejects above; without dialogs the wait below runs the loop instead.
        if (modals)
            dialogs.first()->exec();
        QTRY_VERIFY(inspected);
        QCOMPARE(parent.data(), expected);
        if (expected)
            QCOMPARE(transientParent, expected->windowHandle());
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // Abort ends the process at once with exit code 0; nothing after it runs.
    void abortEndsWithExitCodeZero()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ERRORREPORT_CHILD", "1");
        // Lets the child run without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QByteArray out = child.readAllStandardOutput();
        // Exit code 0 alone would not show that the report was reached, hence the check for its
        // output.
        QVERIFY2(out.contains("reported"), out.constData());
        QVERIFY2(!out.contains("after"), out.constData());
    }
};

static int abortChild(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::setReportAnswer([](const QString&) {
        // Nothing here flushes stdout, so the parent sees this only if the ending process writes
        // out its buffers.
        std::fputs("reported\n", stdout);
        return QMessageBox::Abort;
    });
    Failing failing;
    // Posted events run in order, so "after" can only come if the process
    // outlived the report, however slow the machine.
    QTimer::singleShot(0, &failing, [&] {
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        QMetaObject::invokeMethod(
            &app,
            [] {
                std::fputs("after\n", stdout);
                // A code other than 0, so a child that outlives the report fails the exit code
                // check as well.
                QCoreApplication::exit(3);
            },
            Qt::QueuedConnection);
    });
    return app.exec();
}

int main(int argc, char** argv)
{
    // Comes before the application object below, since abortChild makes its own and a process may
    // hold only one.
    if (qEnvironmentVariableIsSet("ERRORREPORT_CHILD"))
        return abortChild(argc, argv);
    blockTerminationSignals();
    TApplication app(argc, argv);
    const FirebirdEngine engine;
    TestErrorReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorreport.moc"
