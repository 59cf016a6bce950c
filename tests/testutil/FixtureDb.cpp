/*
 * Writes SQL text for small question bank fixtures and feeds it to the Firebird command line tools
 * to make real database files. Callers join the schema and row strings into one script, which goes
 * through build to the shared process runner. Errors travel back as text, and an empty string
 * means success.
 */
#include "testutil/FixtureDb.h"

#include "questionbank/FirebirdEnv.h"
#include "testutil/TestConfig.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Makes an SQL string literal by doubling inner apostrophes: it's becomes 'it''s', and empty text
// becomes ''.
QString quoted(const QString& text)
{
    QString q = text;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

QString run(const QString& program, const QStringList& args, const QByteArray& input)
{
    // The environment is copied after this call, so a variable set by it reaches the child process
    // too.
    prepareFirebirdEnvironment();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted(30000))
        return program + QStringLiteral(" did not start");
    process.write(input);
    // Closing the channel gives the tool end of input, without which isql would keep waiting for
    // more statements.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + output;
    // An SQL error printed in the output counts as a failure even when the exit code is 0.
    if (output.contains(QStringLiteral("Statement failed")) ||
        output.contains(QStringLiteral("SQLSTATE")))
        return output;
    return {};
}

} // namespace

namespace FixtureDb {

// The row functions insert without naming columns, so a change of column order or number here must
// be made there too.
QString schemaSql()
{
    return QStringLiteral(
        "CREATE TABLE EROTISEISN (AA BIGINT NOT NULL, KEFALAIO INTEGER, EROTISIAA INTEGER,\n"
        "  EROTISI VARCHAR(8191) CHARACTER SET UTF8, EIKONA VARCHAR(800) CHARACTER SET UTF8,\n"
        "  ENTRY INTEGER, KAT1 INTEGER, ENTRY_A INTEGER, KAT1_A INTEGER);\n"
        "CREATE TABLE apantiseisN (AA BIGINT NOT NULL, EROTISIAA BIGINT, APANTISIAA BIGINT,\n"
        "  APANTISI VARCHAR(8191) CHARACTER SET UTF8, SOSTO INTEGER);\n");
}

QString questionRow(int aa, int kefalaio, int erotisiAA, const QString& erotisi,
                    const QString& eikona, int entry, int kat1, int entryA, int kat1A)
{
    return QStringLiteral("INSERT INTO EROTISEISN VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9);\n")
        .arg(aa)
        .arg(kefalaio)
        .arg(erotisiAA)
        .arg(quoted(erotisi), quoted(eikona))
        .arg(entry)
        .arg(kat1)
        .arg(entryA)
        .arg(kat1A);
}

QString answerRow(int aa, int erotisiAA, int apantisiAA, const QString& apantisi, int sosto)
{
    return QStringLiteral("INSERT INTO apantiseisN VALUES (%1, %2, %3, %4, %5);\n")
        .arg(aa)
        .arg(erotisiAA)
        .arg(apantisiAA)
        .arg(quoted(apantisi))
        .arg(sosto);
}

QString build(const QString& path, const QString& sql)
{
    // CREATE DATABASE refuses an existing file, so a leftover from an earlier run has to go first.
    QFile::remove(path);
    // Both texts go in through a single arg call, so a %1 or %2 inside sql stays as it is.
    const QString script = QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE %1 USER 'SYSDBA' "
                                          "DEFAULT CHARACTER SET UTF8;\n%2\nCOMMIT;\n")
                               .arg(quoted(path), sql);
    return run(
        QStringLiteral(TEST_ISQL),
        {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8")},
        script.toUtf8());
}

QString setReadOnly(const QString& path)
{
    return run(QStringLiteral(TEST_GFIX),
               {QStringLiteral("-mode"), QStringLiteral("read_only"), QStringLiteral("-user"),
                QStringLiteral("SYSDBA"), path},
               {});
}

// A file that cannot be opened gives the same empty text as an empty file.
QString dataFile(const QString& name)
{
    QFile file(QStringLiteral(TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace FixtureDb

QString makeBankFolder(const QString& folder, const QString& sql)
{
    // Creates folder itself as well when needed, before the database file is put inside.
    QDir().mkpath(folder + QStringLiteral("/Images"));
    return FixtureDb::build(folder + QStringLiteral("/Images/RT.FDB"), sql);
}

QStringList privateFoldersOf(qint64 pid)
{
    QStringList found;
    const QDir tmp(QDir::tempPath());
    // The dash after the number keeps process 12 from matching the folders of process 123.
    for (const QString& name :
         tmp.entryList({QStringLiteral("aitherodromos-%1-*").arg(pid)}, QDir::Dirs))
        found << tmp.filePath(name);
    return found;
}
