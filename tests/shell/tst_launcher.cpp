#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// The desktop launcher: prepares the per-user working folder and starts the
// program there. An installed tree is laid out in a temporary folder, with a
// small script in the program's place that records where it was started.
class TestLauncher : public QObject
{
    Q_OBJECT

private:
    static void writeFile(const QString& path, const QByteArray& content,
                          QFile::Permissions permissions = {})
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
        file.write(content);
        file.close();
        if (permissions)
            file.setPermissions(permissions);
    }

    // Lays out prefix/bin with the launcher and, in the program's place, a
    // script that appends where it was started and its arguments to record
    // and writes a result sheet; and the data files under prefix/share.
    static void installTree(const QString& prefix, const QString& record,
                            const QStringList& dataFiles)
    {
        QVERIFY(QDir().mkpath(prefix + "/bin"));
        QVERIFY(QFile::copy(AITHERODROMOS_LAUNCHER, prefix + "/bin/aitherodromos-launcher"));
        const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QFile::setPermissions(prefix + "/bin/aitherodromos-launcher", executable);
        // Shell built-ins only, so that it starts no process of its own; one
        // write per start, so that starts at the same time do not interleave.
        writeFile(prefix + "/bin/aitherodromos",
                  "#!/bin/sh\nprintf '%s\\n%s\\n' \"$PWD\" \"$*\" >> '" + record.toUtf8() +
                      "'\nfor d in [Ii][Mm][Aa][Gg][Ee][Ss]; do echo written > "
                      "\"$d/Rorizevor.Dat\"; done\n",
                  executable);
        for (const QString& name : dataFiles)
            writeFile(sharedOf(prefix) + "/" + name, name.toUtf8());
    }

    static QString sharedOf(const QString& prefix)
    {
        return prefix + "/share/aitherodromos/Images";
    }

    static QString launcherOf(const QString& prefix)
    {
        return prefix + "/bin/aitherodromos-launcher";
    }

    static QProcessEnvironment environmentWith(const QString& home, const QString& dataHome)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        if (dataHome.isEmpty())
            env.remove("XDG_DATA_HOME");
        else
            env.insert("XDG_DATA_HOME", dataHome);
        return env;
    }

    static QStringList pictures(int count)
    {
        QStringList names{"RT.FDB", "FEK.pdf"};
        for (int i = 1; i <= count; ++i)
            names << QString("%1.jpg").arg(i);
        return names;
    }

    // The links in folder, by name, each to the file of that name in shared.
    static void verifyLinks(const QString& folder, const QString& shared, QStringList expected)
    {
        QStringList links;
        for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::System | QDir::Files)) {
            if (!entry.isSymLink())
                continue;
            links << entry.fileName();
            QCOMPARE(entry.canonicalFilePath(),
                     QFileInfo(shared + "/" + entry.fileName()).canonicalFilePath());
        }
        links.sort();
        expected.sort();
        QCOMPARE(links, expected);
    }

    // Processes and programs one start of the launcher runs, as strace -f
    // sees them.
    struct Traced
    {
        int processes = 0;
        int programs = 0;
    };
    static Traced traceStart(const QString& prefix, const QProcessEnvironment& env,
                             const QString& log)
    {
        QProcess strace;
        strace.setProcessEnvironment(env);
        strace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        strace.start("strace",
                     {"-f", "-qq", "-e", "trace=%process", "-o", log, launcherOf(prefix)});
        Traced traced;
        if (!strace.waitForFinished(120000) || strace.exitCode() != 0)
            return traced;
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return traced;
        QSet<QByteArray> pids;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QByteArray pid = line.left(line.indexOf(' '));
            if (pid.isEmpty())
                continue;
            pids.insert(pid);
            if (line.contains(" execve(") && !line.contains("resumed"))
                ++traced.programs;
        }
        traced.processes = static_cast<int>(pids.size());
        return traced;
    }

private slots:
    void workingFolder_data()
    {
        QTest::addColumn<QString>("userFile");
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QStringList>("linked");
        QTest::addColumn<QStringList>("notLinked");

        const QStringList all{"RT.FDB", "12.jpg", "FEK.pdf"};
        QTest::addRow("first start") << ""
                                     << "xdg" << all << QStringList();
        QTest::addRow("no XDG_DATA_HOME") << ""
                                          << "home" << all << QStringList();
        QTest::addRow("user's own document kept")
            << "Images/FEK.pdf"
            << "xdg" << QStringList({"RT.FDB", "12.jpg"}) << QStringList({"FEK.pdf"});
        QTest::addRow("user's own document in other case")
            << "Images/fek.PDF"
            << "xdg" << QStringList({"RT.FDB", "12.jpg"}) << QStringList({"fek.PDF"});
        QTest::addRow("user's own bank, folder in other case")
            << "images/rt.fdb"
            << "xdg" << QStringList() << QStringList({"rt.fdb"});
    }

    void workingFolder()
    {
        QFETCH(QString, userFile);
        QFETCH(QString, dataHome);
        QFETCH(QStringList, linked);
        QFETCH(QStringList, notLinked);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString prefix = root.path() + "/usr";
        const QString shared = sharedOf(prefix);
        const QString record = root.path() + "/started-in";
        installTree(prefix, record, {"RT.FDB", "12.jpg", "FEK.pdf"});
        if (QTest::currentTestFailed())
            return;

        const QString home = root.path() + "/home";
        const QString dataDir = dataHome == "xdg" ? root.path() + "/xdg" : home + "/.local/share";
        const QString work = dataDir + "/aitherodromos";
        // A link of ours from an earlier start, to a file an update removed.
        const QString earlier =
            work + "/" + (userFile.isEmpty() ? "Images" : QFileInfo(userFile).path());
        QVERIFY(QDir().mkpath(earlier));
        QVERIFY(QFile::link(shared + "/11.jpg", earlier + "/11.jpg"));
        if (!userFile.isEmpty())
            writeFile(work + "/" + userFile, "mine");

        QProcess launcher;
        launcher.setProcessEnvironment(
            environmentWith(home, dataHome == "xdg" ? dataDir : QString()));
        // Started twice: the second start finds its own links in place.
        for (int start = 0; start < 2; ++start) {
            launcher.start(launcherOf(prefix), {"-x"});
            QVERIFY(launcher.waitForFinished(60000));
            QVERIFY2(launcher.exitCode() == 0, launcher.readAllStandardError().constData());
        }

        QFile started(record);
        QVERIFY(started.open(QIODevice::ReadOnly));
        const QString once = QFileInfo(work).canonicalFilePath() + "\n-x\n";
        QCOMPARE(QString::fromUtf8(started.readAll()), once + once);

        const QStringList folders = QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), 1);
        const QString images = work + "/" + folders.first();
        for (const QString& name : linked) {
            const QFileInfo entry(images + "/" + name);
            QVERIFY2(entry.isSymLink(), qPrintable(name));
            QCOMPARE(entry.canonicalFilePath(), QFileInfo(shared + "/" + name).canonicalFilePath());
        }
        for (const QString& name : notLinked) {
            const QFileInfo entry(images + "/" + name);
            QVERIFY2(entry.isFile() && !entry.isSymLink(), qPrintable(name));
            QFile mine(entry.filePath());
            QVERIFY(mine.open(QIODevice::ReadOnly));
            QCOMPARE(mine.readAll(), QByteArray("mine"));
        }
        QVERIFY(!QFileInfo(images + "/11.jpg").isSymLink());
        verifyLinks(images, shared, linked);
        // The result sheet lands in the working folder, not in the installed tree.
        QVERIFY(QFileInfo(images + "/Rorizevor.Dat").isFile());
        QVERIFY(!QFileInfo(shared + "/Rorizevor.Dat").exists());
    }

    // The launcher's own work does not grow with the number of installed
    // files: the same processes start for 10 pictures as for 1,000, on the
    // first start (links made) and on later ones (links found in place).
    void processesDoNotGrowWithFiles()
    {
        QProcess probe;
        probe.start("strace", {"-f", "-qq", "-o", "/dev/null", "true"});
        if (!probe.waitForStarted())
            QSKIP("strace is not installed (scripts/deps.sh installs it)");
        if (!probe.waitForFinished() || probe.exitCode() != 0)
            QSKIP("strace cannot trace processes here");

        QList<Traced> first, later;
        for (const int count : {10, 1000}) {
            QTemporaryDir root;
            QVERIFY(root.isValid());
            const QString prefix = root.path() + "/usr";
            const QStringList files = pictures(count);
            installTree(prefix, root.path() + "/started-in", files);
            if (QTest::currentTestFailed())
                return;
            const QProcessEnvironment env = environmentWith(root.path() + "/home", QString());
            first << traceStart(prefix, env, root.path() + "/first.strace");
            later << traceStart(prefix, env, root.path() + "/later.strace");
            verifyLinks(root.path() + "/home/.local/share/aitherodromos/Images", sharedOf(prefix),
                        files);
            if (QTest::currentTestFailed())
                return;
        }
        for (const QList<Traced>& starts : {first, later}) {
            const QString counts = QString("processes %1 and %2, programs %3 and %4")
                                       .arg(starts[0].processes)
                                       .arg(starts[1].processes)
                                       .arg(starts[0].programs)
                                       .arg(starts[1].programs);
            QVERIFY2(starts[0].processes > 0 && starts[0].processes <= 20, qPrintable(counts));
            QVERIFY2(starts[1].processes == starts[0].processes, qPrintable(counts));
            QVERIFY2(starts[1].programs == starts[0].programs, qPrintable(counts));
        }
    }

    // Clicks that come quickly one after another: every start runs the
    // program, and the folder ends complete, once.
    void simultaneousStarts()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString prefix = root.path() + "/usr";
        const QString record = root.path() + "/started-in";
        const QStringList files = pictures(1000);
        installTree(prefix, record, files);
        if (QTest::currentTestFailed())
            return;
        const QString work = root.path() + "/xdg/aitherodromos";
        // A stale link, for the starts to remove at the same time.
        QVERIFY(QDir().mkpath(work + "/Images"));
        QVERIFY(QFile::link(sharedOf(prefix) + "/gone.jpg", work + "/Images/gone.jpg"));

        constexpr int kStarts = 4;
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.push_back(std::make_unique<QProcess>());
            starts.back()->setProcessEnvironment(
                environmentWith(root.path() + "/home", root.path() + "/xdg"));
        }
        for (auto& start : starts)
            start->start(launcherOf(prefix), {QString("-n")});
        for (auto& start : starts) {
            QVERIFY(start->waitForFinished(120000));
            QVERIFY2(start->exitStatus() == QProcess::NormalExit && start->exitCode() == 0,
                     start->readAllStandardError().constData());
        }

        QFile started(record);
        QVERIFY(started.open(QIODevice::ReadOnly));
        const QString once = QFileInfo(work).canonicalFilePath() + "\n-n\n";
        QCOMPARE(QString::fromUtf8(started.readAll()), once.repeated(kStarts));
        QCOMPARE(QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Images"});
        verifyLinks(work + "/Images", sharedOf(prefix), files);
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
