#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
        const QString shared = prefix + "/share/aitherodromos/Images";
        const QString record = root.path() + "/started-in";
        QVERIFY(QDir().mkpath(prefix + "/bin"));
        QVERIFY(QFile::copy(AITHERODROMOS_LAUNCHER, prefix + "/bin/aitherodromos-launcher"));
        const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QFile::setPermissions(prefix + "/bin/aitherodromos-launcher", executable);
        writeFile(prefix + "/bin/aitherodromos",
                  "#!/bin/sh\npwd > \"$RECORD\"\necho \"$@\" >> \"$RECORD\"\n"
                  "echo written > \"$(ls -d [Ii][Mm][Aa][Gg][Ee][Ss])/Rorizevor.Dat\"\n",
                  executable);
        for (const QString& name : {"RT.FDB", "12.jpg", "FEK.pdf"})
            writeFile(shared + "/" + name, name.toUtf8());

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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("RECORD", record);
        if (dataHome == "xdg")
            env.insert("XDG_DATA_HOME", dataDir);
        else
            env.remove("XDG_DATA_HOME");
        launcher.setProcessEnvironment(env);
        // Started twice: the second start finds its own links in place.
        for (int start = 0; start < 2; ++start) {
            launcher.start(prefix + "/bin/aitherodromos-launcher", {"-x"});
            QVERIFY(launcher.waitForFinished(60000));
            QVERIFY2(launcher.exitCode() == 0, launcher.readAllStandardError().constData());
        }

        QFile started(record);
        QVERIFY(started.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(started.readAll()),
                 QFileInfo(work).canonicalFilePath() + "\n-x\n");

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
        QStringList links;
        for (const QFileInfo& entry : QDir(images).entryInfoList(QDir::System | QDir::Files))
            if (entry.isSymLink())
                links << entry.fileName();
        links.sort();
        QStringList expected = linked;
        expected.sort();
        QCOMPARE(links, expected);
        // The result sheet lands in the working folder, not in the installed tree.
        QVERIFY(QFileInfo(images + "/Rorizevor.Dat").isFile());
        QVERIFY(!QFileInfo(shared + "/Rorizevor.Dat").exists());
    }
};

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
