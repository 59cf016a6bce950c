/*
 * Tests the command that builds a Firebird question bank from source text, checks a bank, reports
 * on it and exports it back to source. Most tests stay in this process: runTool calls runRtbank
 * and captures its status and both output streams, some call the library functions directly, and
 * one starts the real executable. Input comes either as source blocks written by rtq or as
 * BankRows from fullRows, which insertSql turns into SQL so that banks the build command refuses
 * can still be made. Results are read back with readBankFile and compared as text through rowsText
 * or programView, while columnsOf asks the system tables for column forms. Tests that write files
 * do so in a temporary folder of their own.
 */
#include "questionbank/AppError.h"
#include "questionbank/Kefalaia.h"
#include "questionbank/SqlQuery.h"
#include "rtbank/BankFile.h"
#include "rtbank/BankReport.h"
#include "rtbank/BankRules.h"
#include "rtbank/RtbankCommand.h"
#include "rtbank/Windows1253.h"
#include "testutil/FixtureDb.h"
#include "testutil/TestConfig.h"
#include "testutil/TestMain.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

using Mutation = std::function<void(BankRows&)>;
// Lets a std::function travel as a column of a Qt Test data table, which check_data needs. The
// macro specialises a Qt template and has to stand at global scope, so Mutation is declared
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Mutation)

namespace {

// The result of one in-process run, with normal output and error output kept apart so that a test
// can tell which of the two a message went to.
struct ToolRun
{
    // Stays at -1 until runRtbank has returned a status of its own.
    int status = -1;
    QString out;
    QString err;
};

// Runs the command without starting a process: args are the words after the program name, and the
// two text streams write straight into the strings of the result.
ToolRun runTool(const QStringList& args)
{
    // Declared before the streams that write into its strings, so the strings outlive them.
    ToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = runRtbank(args, out, err);
    out.flush();
    err.flush();
    return run;
}

// The macro is a string literal that the compiler joins with the slash, so the folder is fixed at
// build time and does not depend on the working directory.
QString fixture(const QString& name)
{
    return QStringLiteral(TEST_DATA_DIR "/") + name;
}

// Replaces the content of a file that is already there. The folder has to exist, and the result is
// true only when the file opened and took all the bytes, so callers wrap it in QVERIFY.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A file that cannot be opened gives the same empty array as an empty file. Comparisons against
// expected bytes therefore also fail when the file is missing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A bank that meets the paper composition with no margin to spare: every
// block's set holds exactly as many ids as the largest block of its chapter.
BankRows fullRows()
{
    // A run of consecutive ids that share one membership pattern. The four set flags stand in the
    // column order ENTRY, KAT1, ENTRY_A, KAT1_A, so {1, 0, 1, 0} puts chapter 4 in ENTRY and
    // ENTRY_A.
    struct Span
    {
        int from;
        int count;
        std::array<int, 4> sets;
    };
    // Together 50 + 30 + 20 + 40 = 140 questions and 560 answers. The mutations in check_data
    // address questions by index, so the order matters: indexes 0 to 49 are ids 1 to 50, and index
    // 100 is id 761, the first of chapter 4.
    const Span spans[] = {
        {1, 50, {1, 1, 0, 0}},
        {566, 30, {1, 1, 1, 1}},
        {694, 20, {1, 1, 1, 1}},
        {761, 40, {1, 0, 1, 0}},
    };
    BankRows rows;
    for (const Span& span : spans) {
        for (int id = span.from; id < span.from + span.count; ++id) {
            QuestionRow q;
            // Row numbers run on through the whole table and start at 1, while the id jumps
            // between the spans. Question 761 has row number 101.
            q.aa = rows.questions.size() + 1;
            q.kefalaio = kefalaioOfId(id);
            q.erotisiAA = id;
            q.erotisi = QStringLiteral("Ερώτηση %1;").arg(id);
            q.sets = span.sets;
            rows.questions << q;
            for (int k = 1; k <= 4; ++k) {
                AnswerRow a;
                a.aa = rows.answers.size() + 1;
                a.erotisiAA = id;
                a.apantisiAA = k;
                a.apantisi = QStringLiteral("Απάντηση %1 της %2").arg(k).arg(id);
                // Answer 2 is the correct one in all questions. The mutations rely on it, for
                // instance when they clear the mark of answer (4, 2) to leave question 4 with no
                // correct answer.
                a.sosto = k == 2 ? kCorrectAnswerMark : 0;
                rows.answers << a;
            }
        }
    }
    // Gives question 1 a picture, so a check of these rows passes only when an image of that name
    // can be found, whatever else the test is about.
    rows.questions[0].eikona = QStringLiteral("Sxima1");
    return rows;
}

// Makes an SQL string literal. Quotes inside the text are doubled before the outer pair is added,
// so O'Brien becomes 'O''Brien' and the outer quotes stay single.
QString sqlText(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// INSERTs for isql. The other keeper's form writes 0 as NULL, which the
// program reads the same way.
QString insertSql(const BankRows& rows, bool otherKeeper)
{
    // Used for the set flags and the correct mark only. Row numbers and ids are written as they
    // are, in either form.
    const auto number = [&](qint64 n) {
        return otherKeeper && n == 0 ? QStringLiteral("NULL") : QString::number(n);
    };
    QString sql;
    for (const QuestionRow& q : rows.questions) {
        // Numbers are filled in first and the texts last, in one arg call with several arguments.
        // Such a call replaces its markers in a single pass, so a text that contains something
        // like %7 is not taken for a marker.
        sql += QStringLiteral("%1 (%2, %3, %4, %5, %6, %7, %8, %9, %10);\n")
                   .arg(otherKeeper ? QStringLiteral("insert into erotiseisn values")
                                    : QStringLiteral("INSERT INTO EROTISEISN VALUES"))
                   .arg(q.aa)
                   .arg(q.kefalaio)
                   .arg(q.erotisiAA)
                   .arg(sqlText(q.erotisi), sqlText(q.eikona), number(q.sets[0]), number(q.sets[1]),
                        number(q.sets[2]), number(q.sets[3]));
    }
    for (const AnswerRow& a : rows.answers) {
        sql += QStringLiteral("%1 (%2, %3, %4, %5, %6);\n")
                   .arg(otherKeeper ? QStringLiteral("insert into apantiseisn values")
                                    : QStringLiteral("INSERT INTO apantiseisN VALUES"))
                   .arg(a.aa)
                   .arg(a.erotisiAA)
                   .arg(a.apantisiAA)
                   .arg(sqlText(a.apantisi), number(a.sosto));
    }
    // Without a key, so that a second row of an id can be tried; the other
    // keeper keeps them as BLOB text and writes an empty one as NULL.
    if (!rows.explanations.isEmpty()) {
        // The table is created only when there are explanations, because neither schema is
        // expected to hold it and a bank without the table is a case of its own. The unquoted
        // lower-case names are folded to upper case by the engine, so both forms name the same
        // table.
        sql += otherKeeper
                   ? QStringLiteral("create table epexigiseisn (erotisiaa integer, "
                                    "epexigisi blob sub_type text character set utf8);\n")
                   : QStringLiteral("CREATE TABLE EPEXIGISEISN (EROTISIAA INTEGER NOT NULL, "
                                    "EPEXIGISI VARCHAR(8191) CHARACTER SET UTF8);\n");
    }
    for (const ExplanationRow& e : rows.explanations) {
        sql += QStringLiteral("%1 (%2, %3);\n")
                   .arg(otherKeeper ? QStringLiteral("insert into epexigiseisn values")
                                    : QStringLiteral("INSERT INTO EPEXIGISEISN VALUES"))
                   .arg(e.erotisiAA)
                   .arg(otherKeeper && e.epexigisi.isEmpty() ? QStringLiteral("NULL")
                                                             : sqlText(e.epexigisi));
    }
    return sql;
}

// Makes a bank without going through the build command, so rows that command would refuse, such as
// a second row of the same id, can be put in front of check and export. The result is an error
// text, and empty means the bank was built.
QString buildWithIsql(const QString& path, const BankRows& rows, bool otherKeeper)
{
    const QString schema = otherKeeper
                               ? FixtureDb::dataFile(QStringLiteral("rtbank_lowercase_schema.sql"))
                               : FixtureDb::schemaSql();
    return FixtureDb::build(path, schema + insertSql(rows, otherKeeper));
}

// Leaves a gap in the numbering: without answer 2 a question still has answers 1, 3 and 4 under
// their old numbers.
void removeAnswer(BankRows& rows, int id, int k)
{
    rows.answers.removeIf(
        [&](const AnswerRow& a) { return a.erotisiAA == id && a.apantisiAA == k; });
}

// The pair must exist, since the search result is used without a test. The reference points into
// rows.answers and does not survive an append to that list, so a caller that wants to add a copy
// takes the copy first.
AnswerRow& answer(BankRows& rows, int id, int k)
{
    return *std::find_if(rows.answers.begin(), rows.answers.end(), [&](const AnswerRow& a) {
        return a.erotisiAA == id && a.apantisiAA == k;
    });
}

// Every row with every column, in table order.
QStringList rowsText(const BankRows& rows)
{
    // Questions come first, then answers, then explanations, each in stored order. Tests cut the
    // list by position or filter it by its first letter, so that order and the Q, A and E prefixes
    // are part of the contract. Row numbers are included, which makes this the strict comparison.
    QStringList lines;
    for (const QuestionRow& q : rows.questions) {
        lines << QStringLiteral("Q %1|%2|%3|%4|%5|%6%7%8%9")
                     .arg(q.aa)
                     .arg(q.kefalaio)
                     .arg(q.erotisiAA)
                     .arg(q.erotisi, q.eikona)
                     .arg(q.sets[0])
                     .arg(q.sets[1])
                     .arg(q.sets[2])
                     .arg(q.sets[3]);
    }
    for (const AnswerRow& a : rows.answers) {
        lines << QStringLiteral("A %1|%2|%3|%4|%5")
                     .arg(a.aa)
                     .arg(a.erotisiAA)
                     .arg(a.apantisiAA)
                     .arg(a.apantisi)
                     .arg(a.sosto);
    }
    for (const ExplanationRow& e : rows.explanations)
        lines << QStringLiteral("E %1|%2").arg(e.erotisiAA).arg(e.epexigisi);
    return lines;
}

// What the program sees of a bank: per question id its chapter, texts,
// picture, sets it belongs to, and the answers it offers with the correct mark.
QStringList programView(const BankRows& rows)
{
    QStringList lines;
    for (const QuestionRow& q : rows.questions) {
        // For question 1 of fullRows the line starts with 1|1|Ερώτηση 1;|Sxima1|1100|-1:Απάντηση 1
        // της 1|+2:Απάντηση 2 της 1. Row numbers are left out, so two banks that store the same
        // questions in another order still compare equal.
        QString line = QStringLiteral("%1|%2|%3|%4|")
                           .arg(q.erotisiAA)
                           .arg(q.kefalaio)
                           .arg(q.erotisi, q.eikona);
        for (int s = 0; s < 4; ++s)
            line += q.sets[s] == 1 ? u'1' : u'0';
        // Answers are taken by number, not by row order, so their order in the table has no effect
        // on the line.
        for (int k = 1; k <= 4; ++k) {
            for (const AnswerRow& a : rows.answers) {
                if (a.erotisiAA == q.erotisiAA && a.apantisiAA == k) {
                    // An empty answer adds nothing, just like a missing one. The break below
                    // stands outside this test, so the first row with a number decides and a
                    // second row with the same number is not looked at.
                    if (!a.apantisi.isEmpty())
                        line += QStringLiteral("|%1%2:%3")
                                    .arg(a.sosto == kCorrectAnswerMark ? u'+' : u'-')
                                    .arg(k)
                                    .arg(a.apantisi);
                    break;
                }
            }
        }
        lines << line;
    }
    // Sorted as text, because an exported and rebuilt bank may hold its questions in another row
    // order.
    lines.sort();
    return lines;
}

// "NAME:TYPE:CHARS:CHARSET:NOTNULL" of each column of table, in column order.
QString columnsOf(const QString& bank, const QString& table)
{
    // Connection, transaction and query are built in this order because each refers to the ones
    // before it. They are destroyed in reverse, so no query outlives its connection.
    TIBConnection db(QStringLiteral("db"));
    db.databaseName = bank;
    db.userName = QStringLiteral("SYSDBA");
    TSQLTransaction transaction(QStringLiteral("t"), db);
    TSQLQuery query(QStringLiteral("q"), db, transaction);
    // The system tables pad names with blanks, hence the TRIM. They hold unquoted names in upper
    // case, so the table has to be given in upper case even when the bank was created with
    // lower-case SQL. A table that does not exist gives no rows and raises no error.
    query.sql =
        QStringLiteral("SELECT TRIM(rf.RDB$FIELD_NAME) AS NAME, f.RDB$FIELD_TYPE AS FTYPE, "
                       "f.RDB$CHARACTER_LENGTH AS CHARS, f.RDB$CHARACTER_SET_ID AS CS, "
                       "rf.RDB$NULL_FLAG AS NN FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON "
                       "f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = '%1' "
                       "ORDER BY rf.RDB$FIELD_POSITION")
            .arg(table);
    query.open();
    QStringList columns;
    for (int r = 0; r < query.recordCount(); ++r) {
        query.setCurrentRow(r);
        // A nullable text column comes out as EROTISI:37:8192:54:0. Integer columns have no length
        // or character set, and the expected texts of the tests show 0 in those places.
        columns << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(query.fieldAsString(QStringLiteral("NAME")))
                       .arg(query.fieldAsInteger(QStringLiteral("FTYPE")))
                       .arg(query.fieldAsInteger(QStringLiteral("CHARS")))
                       .arg(query.fieldAsInteger(QStringLiteral("CS")))
                       .arg(query.fieldAsInteger(QStringLiteral("NN")));
    }
    query.close();
    TSQLQuery mode(QStringLiteral("m"), db, transaction);
    mode.sql = QStringLiteral("SELECT MON$READ_ONLY AS RO FROM MON$DATABASE");
    mode.open();
    // The read-only state of the whole database is added last, whatever the table. A table that is
    // not there therefore gives just this one entry, which is how exportRoundTrip shows that no
    // explanation table was made.
    columns << QStringLiteral("read-only:%1").arg(mode.fieldAsInteger(QStringLiteral("RO")));
    return columns.join(u' ');
}

// "TYPE:CHARS:CHARSET" of the text columns of the bank's tables, in table and
// column order: EROTISI, EIKONA, APANTISI and, when the table is there, EPEXIGISI.
QString textColumnForms(const QString& bank)
{
    const QStringList textColumns = {"EROTISI", "EIKONA", "APANTISI", "EPEXIGISI"};
    QStringList forms;
    for (const char* table : {"EROTISEISN", "APANTISEISN", "EPEXIGISEISN"}) {
        // The entries are cut apart at the blanks that columnsOf put between them. The closing
        // read-only entry is no text column name, so it drops out, and a missing explanation table
        // adds nothing to the result.
        for (const QString& column : columnsOf(bank, QLatin1String(table)).split(u' ')) {
            if (textColumns.contains(column.section(u':', 0, 0)))
                forms << column.section(u':', 1, 3);
        }
    }
    return forms.join(u' ');
}

// Hidden entries are listed too, so a temporary file left beside a bank under a dotted name would
// show up in the comparison.
QStringList folderEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// One question in the source form; answers start with '+' or '-'.
QByteArray rtq(int id, const QString& text, const QStringList& answers,
               const QString& picture = QString(), const QString& explanation = QString())
{
    // The chapter is worked out from the id, so blocks made here agree with the chapter ranges.
    // Tests that need a chapter that contradicts its id write the block by hand.
    QString out = QStringLiteral("question %1\nchapter %2\n").arg(id).arg(kefalaioOfId(id));
    if (!picture.isEmpty())
        out += QStringLiteral("picture %1\n").arg(picture);
    out += QStringLiteral("text %1\n").arg(text);
    // The mark is split from the text by a blank: +50 Ω becomes the line "+ 50 Ω". A negative
    // value keeps its own sign after the mark.
    for (const QString& a : answers)
        out += a.left(1) + u' ' + a.mid(1) + u'\n';
    // The explanation has to follow the last answer, because the source reader refuses it any
    // earlier. An empty explanation leaves the line out altogether.
    if (!explanation.isEmpty())
        out += QStringLiteral("explain %1\n").arg(explanation);
    // The extra line break leaves a blank line after the block, so blocks can simply be added
    // together to make a bank.
    return (out + u'\n').toUtf8();
}

// Four questions whose correct answer is never the longest.
QByteArray plainQuestions(int firstId)
{
    // The correct answer has 5 characters and the shortest wrong one 11. The source gives no
    // warnings, and reportCommand depends on that when it runs it with --strict.
    QByteArray out;
    for (int id = firstId; id < firstId + 4; ++id)
        out += rtq(id, QStringLiteral("Ερώτημα γενικό αριθμός %1;").arg(id),
                   {QStringLiteral("+Σωστό"), QStringLiteral("-Λάθος πρώτο"),
                    QStringLiteral("-Λάθος δεύτερο"), QStringLiteral("-Λάθος τρίτο")});
    return out;
}

// Runs report --json on a source and returns the parsed object. A failed run only prints its error
// text here, and output that is not JSON gives an empty object, so the caller has to look for a
// key it expects.
QJsonObject reportOf(const QByteArray& source)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank.rtq"));
    if (!writeFile(path, source))
        return {};
    const ToolRun run = runTool({QStringLiteral("report"), path, QStringLiteral("--json")});
    if (run.status != RtbankOk)
        qWarning("%s", qPrintable(run.err));
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data fills the table for the slot without that ending, which then runs once for each row and
// reads its values with QFETCH.
class TestRtbank : public QObject
{
    Q_OBJECT

private slots:
    // Compares a built bank with its source in full: the rows, the column forms of both tables,
    // the read-only state and the files left in the folder.
    void buildWritesRowsAndSchema()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("RT.FDB"));
        const ToolRun run =
            runTool({QStringLiteral("build"), fixture(QStringLiteral("rtbank_good.rtq")), out});
        QVERIFY2(run.status == RtbankOk, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("3 ερωτήσεις, 9 απαντήσεις")));

        // Row numbers start at 1 in both tables and follow the source order. The third question
        // carries an SQL fragment as its text, which has to come back as plain text, and a
        // question without a picture is stored with the name 0.
        const QStringList expected = {
            "Q 1|1|5|Πόση είναι η συνολική αντίσταση;\nΔεύτερη γραμμή με \"εισαγωγικά\" και "
            "'απόστροφο'.\n\nΜετά από κενή γραμμή.|Sxima1|1100",
            "Q 2|2|600|Τι σημαίνει QRZ;|0|0111",
            "Q 3|3|700|x'); DROP TABLE EROTISEISN; --|0|0000",
            "A 1|5|1|50 Ω|0",
            "A 2|5|2|200 Ω|-1",
            "A 3|5|3|100 Ω|0",
            "A 4|5|4|10 kΩ|0",
            "A 5|600|1|Ποιος με καλεί;|-1",
            "A 6|600|2|  Τρία κενά μπροστά|0",
            "A 7|700|1|Α|0",
            "A 8|700|2|Β|0",
            "A 9|700|3|Γ\nσυνέχεια απάντησης|-1",
        };
        QCOMPARE(rowsText(readBankFile(out)), expected);

        // The numbers are the engine's own codes: 8 is INTEGER, 16 is BIGINT and 37 is VARCHAR.
        // Thus EROTISI:37:8192:54:0 is a nullable VARCHAR of 8192 characters in character set 54,
        // which is WIN1253.
        QCOMPARE(
            columnsOf(out, QStringLiteral("EROTISEISN")),
            QStringLiteral("AA:16:0:0:1 KEFALAIO:8:0:0:0 EROTISIAA:8:0:0:0 EROTISI:37:8192:54:0 "
                           "EIKONA:37:800:54:0 ENTRY:8:0:0:0 KAT1:8:0:0:0 ENTRY_A:8:0:0:0 "
                           "KAT1_A:8:0:0:0 read-only:1"));
        QCOMPARE(columnsOf(out, QStringLiteral("APANTISEISN")),
                 QStringLiteral("AA:16:0:0:1 EROTISIAA:16:0:0:0 APANTISIAA:16:0:0:0 "
                                "APANTISI:37:8192:54:0 SOSTO:8:0:0:0 read-only:1"));
        // Nothing but the bank may remain, so any working file used while building has to be gone
        // by now.
        QCOMPARE(folderEntries(dir.path()), QStringList{"RT.FDB"});
    }

    // firstOutside is an index in UTF-16 units, or -1 when the whole text fits. In "Τάση −3 dB"
    // the minus sign U+2212 follows four letters and a blank, so the index is 5. A character
    // beyond 16 bits is reported at the first half of its surrogate pair.
    void windows1253Characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("firstOutside");
        QTest::addRow("empty") << "" << -1;
        QTest::addRow("ASCII with controls") << "Ohm 50\t\n'\"~" << -1;
        QTest::addRow("Greek with tonos, dialytika, final sigma") << "Άλφα ΐ ΰ ϊ ϋ ς ώ Ώ ΅ ΄" << -1;
        QTest::addRow("punctuation and signs") << "«€ — – … ‘’ “” • ™ µ ° ± ²»" << -1;
        QTest::addRow("minus sign") << "Τάση −3 dB" << 5;
        QTest::addRow("accented Latin") << "café" << 3;
        QTest::addRow("unassigned capital after Ρ") << QString::fromUtf16(u"ΠΡ\u03A2") << 2;
        QTest::addRow("C1 control of an unassigned byte") << QString::fromUtf16(u"a\u0081") << 1;
        QTest::addRow("polytonic Greek") << "ἀρχή" << 0;
        QTest::addRow("Cyrillic") << "Ом" << 0;
        QTest::addRow("beyond 16 bits") << "a😀" << 1;
        QTest::addRow("lone high surrogate") << QString(QChar(0xD83D)) << 0;
    }

    void windows1253Characters()
    {
        QFETCH(QString, text);
        QFETCH(int, firstOutside);
        QCOMPARE(firstOutsideWindows1253(QStringView(text)), qsizetype(firstOutside));
    }

    // The text columns follow the texts: WIN1253 when all of them are in
    // windows-1253, UTF8 otherwise; the program reads both alike.
    void buildChoosesTextColumns_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("notice");
        // The forms of EROTISI, EIKONA and APANTISI, in that order. They change together: one
        // character outside windows-1253 in any of the three turns all three to UTF8.
        const QString win1253 = QStringLiteral("37:8192:54 37:800:54 37:8192:54");
        // The engine limits a VARCHAR to 32765 bytes and reserves 4 bytes per UTF8 character.
        // 32765 / 4 leaves room for 8191 characters, one fewer than the WIN1253 form holds.
        const QString utf8 = QStringLiteral("37:8191:4 37:800:4 37:8191:4");
        QTest::addRow("Greek and punctuation") << "Πόση είναι η «ισχύς» — σε W;"
                                               << "Σχήμα_1"
                                               << "3,5 µW ± 5 %" << win1253 << "";
        QTest::addRow("minus sign in an answer") << "Πόσα dB;"
                                                 << ""
                                                 << "−3 dB" << utf8
                                                 << "η απάντηση 1 της ερώτησης 5 έχει τον "
                                                    "χαρακτήρα U+2212 «−»";
        QTest::addRow("accented Latin in a picture name")
            << "Ποιο σχήμα;"
            << "café"
            << "Α" << utf8 << "το όνομα εικόνας της ερώτησης 5 έχει τον χαρακτήρα U+00E9 «é»";
        QTest::addRow("character beyond 16 bits in a text")
            << "Τι δείχνει το 📡;"
            << ""
            << "Α" << utf8 << "το κείμενο της ερώτησης 5 έχει τον χαρακτήρα U+1F4E1 «📡»";
    }

    void buildChoosesTextColumns()
    {
        QFETCH(QString, question);
        QFETCH(QString, picture);
        QFETCH(QString, answer);
        QFETCH(QString, columns);
        QFETCH(QString, notice);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("bank.rtq"));
        // The tested answer is put first, as a wrong one, so it becomes answer 1 of question 5,
        // the place the expected notice names.
        QVERIFY(writeFile(source, rtq(5, question, {"-" + answer, "+Β"}, picture)));
        const QString out = dir.filePath(QStringLiteral("RT.FDB"));
        const ToolRun run = runTool({QStringLiteral("build"), source, out});
        QVERIFY2(run.status == RtbankOk, qPrintable(run.err));
        // When the columns stay WIN1253 there must be no word about UTF8 at all. Otherwise the
        // notice has to name the text and the character that caused the change.
        if (notice.isEmpty())
            QVERIFY2(!run.out.contains(QStringLiteral("UTF8")), qPrintable(run.out));
        else
            QVERIFY2(run.out.contains(notice), qPrintable(run.out));

        QCOMPARE(textColumnForms(out), columns);

        const BankRows rows = readBankFile(out);
        QCOMPARE(rows.questions.size(), 1);
        QCOMPARE(rows.questions[0].erotisi, question);
        // A question without a picture line is stored with the picture name 0, not with an empty
        // text.
        QCOMPARE(rows.questions[0].eikona, picture.isEmpty() ? QStringLiteral("0") : picture);
        QCOMPARE(rows.answers.size(), 2);
        QCOMPARE(rows.answers[0].apantisi, answer);
    }

    // Every character the table lets into a WIN1253 column is one the engine
    // stores and gives back unchanged.
    void windows1253TableAgreesWithTheEngine()
    {
        QString all;
        // The counter is 16 bits wide, so the bound stays below 0x10000. With that value as the
        // bound the counter would wrap to 0 and the loop would not end.
        for (char16_t c = 0x20; c < 0x10000 - 1; ++c) {
            // Control characters and 0x7F are left out, which leaves 0x7F - 0x20 = 95 printable
            // ASCII characters. With the 111 above them, the text has 206.
            if (c != 0x7F && inWindows1253(c))
                all += QChar(c);
        }
        // Printable ASCII and the 111 assigned bytes above 0x7F.
        QCOMPARE(all.size(), 0x7F - 0x20 + 111);
        BankRows rows = fullRows();
        rows.questions[0].erotisi = all;
        rows.answers[0].apantisi = all;
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("RT.FDB"));
        // Goes past the source reader and hands the rows straight to the bank writer. The texts
        // member is expected to be unset, so the round trip below is made in WIN1253 columns and
        // not in UTF8 ones, which would hold the text in any case.
        QVERIFY(!buildBankFile(rows, out, false).texts);
        const BankRows back = readBankFile(out);
        QCOMPARE(back.questions[0].erotisi, all);
        QCOMPARE(back.answers[0].apantisi, all);
    }

    // b.rtq is written first but a.rtq has to be read first, so question 600 gets row 1 although
    // its id is the larger one. The text file beside them must not be read.
    void buildReadsFolderInNameOrder()
    {
        QTemporaryDir dir;
        const QString sources = dir.filePath(QStringLiteral("src"));
        QDir().mkpath(sources);
        // Windows line ends and a byte-order mark are read as well.
        QVERIFY(writeFile(sources + "/b.rtq",
                          "\xEF\xBB\xBFquestion 5\r\nchapter 1\r\ntext Β\r\n- x\r\n+ y\r\n"));
        QVERIFY(writeFile(sources + "/a.rtq", "question 600\nchapter 2\ntext Α\n+ x\n- y\n"));
        QVERIFY(writeFile(sources + "/notes.txt", "not a source"));
        const QString out = dir.filePath(QStringLiteral("RT.FDB"));
        const ToolRun run = runTool({QStringLiteral("build"), sources, out});
        QVERIFY2(run.status == RtbankOk, qPrintable(run.err));
        const BankRows rows = readBankFile(out);
        QCOMPARE(rowsText(rows).mid(0, 2), (QStringList{"Q 1|2|600|Α|0|0000", "Q 2|1|5|Β|0|0000"}));
        // The first four lines are two questions and the two answers of a.rtq. That exactly two
        // lines follow shows that nothing was added from notes.txt.
        QCOMPARE(rowsText(rows).mid(4), (QStringList{"A 3|5|1|x|0", "A 4|5|2|y|-1"}));
    }

    void buildAtPaths_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addRow("plain") << "RT.FDB";
        QTest::addRow("Greek folder") << "Τράπεζα ερωτήσεων/RT.FDB";
        // A single quote must survive wherever the path becomes part of an SQL statement or a
        // connection text, and it appears here in the folder name as well as in the file name.
        QTest::addRow("quotes in names") << "O'Brien/τ'ράπεζα \"νέα\".FDB";
    }

    void buildAtPaths()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        const QString out = dir.filePath(relative);
        // The target folder is made beforehand, so the test is about the characters in the path
        // and not about creating folders.
        QDir().mkpath(QFileInfo(out).absolutePath());
        const ToolRun run =
            runTool({QStringLiteral("build"), fixture(QStringLiteral("rtbank_good.rtq")), out});
        QVERIFY2(run.status == RtbankOk, qPrintable(run.err));
        QCOMPARE(readBankFile(out).questions.size(), 3);
        QCOMPARE(folderEntries(QFileInfo(out).absolutePath()),
                 QStringList{QFileInfo(out).fileName()});
    }

    void buildKeepsExistingFile()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("RT.FDB"));
        // The existing file is not a bank at all. Any file at the target path counts as something
        // to keep, whatever it holds.
        QVERIFY(writeFile(out, "keep me"));
        const QStringList args = {QStringLiteral("build"),
                                  fixture(QStringLiteral("rtbank_good.rtq")), out};
        const ToolRun refused = runTool(args);
        QCOMPARE(refused.status, int(RtbankFailed));
        QVERIFY2(refused.err.contains(QStringLiteral("υπάρχει ήδη")) &&
                     refused.err.contains("--replace"),
                 qPrintable(refused.err));
        QCOMPARE(readFile(out), QByteArray("keep me"));

        // The same arguments with --replace added must now succeed, and again leave only the bank
        // in the folder.
        const ToolRun replaced = runTool(args + QStringList{QStringLiteral("--replace")});
        QVERIFY2(replaced.status == RtbankOk, qPrintable(replaced.err));
        QCOMPARE(readBankFile(out).questions.size(), 3);
        QCOMPARE(folderEntries(dir.path()), QStringList{"RT.FDB"});
    }

    // Failure is tested with the bank writer directly and with replacing allowed, so that keeping
    // the old file depends on the writer finishing its work before it touches the target.
    void failedBuildLeavesNoPartialBank()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("RT.FDB"));
        QCOMPARE(runTool({QStringLiteral("build"), fixture(QStringLiteral("rtbank_good.rtq")), out})
                     .status,
                 int(RtbankOk));
        const QByteArray before = readFile(out);

        // The text is wider than either form of its column, so the inserts
        // fail half-way.
        BankRows rows = fullRows();
        // Index 10 is question 11, so ten good questions go in before the one that fails. The
        // error has to name that question.
        rows.questions[10].erotisi = QString(kTextColumnSize + 2, u'Ω');
        // The first target exists and must keep its bytes, while the second must not come into
        // being at all.
        for (const QString& target : {out, dir.filePath(QStringLiteral("new.FDB"))}) {
            bool failed = false;
            try {
                buildBankFile(rows, target, true);
            } catch (const AppError& e) {
                failed = true;
                QVERIFY2(e.message().contains(QStringLiteral("ερώτησης 11")),
                         qPrintable(e.message()));
            }
            QVERIFY(failed);
        }
        QCOMPARE(readFile(out), before);
        QCOMPARE(folderEntries(dir.path()), QStringList{"RT.FDB"});
    }

    // Each row gives a source, the line the error has to point to, counted from 1, and a piece of
    // its message. An error about something a block lacks points to the question line, because
    // there is no line of its own to show.
    void sourceErrors_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        const QByteArray answers = "- a\n+ b\n";
        QTest::addRow("unknown keyword") << "question 5\nchapter 1\nanswer x\ntext T\n" + answers
                                         << 3 << "άγνωστη λέξη-κλειδί «answer»";
        QTest::addRow("duplicate id") << "question 5\nchapter 1\ntext T\n" + answers +
                                             "\nquestion 5\nchapter 1\ntext U\n" + answers
                                      << 7 << "το αναγνωριστικό 5 υπάρχει ήδη · (πρώτη φορά στο";
        QTest::addRow("five answers")
            << QByteArray("question 5\nchapter 1\ntext T\n- a\n+ b\n- c\n- d\n- e\n") << 8
            << "περισσότερες από 4 απαντήσεις";
        QTest::addRow("one answer")
            << QByteArray("question 5\nchapter 1\ntext T\n+ a\n") << 1 << "χρειάζονται 2 έως 4";
        QTest::addRow("missing text")
            << "question 5\nchapter 1\n" + answers << 1 << "λείπει η γραμμή «text»";
        QTest::addRow("missing chapter")
            << "question 5\ntext T\n" + answers << 1 << "λείπει η γραμμή «chapter»";
        QTest::addRow("chapter against id") << "question 600\nchapter 1\ntext T\n" + answers << 1
                                            << "το κεφάλαιο είναι 1, ενώ το αναγνωριστικό 600";
        QTest::addRow("id outside chapters") << "question 900\nchapter 4\ntext T\n" + answers << 1
                                             << "έξω από τις περιοχές των κεφαλαίων";
        QTest::addRow("id not a number")
            << "question δέκα\nchapter 1\ntext T\n" + answers << 1 << "δεν είναι ακέραιος";
        QTest::addRow("unknown set") << "question 5\nchapter 1\nsets ENTRY KAT2\ntext T\n" + answers
                                     << 3 << "άγνωστο σύνολο ερωτήσεων «KAT2»";
        QTest::addRow("unsafe picture")
            << "question 5\nchapter 1\npicture ../RT\ntext T\n" + answers << 3
            << "δεν είναι απλό όνομα";
        QTest::addRow("line after the block")
            << "question 5\nchapter 1\ntext T\n" + answers + "\nchapter 2\n"
            << 7 << "δεν ανήκει σε ερώτηση";
        QTest::addRow("answer after a blank line")
            << QByteArray("question 5\nchapter 1\ntext T\n- a\n\n+ b\n") << 6
            << "δεν ανήκει σε ερώτηση";
        QTest::addRow("continuation of a keyword")
            << "question 5\nchapter 1\n  more\ntext T\n" + answers << 3 << "γραμμή συνέχειας";
        QTest::addRow("one-blank indent")
            << "question 5\nchapter 1\ntext T\n more\n" + answers << 4 << "μη αναμενόμενη εσοχή";
        // The two bytes cannot occur in UTF-8, so the error must point to the line that holds them
        // instead of letting replacement characters into the bank.
        QTest::addRow("invalid UTF-8")
            << "question 5\nchapter 1\ntext \xff\xfe\n" + answers << 3 << "UTF-8";
        QTest::addRow("text twice")
            << "question 5\nchapter 1\ntext T\ntext U\n" + answers << 4 << "δεύτερη φορά";
        QTest::addRow("explanation before the answers")
            << "question 5\nchapter 1\ntext T\nexplain E\n" + answers << 4
            << "η γραμμή «explain» γράφεται μετά την τελευταία απάντηση";
        QTest::addRow("answer after the explanation")
            << QByteArray("question 5\nchapter 1\ntext T\n- a\n+ b\nexplain E\n- c\n") << 7
            << "απάντηση μετά τη γραμμή «explain»";
        QTest::addRow("explanation twice")
            << "question 5\nchapter 1\ntext T\n" + answers + "explain E\nexplain F\n"
            << 7 << "η γραμμή «explain» δίνεται δεύτερη φορά";
        QTest::addRow("explanation without text")
            << "question 5\nchapter 1\ntext T\n" + answers + "explain  \n"
            << 6 << "η γραμμή «explain» δεν έχει κείμενο";
        // One character over the limit. The letter x is in windows-1253, yet the limit in the
        // message is the smaller one of the UTF8 form, 8191.
        QTest::addRow("explanation too long")
            << "question 5\nchapter 1\ntext T\n" + answers + "explain " +
                   QByteArray(kTextColumnSize + 1, 'x') + "\n"
            << 6 << "η επεξήγηση είναι μεγαλύτερη από 8191 χαρακτήρες";
    }

    void sourceErrors()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, line);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.rtq"));
        QVERIFY(writeFile(path, source));
        const QString out = dir.filePath(QStringLiteral("RT.FDB"));
        const ToolRun run = runTool({QStringLiteral("build"), path, out});
        QCOMPARE(run.status, int(RtbankFailed));
        // Breaks an expected message at " · " into the parts that must all be found. A message
        // without that mark stays one part.
        const QStringList parts = message.split(QStringLiteral(" · "));
        const QString at = QStringLiteral("%1:%2: ").arg(path).arg(line);
        const QStringList lines = run.err.split(u'\n');
        // Place and message must be in the same line of the error output. Other errors may be
        // there too, since one mistake in a block can lead to more than one of them.
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
            return l.contains(at) && std::all_of(parts.begin(), parts.end(),
                                                 [&](const QString& p) { return l.contains(p); });
        });
        QVERIFY2(found, qPrintable(run.err));
        // A source with errors must not leave a bank behind, not even one with the good questions
        // in it.
        QVERIFY(!QFileInfo::exists(out));
    }

    // A row starts from fullRows, which meets the paper composition exactly, and changes it by one
    // mutation, so what check finds comes from that change alone. Errors give RtbankFailed, while
    // warnings alone leave the status at RtbankOk.
    void check_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<bool>("otherKeeper");
        QTest::addColumn<bool>("picturesElsewhere");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("expected");

        const Mutation none = [](BankRows&) {};
        // The numbers in the table lines are the questions needed and the questions present.
        // Positions 61-100 of ENTRY need 40 from chapter 4, and fullRows has just 40 there.
        QTest::addRow("meets every block")
            << none << false << false << int(RtbankOk)
            << QStringList{"ENTRY      61-100   4         761-839                 40          40\n",
                           "KAT1_A     31-50    3         694-760                 20          20\n",
                           "Αποτέλεσμα: 0 σφάλματα, 0 προειδοποιήσεις."};
        QTest::addRow("pictures in another folder")
            << none << false << true << int(RtbankOk) << QStringList{"Αποτέλεσμα: 0 σφάλματα"};
        QTest::addRow("lower-case tables, BLOB and one-byte texts, NULLs")
            << none << true << false << int(RtbankOk) << QStringList{"Αποτέλεσμα: 0 σφάλματα"};
        // Index 50 + 30 + 20 = 100 is id 761. Taking it out of ENTRY leaves 39 questions for the
        // 40 places of that block, because there is no spare one.
        QTest::addRow("block short of questions")
            << Mutation([](BankRows& rows) { rows.questions[50 + 30 + 20].sets[0] = 0; }) << false
            << false << int(RtbankFailed)
            << QStringList{
                   "ENTRY      61-100   4         761-839                 40          39  ΛΕΙΠΟΥΝ "
                   "1",
                   "Ο τύπος ENTRY, θέσεις 61-100 (κεφάλαιο 4): χρειάζονται 40 ερωτήσεις του "
                   "συνόλου ENTRY με αναγνωριστικά 761-839, υπάρχουν 39"};
        QTest::addRow("duplicate id counted once")
            << Mutation([](BankRows& rows) {
                   // Question 762 leaves ENTRY_A and a second row of 761 comes in, so the set
                   // still has 40 rows but only 39 different ids. Counting rows instead of ids
                   // would let this bank pass.
                   rows.questions[101].sets[2] = 0;
                   QuestionRow copy = rows.questions[100];
                   // A number that the 140 rows do not use, so only the id is repeated and not the
                   // row number.
                   copy.aa = 1000;
                   rows.questions << copy;
               })
            << false << false << int(RtbankFailed)
            << QStringList{"ENTRY_A    41-80    4         761-839                 40          39",
                           "Ερώτηση 761: το αναγνωριστικό 761 υπάρχει ήδη"};
        QTest::addRow("missing picture")
            << Mutation([](BankRows& rows) { rows.questions[1].eikona = QStringLiteral("Apon"); })
            << false << false << int(RtbankFailed)
            << QStringList{"Ερώτηση 2: η εικόνα", "Apon.jpg\" δεν υπάρχει",
                           "Αποτέλεσμα: 1 σφάλμα,"};
        // Questions 2, 3 and 4 name the same missing file. That has to give one error at the first
        // of them with the others listed, and one error in the total.
        QTest::addRow("picture missing for several questions, folder not given")
            << Mutation([](BankRows& rows) {
                   for (int r : {1, 2, 3})
                       rows.questions[r].eikona = QStringLiteral("Apon");
               })
            << false << false << int(RtbankFailed)
            << QStringList{"  Ερώτηση 2: η εικόνα",
                           "Apon.jpg\" δεν υπάρχει (τη δείχνουν και οι "
                           "ερωτήσεις 3, 4)\n  Οι εικόνες αναζητήθηκαν στον φάκελο της τράπεζας",
                           "δώστε τον φάκελο εικόνων", "Αποτέλεσμα: 1 σφάλμα,"};
        // The file spasmeni.jpg exists but holds plain text. The error must therefore come from
        // decoding the image, since looking for the file succeeds.
        QTest::addRow("undecodable picture")
            << Mutation(
                   [](BankRows& rows) { rows.questions[2].eikona = QStringLiteral("spasmeni"); })
            << false << false << int(RtbankFailed)
            << QStringList{"Ερώτηση 3: η εικόνα", "δεν διαβάζεται"};
        QTest::addRow("picture name leaves the folder")
            << Mutation([](BankRows& rows) { rows.questions[2].eikona = QStringLiteral("../RT"); })
            << false << false << int(RtbankFailed)
            << QStringList{"Ερώτηση 3: το όνομα εικόνας \"../RT\" δεν είναι απλό όνομα αρχείου"};
        QTest::addRow("empty picture name")
            << Mutation([](BankRows& rows) { rows.questions[2].eikona.clear(); }) << false << false
            << int(RtbankFailed) << QStringList{"Ερώτηση 3: το όνομα εικόνας \"\" δεν είναι απλό"};
        // A question with no correct answer is a warning only, so the status stays RtbankOk.
        QTest::addRow("no correct answer")
            << Mutation([](BankRows& rows) { answer(rows, 4, 2).sosto = 0; }) << false << false
            << int(RtbankOk)
            << QStringList{"Ερώτηση 4: καμία απάντηση δεν είναι σημειωμένη ως σωστή",
                           "0 σφάλματα, 1 προειδοποίηση"};
        QTest::addRow("several correct answers")
            << Mutation([](BankRows& rows) {
                   // With answer 2 already marked, the question now has three marks: 1, 2 and 3.
                   // The expected text says that the last one counts, which here is answer 3.
                   answer(rows, 4, 1).sosto = kCorrectAnswerMark;
                   answer(rows, 4, 3).sosto = kCorrectAnswerMark;
               })
            << false << false << int(RtbankOk)
            << QStringList{"Ερώτηση 4: σημειωμένες ως σωστές είναι οι απαντήσεις 1, 2, 3· μετρά η "
                           "τελευταία"};
        QTest::addRow("answer 2 missing")
            << Mutation([](BankRows& rows) { removeAnswer(rows, 4, 2); }) << false << false
            << int(RtbankFailed) << QStringList{"Ερώτηση 4: λείπει η απάντηση 2"};
        QTest::addRow("answer 1 empty")
            << Mutation([](BankRows& rows) { answer(rows, 4, 1).apantisi.clear(); }) << false
            << false << int(RtbankFailed) << QStringList{"Ερώτηση 4: η απάντηση 1 είναι κενή"};
        QTest::addRow("second answer 1")
            << Mutation([](BankRows& rows) {
                   AnswerRow extra = answer(rows, 4, 1);
                   // Lies beyond the 560 row numbers in use, so that only the answer number is
                   // repeated. The copy was taken before the append because answer returns a
                   // reference into the same list.
                   extra.aa = 10000;
                   rows.answers << extra;
               })
            << false << false << int(RtbankFailed)
            << QStringList{
                   "Απάντηση 1 της ερώτησης 4: η ερώτηση 4 έχει δεύτερη απάντηση με αριθμό 1"};
        QTest::addRow("chapter against id")
            << Mutation([](BankRows& rows) { rows.questions[4].kefalaio = 2; }) << false << false
            << int(RtbankFailed)
            << QStringList{
                   "Ερώτηση 5: το κεφάλαιο είναι 2, ενώ το αναγνωριστικό 5 ανήκει στο κεφάλαιο 1"};
        QTest::addRow("explanations of questions that exist")
            << Mutation([](BankRows& rows) {
                   rows.explanations << ExplanationRow{1, QStringLiteral("Γιατί η 2.")}
                                     << ExplanationRow{566, QStringLiteral("Γιατί η 2 × 1.")};
               })
            << false << false << int(RtbankOk)
            << QStringList{"140 ερωτήσεις, 560 απαντήσεις, 2 επεξηγήσεις.",
                           "Αποτέλεσμα: 0 σφάλματα, 0 προειδοποιήσεις."};
        // Id 565 falls between the first span, which ends at 50, and the second, which starts at
        // 566, so no question in fullRows has it.
        QTest::addRow("explanation of a question that does not exist")
            << Mutation([](BankRows& rows) {
                   rows.explanations << ExplanationRow{565, QStringLiteral("Ορφανή.")};
               })
            << false << false << int(RtbankFailed)
            << QStringList{"Επεξήγηση της ερώτησης 565: η ερώτηση δεν υπάρχει",
                           "Αποτέλεσμα: 1 σφάλμα, 0 προειδοποιήσεις."};
        QTest::addRow("second explanation of a question")
            << Mutation([](BankRows& rows) {
                   rows.explanations << ExplanationRow{4, QStringLiteral("Πρώτη.")}
                                     << ExplanationRow{4, QStringLiteral("Δεύτερη.")};
               })
            << false << false << int(RtbankFailed)
            << QStringList{"Επεξήγηση της ερώτησης 4: δεύτερη επεξήγηση της ίδιας ερώτησης"};
        // The empty explanation is written as NULL in this form and must be read as an empty text,
        // which is a warning and not an error.
        QTest::addRow("lower-case BLOB explanations, one NULL")
            << Mutation([](BankRows& rows) {
                   rows.explanations << ExplanationRow{4, QString()}
                                     << ExplanationRow{5, QStringLiteral("Γιατί η 2.")};
               })
            << true << false << int(RtbankOk)
            << QStringList{"Επεξήγηση της ερώτησης 4: είναι κενή", "0 σφάλματα, 1 προειδοποίηση"};
    }

    // Builds the changed bank, puts two image files where the row wants them, runs check and looks
    // for the expected pieces of output.
    void check()
    {
        QFETCH(Mutation, mutate);
        QFETCH(bool, otherKeeper);
        QFETCH(bool, picturesElsewhere);
        QFETCH(int, status);
        QFETCH(QStringList, expected);

        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("RT.FDB"));
        BankRows rows = fullRows();
        // The change has to come before the SQL is made, since the bank is not altered afterwards.
        mutate(rows);
        const QString error = buildWithIsql(bank, rows, otherKeeper);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // The bank names "Sxima1"; the file's letter case differs.
        const QString pictures =
            picturesElsewhere ? dir.filePath(QStringLiteral("eikones")) : dir.path();
        QDir().mkpath(pictures);
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(pictures + QStringLiteral("/sxima1.JPG"), "JPG"));
        // Written for all rows although one mutation alone refers to it. An image that no question
        // names must not count as an error.
        QVERIFY(writeFile(pictures + QStringLiteral("/spasmeni.jpg"), "not a JPEG"));

        // With pictures in another folder the bank's own folder holds none, so that row passes
        // only if the extra argument is really used.
        QStringList args = {QStringLiteral("check"), bank};
        if (picturesElsewhere)
            args << pictures;
        const ToolRun run = runTool(args);
        // The output is compared before the status, so that a failing row shows the full text of
        // the run and not just two differing numbers.
        for (const QString& text : std::as_const(expected))
            QVERIFY2(run.out.contains(text), qPrintable(run.out + run.err));
        QCOMPARE(run.status, status);
    }

    // Each row gives a source, the kind of warning to look at and the question ids expected in it.
    // Most kinds are tried on both sides of a limit, so a changed limit shows up as a changed list
    // of ids.
    void reportFindings_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("questions"); // empty: no finding of the kind

        const QStringList ohms = {"+50 Ω", "-200 Ω", "-100 Ω", "-25 Ω"};
        // The long correct answer has far more characters than the wrong ones. In the other form
        // it has 5 against 7, so it is not the longest.
        const auto longest = [](int id, bool correctLongest) {
            return rtq(id, QStringLiteral("Ερώτηση %1;").arg(id),
                       {correctLongest ? "+Μια πολύ μακριά σωστή απάντηση" : "+Σωστή", "-Λάθος α",
                        "-Λάθος β", "-Λάθος γ"});
        };
        QTest::addRow("correct longest in 2 of 4")
            << longest(1, true) + longest(2, true) + longest(3, false) + longest(4, false)
            << "longest_share" << QList<int>{1, 2};
        QTest::addRow("correct longest in 1 of 4")
            << longest(1, true) + longest(2, false) + longest(3, false) + longest(4, false)
            << "longest_share" << QList<int>{};
        // Values and labels are left out: only word answers count.
        const auto value = [](int id) {
            // A question on values whose correct answer is also the longest one. It would raise
            // the share of longest correct answers if it were counted.
            return rtq(id, QStringLiteral("Πόση τάση %1;").arg(id),
                       {"+Περίπου 12,5 V", "-5 V", "-Το 2", "-1 kV"});
        };
        QTest::addRow("longest among words in 2 of 5, values not counted")
            << longest(1, true) + longest(2, true) + longest(3, false) + longest(4, false) +
                   longest(5, false) + rtq(6, "Πόσο;", {"+Το 1", "-Το 2", "-Το 3"}) + value(7) +
                   value(8) + value(9) + value(10)
            << "longest_share" << QList<int>{1, 2};
        // Among the word answers the share is 1 of 4, which is not reported. With the four value
        // questions counted it would be 5 of 8.
        QTest::addRow("longest among words in 1 of 4, and in four values")
            << longest(1, true) + longest(2, false) + longest(3, false) + longest(4, false) +
                   value(5) + value(6) + value(7) + value(8)
            << "longest_share" << QList<int>{};

        // The phrase is the last of four answers. When it is right the first answer loses its
        // mark, so exactly one of the four is correct in both forms.
        const auto noneOrAll = [](int id, const char* answer, bool right) {
            return rtq(id, QStringLiteral("Ερώτηση %1;").arg(id),
                       {QStringLiteral("%1Β").arg(right ? '-' : '+'), "-Γ", "-Δ",
                        (right ? u'+' : u'-') + QString::fromUtf8(answer)});
        };
        // Questions offering such an answer, the first `right` of them keyed with it.
        const auto offering = [&](int first, int n, int right, const char* answer) {
            // Ids run on from first, and the ones keyed with the phrase come at the start:
            // offering(1, 5, 1, ...) makes questions 1 to 5 with the phrase correct in question 1
            // only.
            QByteArray out;
            for (int k = 0; k < n; ++k)
                out += noneOrAll(first + k, answer, k < right);
            return out;
        };
        QTest::addRow("all of the above right in 4 of 4")
            << offering(1, 4, 4, "Όλα τα παραπάνω") << "none_or_all" << QList<int>{1, 2, 3, 4};
        QTest::addRow("none of these right in 0 of 4")
            << offering(1, 4, 0, "Κανένα από αυτά") << "none_or_all" << QList<int>{1, 2, 3, 4};
        // 1 of 4 is 25 %, which still counts as in range. The next row has 1 of 5, or 20 %, and is
        // reported with all the questions that offer the phrase, not just the one keyed with it.
        QTest::addRow("right in 1 of 4, the lower bound")
            << offering(1, 4, 1, "Και τα δύο") << "none_or_all" << QList<int>{};
        QTest::addRow("right in 1 of 5, under a quarter")
            << offering(1, 5, 1, "Καμία") << "none_or_all" << QList<int>{1, 2, 3, 4, 5};
        // 3 of 5 is 60 % and still in range, while 5 of 8 in the next row is 62.5 % and is
        // reported.
        QTest::addRow("right in 3 of 5, the upper bound")
            << offering(1, 5, 3, "Καμία από αυτές") << "none_or_all" << QList<int>{};
        QTest::addRow("right in 5 of 8, over three fifths")
            << offering(1, 8, 5, "Κανένα από τα παραπάνω") << "none_or_all"
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::addRow("three always right, too few to judge")
            << offering(1, 3, 3, "Και τα τρία") << "none_or_all" << QList<int>{};
        // Only the listed phrases count; a denial or a longer sentence does not.
        QTest::addRow("denials and sentences not counted")
            << noneOrAll(1, "Δεν έχει καμία επίδραση", false) +
                   noneOrAll(2, "Δεν χρειάζεται προστασία", false) + noneOrAll(3, "Τίποτε", false) +
                   noneOrAll(4, "Κανένα φίλτρο δεν βοηθά", false)
            << "none_or_all" << QList<int>{};
        QTest::addRow("no such answers") << plainQuestions(1) << "none_or_all" << QList<int>{};
        // One question offering two of them counts once.
        QTest::addRow("two phrases in one question count once")
            << rtq(1, "Α;", {"+Β", "-Γ", "-Και τα δύο", "-Κανένα από τα δύο"}) +
                   offering(2, 3, 1, "Όλες οι παραπάνω")
            << "none_or_all" << QList<int>{};
        // Per chapter: right in chapter 1 does not excuse never in chapter 4
        // (ids from 761); the whole bank warns on its own.
        QTest::addRow("never right in one chapter, the bank in range")
            << offering(1, 8, 4, "Κανένα") + offering(770, 4, 0, "Κανένα") << "none_or_all"
            << QList<int>{770, 771, 772, 773};
        // Chapter 1 has 3 of 8, chapter 4 has 3 of 4 and the bank 6 of 12. Only the 75 % of
        // chapter 4 is out of range.
        QTest::addRow("mostly right in one chapter, the bank in range")
            << offering(1, 8, 3, "Κανένα") + offering(770, 4, 3, "Καμιά") << "none_or_all"
            << QList<int>{770, 771, 772, 773};
        // Three questions are too few to judge a chapter, but together they make 6 of 6 for the
        // bank, so the warning lists the questions of both chapters.
        QTest::addRow("three in each chapter, the bank always right")
            << offering(1, 3, 3, "Όλα αυτά") + offering(770, 3, 3, "Και οι δύο") << "none_or_all"
            << QList<int>{1, 2, 3, 770, 771, 772};
        QTest::addRow("in range in every chapter")
            << offering(1, 6, 2, "Κανένα") + offering(770, 4, 2, "Όλες οι παραπάνω")
            << "none_or_all" << QList<int>{};

        // Key length: a key 1.5 times the next longest answer in more than 3 %
        // of a chapter's word-answer questions.
        const auto keyOf = [](int id, const char* key) {
            return rtq(id, QStringLiteral("Ερώτηση %1;").arg(id),
                       {u'+' + QString::fromUtf8(key), "-Λάθος αα", "-Λάθος ββ", "-Λάθος γγ"});
        };
        // Filler whose key has 8 characters, the same as its wrong answers. It enlarges the
        // chapter without adding a long key.
        const auto evenKeys = [&](int first, int n) {
            QByteArray out;
            for (int k = 0; k < n; ++k)
                out += keyOf(first + k, "Σωστή αα");
            return out;
        };
        // "Λάθος αα" has 8 characters: 12 is 1.5 times it, 11 is not.
        QTest::addRow("key 1.5 times in 1 of 33")
            << keyOf(1, "Σωστή αα βγδ") + evenKeys(2, 32) << "key_length" << QList<int>{1};
        QTest::addRow("key 1.5 times in 1 of 34, 1.4 times in another")
            << keyOf(1, "Σωστή αα βγ") + keyOf(2, "Σωστή αα βγδ") + evenKeys(3, 32) << "key_length"
            << QList<int>{};
        QTest::addRow("key 1.5 times in 2 of 40")
            << keyOf(1, "Σωστή αα βγδ") + keyOf(2, "Σωστή αα βγδε") + evenKeys(3, 38)
            << "key_length" << QList<int>{1, 2};
        // The key has 14 characters against 4, but its question is about values. If it were
        // counted, 1 of 11 would be over 9 %.
        QTest::addRow("long keys among values not counted")
            << rtq(1, "Πόση;", {"+Περίπου 12,5 V", "-5 V", "-1 V", "-2 V"}) + evenKeys(2, 10)
            << "key_length" << QList<int>{};
        // Per chapter: a long key in chapter 4 is judged among chapter 4's questions.
        QTest::addRow("long key in a small chapter")
            << evenKeys(1, 40) + keyOf(770, "Σωστή αα βγδ") + evenKeys(771, 3) << "key_length"
            << QList<int>{770};

        // Offers one yes and one no among four answers. keyedNo moves the correct mark between the
        // two, and the other two answers stay wrong.
        const auto yesNo = [](int id, const char* text, bool keyedNo) {
            return rtq(id, QString::fromUtf8(text),
                       {keyedNo ? "-Ναι, πάντα" : "+Ναι, πάντα",
                        keyedNo ? "+Όχι, ποτέ" : "-Όχι, ποτέ", "-Μόνο τη νύχτα", "-Μόνο με άδεια"});
        };
        QTest::addRow("yes/no keyed no in 4 of 4")
            << yesNo(720, "Χρειάζεται;", true) + yesNo(721, "Ισχύει;", true) +
                   yesNo(722, "Γίνεται;", true) + yesNo(723, "Πρέπει;", true)
            << "yes_no" << QList<int>{720, 721, 722, 723};
        // The warning lists only the questions keyed with the answer that occurs too often, so
        // 725, the one keyed no, is not in it.
        QTest::addRow("yes/no keyed yes in 5 of 6")
            << yesNo(720, "Α;", false) + yesNo(721, "Β;", false) + yesNo(722, "Γ;", false) +
                   yesNo(723, "Δ;", false) + yesNo(724, "Ε;", false) + yesNo(725, "Ζ;", true)
            << "yes_no" << QList<int>{720, 721, 722, 723, 724};
        // Over all eight questions yes and no are level at four each. The four that ask whether
        // something is permitted are all keyed no, so they are judged as a group of their own.
        QTest::addRow("every permission keyed no, yes/no balanced")
            << yesNo(720, "Επιτρέπεται η μουσική;", true) +
                   yesNo(721, "Επιτρέπεται η κρυπτογράφηση;", true) +
                   yesNo(722, "Στην Ελλάδα επιτρέπεται η εκπομπή χωρίς διακριτικό;", true) +
                   yesNo(723, "Επιτρέπεται η διαφήμιση;", true) + yesNo(724, "Α;", false) +
                   yesNo(725, "Β;", false) + yesNo(726, "Γ;", false) + yesNo(727, "Δ;", false)
            << "yes_no" << QList<int>{720, 721, 722, 723};
        QTest::addRow("yes/no keyed no in 3 of 4")
            << yesNo(720, "Επιτρέπεται Α;", true) + yesNo(721, "Επιτρέπεται Β;", true) +
                   yesNo(722, "Επιτρέπεται Γ;", true) + yesNo(723, "Επιτρέπεται Δ;", false)
            << "yes_no" << QList<int>{};
        // A question counts as yes/no only when both kinds of answer are offered. Here all four
        // keys start with no, but there is no yes to set against them.
        QTest::addRow("no answers of the other kind, so not yes/no")
            << rtq(720, "Α;", {"+Όχι, ποτέ", "-Μόνο τη νύχτα", "-Πάντα"}) +
                   rtq(721, "Β;", {"+Όχι, ποτέ", "-Μόνο τη νύχτα", "-Πάντα"}) +
                   rtq(722, "Γ;", {"+Όχι, ποτέ", "-Μόνο τη νύχτα", "-Πάντα"}) +
                   rtq(723, "Δ;", {"+Όχι, ποτέ", "-Μόνο τη νύχτα", "-Πάντα"})
            << "yes_no" << QList<int>{};

        // The odd answer is also the correct one, three answers beginning with yes against a
        // single no, so its form alone points to the key.
        QTest::addRow("lone no against three yes")
            << rtq(700, "Επιτρέπεται;", {"-Ναι, πάντα", "-Ναι, τη νύχτα", "+Όχι", "-Ναι, με άδεια"})
            << "odd_form" << QList<int>{700};
        QTest::addRow("one text among numbers")
            << rtq(5, "Πόση;", {"-2 A", "-4 A", "-8 A", "+Εξαρτάται από το φορτίο"}) << "odd_form"
            << QList<int>{5};
        QTest::addRow("two yes, two no")
            << rtq(700, "Επιτρέπεται;", {"-Ναι, πάντα", "-Όχι, ποτέ", "+Όχι", "-Ναι, με άδεια"})
            << "odd_form" << QList<int>{};
        // An answer of the "none of them" kind is not reported as the odd text among numbers,
        // unlike the sentence two rows above.
        QTest::addRow("numbers and none of them")
            << rtq(5, "Πόση;", {"-2 A", "-4 A", "-8 A", "+Καμία από αυτές"}) << "odd_form"
            << QList<int>{};

        // The texts differ in capitals, accents, the two blanks in a row and the final sigma,
        // which has no separate capital form. The comparison has to even out all of these.
        QTest::addRow("same text but for case, accents and blanks")
            << rtq(1, "Τι είναι  ο πυκνωτής;", ohms) + rtq(2, "τι ειναι ο ΠΥΚΝΩΤΗΣ;", ohms)
            << "duplicate" << QList<int>{1, 2};
        // The words are the same, but the picture belongs to the question, so a different picture
        // makes it a different question.
        QTest::addRow("same text, other pictures")
            << rtq(1, "Πόση είναι η αντίσταση του σχήματος;", ohms, "a") +
                   rtq(2, "Πόση είναι η αντίσταση του σχήματος;", ohms, "b")
            << "duplicate" << QList<int>{};
        // Only the number changes, from 100 Ω to 200 Ω. Numbers are part of the text, so questions
        // from one template are not taken for duplicates.
        QTest::addRow("same template, other numbers")
            << rtq(1, "Δύο αντιστάτες των 100 Ω παράλληλα;", ohms) +
                   rtq(2, "Δύο αντιστάτες των 200 Ω παράλληλα;",
                       {"+100 Ω", "-400 Ω", "-200 Ω", "-50 Ω"})
            << "duplicate" << QList<int>{};

        QTest::addRow("same numbers, same result")
            << rtq(1, "Δύο αντιστάτες, 100 Ω και 100 Ω, παράλληλα. Πόση η συνολική;", ohms) +
                   rtq(2, "Πόση είναι η ισοδύναμη αντίσταση 100 Ω παράλληλα με 100 Ω;",
                       {"-1 kΩ", "+50 Ω", "-10 Ω", "-500 Ω"})
            << "same_numbers" << QList<int>{1, 2};
        // Question 1 has its numbers in the picture, so the texts share none. What ties the two
        // together is the same correct answer and a wrong answer in common, 200 Ω.
        QTest::addRow("numbers in a picture, shared wrong answers")
            << rtq(1, "Πόση είναι η συνολική αντίσταση του σχήματος;", ohms, "r") +
                   rtq(2, "Δύο αντιστάτες, 100 Ω και 100 Ω, παράλληλα. Πόση η συνολική;",
                       {"+50 Ω", "-200 Ω", "-1 kΩ", "-5 Ω"})
            << "same_numbers" << QList<int>{1, 2};
        // 75 Ω in parallel with 150 Ω is 11250 / 225 = 50 Ω, the same result as for two of 100 Ω.
        // An equal result reached from other numbers must not be reported.
        QTest::addRow("same result from other numbers")
            << rtq(1, "Δύο αντιστάτες, 100 Ω και 100 Ω, παράλληλα. Πόση η συνολική;", ohms) +
                   rtq(2, "Δύο αντιστάτες, 75 Ω και 150 Ω, παράλληλα. Πόση η συνολική;",
                       {"+50 Ω", "-225 Ω", "-75 Ω", "-150 Ω"})
            << "same_numbers" << QList<int>{};

        // The ids are expected in this order: first the question whose text gives the value away,
        // then the one whose answer it is.
        QTest::addRow("text holds another question's answer")
            << rtq(620, "Ποια είναι η συχνότητα κλήσης FM στα 2 m;",
                   {"-145,800 MHz", "+145,500 MHz", "-144,300 MHz", "-144,050 MHz"}) +
                   rtq(621, "Τι κάνετε μετά από επαφή στη συχνότητα κλήσης 145,500 MHz;",
                       {"-Αυξάνετε την ισχύ", "+Αλλάζετε συχνότητα", "-Τίποτε", "-Καλείτε CQ"})
            << "gives_away" << QList<int>{621, 620};
        // The words "σε σειρά" are the key of 94 and also stand in the text of 325. A phrase that
        // short is too common to count as giving an answer away.
        QTest::addRow("short answer in another text")
            << rtq(94, "Πώς συνδέεται το αμπερόμετρο;", {"+Σε σειρά", "-Παράλληλα", "-Στη γη"}) +
                   rtq(325, "Τρεις αντιστάτες συνδέονται σε σειρά. Πόση η συνολική;", ohms)
            << "gives_away" << QList<int>{};

        QTest::addRow("a word of the text in the key only")
            << rtq(82, "Τι πόλωση έχει μια οριζόντια κεραία δίπολο;",
                   {"+Οριζόντια", "-Κατακόρυφη", "-Κυκλική", "-Καμία"})
            << "key_echo" << QList<int>{82};
        // The text has κλειδωμένης and the key κλειδώνει. They share a stem, not a whole word, so
        // the comparison has to look at the beginnings of words.
        QTest::addRow("another form of the word in the key only")
            << rtq(98, "Τι είναι ο βρόχος κλειδωμένης φάσης (PLL);",
                   {"-Φίλτρο αρμονικών", "+Κύκλωμα που κλειδώνει τη συχνότητα ενός ταλαντωτή",
                    "-Ενισχυτής ισχύος", "-Τύπος κεραίας"})
            << "key_echo" << QList<int>{98};
        // The word no longer points to the key once a wrong answer holds it as well.
        QTest::addRow("the word in a wrong answer too")
            << rtq(82, "Τι πόλωση έχει μια οριζόντια κεραία δίπολο;",
                   {"+Οριζόντια", "-Κατακόρυφη", "-Οριζόντια και κατακόρυφη μαζί", "-Καμία"})
            << "key_echo" << QList<int>{};
        // Text and key share σταθμού, and ηλεκτρικής begins like ηλεκτροπληξία. Neither may count,
        // so a longer common beginning is no proof that two words are forms of one.
        QTest::addRow("words every question uses, and a shared beginning only")
            << rtq(816, "Ποιο είναι το ασφαλές σημείο της ηλεκτρικής γείωσης του σταθμού;",
                   {"+Ράβδος στο έδαφος του σταθμού, για προστασία από ηλεκτροπληξία",
                    "-Ο σωλήνας του γκαζιού", "-Το κάγκελο", "-Ο σωλήνας του καλοριφέρ"})
            << "key_echo" << QList<int>{};

        // Puts the value into a wrong answer of a question whose other answers are ordinary, so a
        // warning can only come from that value.
        const auto units = [](const char* value) {
            return rtq(
                1, "Πόσο;",
                {"+1 kΩ", QStringLiteral("-%1").arg(QString::fromUtf8(value)), "-10 Ω", "-100 Ω"});
        };
        QTest::addRow("4400 GΩ") << units("4400 GΩ") << "unit_range" << QList<int>{1};
        QTest::addRow("230 kA") << units("230 kA") << "unit_range" << QList<int>{1};
        QTest::addRow("1 Ms") << units("1 Ms") << "unit_range" << QList<int>{1};
        QTest::addRow("1000 dB") << units("1000 dB") << "unit_range" << QList<int>{1};
        QTest::addRow("440 kV") << units("440 kV") << "unit_range" << QList<int>{1};
        // Too small for its unit instead of too large: 0,001 kΩ is just 1 Ω.
        QTest::addRow("0,001 kΩ") << units("0,001 kΩ") << "unit_range" << QList<int>{1};
        // Values that look odd but are fine, with the point read as a thousands separator, so that
        // 14.200 kHz is fourteen thousand and not fourteen. In the third answer the first sign is
        // the mark for a wrong answer and the second is the minus sign of the value.
        QTest::addRow("14.200 kHz, 300.000 km, 4,7 kΩ, 2 kV, −10 dB, 0,5 mA")
            << rtq(1, "Στα 14.200 kHz, 300.000 km;", {"+4,7 kΩ", "-2 kV", "-−10 dB", "-0,5 mA"})
            << "unit_range" << QList<int>{};

        // The one that stands out is question 3, which writes 3600 without a point where the other
        // two write 14.200 and 7.100. The warning goes to the style in the minority.
        QTest::addRow("thousands grouped in one question only")
            << rtq(1, "Πόσα kHz είναι τα 14,2 MHz;", {"+14.200 kHz", "-1.420 kHz", "-142 kHz"}) +
                   rtq(2, "Πόσα kHz είναι τα 7,1 MHz;", {"+7.100 kHz", "-710 kHz", "-71 kHz"}) +
                   rtq(3, "Πόσα kHz είναι τα 3,6 MHz;", {"+3600 kHz", "-360 kHz", "-36 kHz"})
            << "number_format" << QList<int>{3};
        QTest::addRow("decimal point in one question")
            << rtq(1, "Πόση;", {"+2,5 V", "-5 V"}) + rtq(2, "Πόση;", {"+7,5 V", "-5 V"}) +
                   rtq(3, "Πόση;", {"+1.5 V", "-5 V"})
            << "number_format" << QList<int>{3};
        // With a 0 before it the point cannot be a thousands separator, so 0.001 has to be read as
        // a decimal although three digits follow.
        QTest::addRow("decimal point below one")
            << rtq(1, "Πόση;", {"+2,5 V", "-5 V"}) + rtq(2, "Πόση;", {"+7,5 V", "-5 V"}) +
                   rtq(3, "Πόση;", {"+0.001 F", "-5 F"})
            << "number_format" << QList<int>{3};
        // The year 1990 has four digits and no point, yet it must not be taken for a second way of
        // writing thousands.
        QTest::addRow("one style throughout, and a year")
            << rtq(1, "Από το 1990, πόσα kHz είναι τα 14,2 MHz;", {"+14.200 kHz", "-142 kHz"}) +
                   rtq(2, "Πόσα kHz είναι τα 7,1 MHz;", {"+7.100 kHz", "-710 kHz"})
            << "number_format" << QList<int>{};
    }

    // Collects the ids from all warnings of the wanted kind, in the order of the report, and
    // compares the list as a whole. Warnings of other kinds may be present and are passed over.
    void reportFindings()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, kind);
        QFETCH(QList<int>, questions);
        const QJsonObject report = reportOf(source);
        // Keeps a failed run from passing the rows that expect no finding, since reportOf then
        // returns an object without this key.
        QVERIFY(report.contains(QStringLiteral("warnings")));
        QList<int> found;
        QStringList messages;
        for (const QJsonValue& w : report[QStringLiteral("warnings")].toArray()) {
            const QJsonObject o = w.toObject();
            messages << o[QStringLiteral("message")].toString();
            if (o[QStringLiteral("kind")].toString() != kind)
                continue;
            for (const QJsonValue& id : o[QStringLiteral("questions")].toArray())
                found << id.toInt();
        }
        // The messages of all kinds are shown on failure, so it can be seen which warnings the
        // source did raise.
        QVERIFY2(found == questions, qPrintable(messages.join(u'\n')));
    }

    void allOrNonePhrases_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("counted");
        // Capitals, missing accents and a closing full stop do not matter, and "είναι σωστά" may
        // follow. Any other words after the phrase make it an ordinary sentence.
        const std::pair<const char*, bool> cases[] = {
            {"Όλα τα παραπάνω", true},
            {"Όλες οι παραπάνω", true},
            {"Όλοι οι παραπάνω.", true},
            {"Όλα τα παραπάνω είναι σωστά", true},
            {"Όλα αυτά", true},
            {"Και τα δύο", true},
            {"Και οι δύο", true},
            {"Και τα τρία", true},
            {"Και οι τρεις", true},
            {"Κανένα", true},
            {"Καμία", true},
            {"Καμιά", true},
            {"Κανείς", true},
            {"ΚΑΝΕΝΑ ΑΠΟ ΑΥΤΑ", true},
            {"Καμία από αυτές", true},
            {"Κανένα από τα παραπάνω", true},
            {"Καμία από τις παραπάνω", true},
            {"Κανένα από τα δύο", true},
            {"Κανένας από τους δύο", true},
            {"Καμία από τις τρεις", true},
            // Sentences that happen to begin the same way, and denials.
            {"Όλα τα κανάλια του πομπού", false},
            {"Και τα δύο άκρα γειωμένα", false},
            {"Κανένα φίλτρο δεν χρειάζεται", false},
            {"Καμία αλλαγή στο ρεύμα", false},
            {"Δεν έχει καμία επίδραση", false},
            {"Τίποτε", false},
            {"Όλοι οι ραδιοερασιτέχνες", false},
            {"Ναι, όλα", false},
        };
        // The text goes through "%s" because addRow takes a format string as its first argument.
        for (const auto& [answer, counted] : cases)
            QTest::addRow("%s", answer) << QString::fromUtf8(answer) << counted;
    }

    void allOrNonePhrases()
    {
        QFETCH(QString, answer);
        QFETCH(bool, counted);
        QCOMPARE(isAllOrNoneAnswer(answer), counted);
    }

    // Checks the counts themselves, not the warnings drawn from them, first for the whole bank and
    // then for single chapters.
    void reportFigures()
    {
        // Correct answers at 1, 2, 2, 4, 1, 1 and 2; words in all but one,
        // a value; among the words the longest in four, 1.5 times the next
        // in three; one "none of the above", the correct one; one yes/no
        // question, keyed "Όχι".
        const QByteArray source = rtq(1, "Α;", {"+Σωστή", "-Λάθος 1", "-Λάθος 2", "-Λάθος 3"}) +
                                  rtq(2, "Β;", {"-αα", "+ββββ", "-γγγ", "-δ"}) +
                                  rtq(3, "Γ;", {"-αα", "+ββββββ", "-γγγγ", "-δ"}) +
                                  rtq(4, "Ζ;", {"+10 V", "-5 V"}) +
                                  rtq(700, "Η;", {"-Ναι", "+Όχι, ποτέ"}) +
                                  rtq(566, "Δ;", {"-Α", "-Β", "-Γ", "+Κανένα από τα παραπάνω"}) +
                                  // An id outside the chapters counts for the whole bank only.
                                  rtq(900, "Ε;", {"+α", "-β"});
        const QJsonObject report = reportOf(source);
        const QJsonObject bank = report[QStringLiteral("bank")].toObject();
        QCOMPARE(bank[QStringLiteral("questions")].toInt(), 7);
        // The places count from answer 1 to answer 4: questions 1, 4 and 900 have the key first,
        // 2, 3 and 700 second, none third and 566 fourth.
        QCOMPARE(bank[QStringLiteral("correct_position")].toArray(), (QJsonArray{3, 3, 0, 1}));
        QCOMPARE(bank[QStringLiteral("word_questions")].toInt(), 6);
        // These are questions 2, 3, 566 and 700. In question 1 the key has 5 characters against 7,
        // and in 900 both answers have one, and a tie does not count as longest.
        QCOMPARE(bank[QStringLiteral("correct_longest")].toInt(), 4);
        // Question 2 drops out here, since 4 characters against 3 is only 1.33 times. Question 3
        // is exactly on the limit with 6 against 4.
        QCOMPARE(bank[QStringLiteral("correct_longest_1_5")].toInt(), 3);
        QCOMPARE(bank[QStringLiteral("yes_no")].toInt(), 1);
        QCOMPARE(bank[QStringLiteral("yes_no_keyed_no")].toInt(), 1);
        QCOMPARE(bank[QStringLiteral("none_or_all")].toInt(), 1);
        QCOMPARE(bank[QStringLiteral("none_or_all_correct")].toInt(), 1);
        const QJsonArray chapters = report[QStringLiteral("chapters")].toArray();
        QCOMPARE(chapters.size(), 4);
        // Ids 1 to 4 are in chapter 1. Question 4 is about values, which leaves three word
        // questions, and the key is the longest in two of them, 2 and 3.
        QCOMPARE(chapters[0].toObject()[QStringLiteral("questions")].toInt(), 4);
        QCOMPARE(chapters[0].toObject()[QStringLiteral("word_questions")].toInt(), 3);
        QCOMPARE(chapters[0].toObject()[QStringLiteral("correct_longest")].toInt(), 2);
        // Index 2 is chapter 3, which holds question 700 only. The array has all four chapters in
        // order, even one without questions.
        QCOMPARE(chapters[2].toObject()[QStringLiteral("yes_no")].toInt(), 1);
        QCOMPARE(chapters[1].toObject()[QStringLiteral("correct_position")].toArray(),
                 (QJsonArray{0, 0, 0, 1}));
    }

    void reportCommand()
    {
        QTemporaryDir dir;
        const QString clean = dir.filePath(QStringLiteral("clean.rtq"));
        QVERIFY(writeFile(clean, plainQuestions(1)));
        const QString flawed = dir.filePath(QStringLiteral("flawed.rtq"));
        // Adds one question with a value out of range to a source that has no warnings, so the
        // total of one warning in the output belongs to it.
        QVERIFY(writeFile(flawed, plainQuestions(1) + rtq(5, "Πόσο;", {"+1 kΩ", "-4400 GΩ"})));

        const ToolRun text = runTool({QStringLiteral("report"), flawed});
        QCOMPARE(text.status, int(RtbankOk)); // warnings only
        for (const char* part : {"Όλη η τράπεζα: 5 ερωτήσεις", "Κεφάλαιο 1: 5 ερωτήσεις",
                                 "θέση της σωστής: 1: 100 %, 2: 0 %", "Ερώτηση 5: «4400 GΩ»",
                                 "Αποτέλεσμα: 1 προειδοποίηση"})
            QVERIFY2(text.out.contains(QString::fromUtf8(part)), qPrintable(text.out));

        // With --strict the same warning turns the status into a failure. The next check shows
        // that --strict alone does no harm when there is nothing to warn about.
        QCOMPARE(runTool({QStringLiteral("report"), flawed, QStringLiteral("--strict")}).status,
                 int(RtbankFailed));
        QCOMPARE(runTool({QStringLiteral("report"), clean, QStringLiteral("--strict")}).status,
                 int(RtbankOk));

        // The same report from a built bank.
        const QString bank = dir.filePath(QStringLiteral("RT.FDB"));
        QCOMPARE(runTool({QStringLiteral("build"), flawed, bank}).status, int(RtbankOk));
        const ToolRun fromBank = runTool({QStringLiteral("report"), bank});
        // The first line of the text report is cut off before the comparison, and the rest must
        // match to the last character. The figures therefore do not depend on whether the
        // questions came from a source or from a bank.
        QVERIFY2(fromBank.out.endsWith(text.out.mid(text.out.indexOf(u'\n'))),
                 qPrintable(fromBank.out));

        // A source that cannot be read without errors fails even without --strict.
        const ToolRun broken = runTool({QStringLiteral("report"), fixture("rtbank_bad.rtq")});
        QCOMPARE(broken.status, int(RtbankFailed));
    }

    // Questions without an explanation are counted and listed, but are no
    // warning: a bank without any still passes --strict.
    void reportCountsExplanations()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("bank.rtq"));
        const QStringList answers = {"+Σωστό", "-Λάθος πρώτο", "-Λάθος δεύτερο", "-Λάθος τρίτο"};
        QVERIFY(writeFile(source, rtq(1, "Ερώτημα πρώτο;", answers, {}, "Γιατί.") +
                                      rtq(2, "Ερώτημα δεύτερο;", answers) +
                                      rtq(566, "Ερώτημα τρίτο;", answers, {}, "Επειδή.") +
                                      rtq(567, "Ερώτημα τέταρτο;", answers) +
                                      rtq(700, "Ερώτημα πέμπτο;", answers)));
        const QString bank = dir.filePath(QStringLiteral("RT.FDB"));
        QCOMPARE(runTool({QStringLiteral("build"), source, bank}).status, int(RtbankOk));

        // Source and bank are taken through the same checks, so explanations must be counted alike
        // whether they were just read from text or stored in a table.
        for (const QString& path : {source, bank}) {
            const ToolRun text =
                runTool({QStringLiteral("report"), path, QStringLiteral("--strict")});
            QCOMPARE(text.status, int(RtbankOk));
            for (const char* part :
                 {"5 ερωτήσεις, 20 απαντήσεις, 2 επεξηγήσεις.", "Όλη η τράπεζα: 5 ερωτήσεις",
                  "  χωρίς επεξήγηση: 3\n", "Ερωτήσεις χωρίς επεξήγηση (3): 2, 567, 700\n",
                  "Αποτέλεσμα: 0 προειδοποιήσεις"})
                QVERIFY2(text.out.contains(QString::fromUtf8(part)), qPrintable(text.out));

            const ToolRun json =
                runTool({QStringLiteral("report"), path, QStringLiteral("--json")});
            const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
            QCOMPARE(
                report[QStringLiteral("bank")].toObject()[QStringLiteral("without_explanation")],
                QJsonValue(3));
            QList<int> chapters;
            for (const QJsonValue& c : report[QStringLiteral("chapters")].toArray())
                chapters << c.toObject()[QStringLiteral("without_explanation")].toInt();
            // The missing ones are 2 in chapter 1, 567 in chapter 2 and 700 in chapter 3. Chapter
            // 4 has no questions and so counts none.
            QCOMPARE(chapters, (QList<int>{1, 1, 1, 0}));
            QCOMPARE(report[QStringLiteral("without_explanation")].toArray(),
                     (QJsonArray{2, 567, 700}));
        }

        // No explanation at all: a count, and no list of every question.
        const ToolRun none = runTool({QStringLiteral("report"), fixture("rtbank_good.rtq")});
        QVERIFY2(none.out.contains(QStringLiteral("  χωρίς επεξήγηση: 3\n")), qPrintable(none.out));
        QVERIFY2(!none.out.contains(QStringLiteral("Ερωτήσεις χωρίς επεξήγηση")),
                 qPrintable(none.out));
    }

    // Compares three builds of one source: with a picture folder, without one, and with the folder
    // and --quiet. A missing picture is only a warning, so all three succeed.
    void buildWarnsAboutPictures()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("s.rtq"));
        QVERIFY(writeFile(source, rtq(1, "Α;", {"+α", "-β"}, "lost") +
                                      rtq(2, "Β;", {"+α", "-β"}, "lost") +
                                      rtq(3, "Γ;", {"+α", "-β"}, "here")));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(dir.filePath(QStringLiteral("here.jpg")), "JPG"));

        const QString bank = dir.filePath(QStringLiteral("RT.FDB"));
        const ToolRun withFolder = runTool({QStringLiteral("build"), source, bank, dir.path()});
        QCOMPARE(withFolder.status, int(RtbankOk));
        QCOMPARE(withFolder.err.count(QStringLiteral("προειδοποίηση:")), 1);
        QVERIFY2(withFolder.err.contains(QStringLiteral("s.rtq:1: ερώτηση 1: η εικόνα")) &&
                     withFolder.err.contains(QStringLiteral("τη δείχνουν και οι ερωτήσεις 2")),
                 qPrintable(withFolder.err));

        // With no folder given nothing is known about the pictures, so there is no warning and the
        // output points to rtbank check as the next step. From here on --replace is needed because
        // the bank already exists.
        const ToolRun without =
            runTool({QStringLiteral("build"), source, bank, QStringLiteral("--replace")});
        QCOMPARE(without.status, int(RtbankOk));
        QVERIFY2(without.err.isEmpty(), qPrintable(without.err));
        QCOMPARE(without.out.count(QStringLiteral("Επόμενο βήμα: rtbank check")), 1);

        // As the demo bank's build rule runs it: the warnings and nothing else.
        const ToolRun quiet = runTool({QStringLiteral("build"), source, bank, dir.path(),
                                       QStringLiteral("--replace"), QStringLiteral("--quiet")});
        QCOMPARE(quiet.status, int(RtbankOk));
        QCOMPARE(quiet.out, QString());
        // --quiet silences normal output only: the warnings must be the same as in the first run,
        // to the letter.
        QCOMPARE(quiet.err, withFolder.err);
    }

    // The errors arise at different times while the sources are read, but are expected sorted by
    // file and line. All five are listed in one run, so reading does not stop at the first one.
    void buildErrorsInLineOrder()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.rtq"));
        const QString b = dir.filePath(QStringLiteral("b.rtq"));
        // A missing chapter is found at the block's end, a duplicate id after
        // all files are read; both are listed where they stand.
        QVERIFY(writeFile(a, "question 5\ntext T\nanswer x\n- a\n+ b\n\nquestion 6\nchapter 1\n"
                             "text U\n- a\n"));
        QVERIFY(writeFile(b, "question 7\nchapter 1\ntext V\n- a\n+ b\n\nbogus\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("c.rtq")),
                          "question 7\nchapter 1\ntext W\n- a\n+ b\n"));
        const ToolRun run =
            runTool({QStringLiteral("build"), dir.path(), dir.filePath(QStringLiteral("RT.FDB"))});
        QCOMPARE(run.status, int(RtbankFailed));
        QStringList places;
        for (const QString& line : run.err.split(u'\n')) {
            // The prefix takes up 8 characters, and the path runs from there to the next colon. In
            // the whole line the prefix has a colon of its own, so the line number is section 2,
            // counted from 0.
            if (line.startsWith(QStringLiteral("σφάλμα: ")))
                places << QFileInfo(line.mid(8).section(u':', 0, 0)).fileName() + u':' +
                              line.section(u':', 2, 2);
        }
        QCOMPARE(places, (QStringList{"a.rtq:1", "a.rtq:3", "a.rtq:7", "b.rtq:7", "c.rtq:1"}));
        QVERIFY2(run.err.contains(QStringLiteral("δεν δημιουργήθηκε: 5 σφάλματα")),
                 qPrintable(run.err));
    }

    void exportRoundTrip_data()
    {
        QTest::addColumn<bool>("otherKeeper");
        QTest::addRow("bank built by the tool") << false;
        QTest::addRow("bank of another keeper") << true;
    }

    // Takes a bank through export and build and compares it with the original. A bank that the
    // tool built must come back row for row, while one made by other means only has to look the
    // same to the program.
    void exportRoundTrip()
    {
        QFETCH(bool, otherKeeper);
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("original.FDB"));
        if (otherKeeper) {
            BankRows rows = fullRows();
            // A blank line and leading blanks inside a text are the hard cases for a format that
            // works with lines and indents, so the source form has to carry both.
            rows.questions[0].erotisi = QStringLiteral("Πρώτη γραμμή\n\n   τρίτη γραμμή με κενά");
            rows.questions[1].eikona = QStringLiteral("Σχήμα 2");
            // The numbers are part of what programView compares, so the gap has to survive: the
            // last answer must still be number 4 after the rebuild and not move up to 3.
            removeAnswer(rows, 2, 3); // the program offers answers 1, 2 and 4
            answer(rows, 3, 4).apantisi = QStringLiteral("δύο\nγραμμές");
            const QString error = buildWithIsql(original, rows, true);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        } else {
            QCOMPARE(runTool({QStringLiteral("build"), fixture(QStringLiteral("rtbank_good.rtq")),
                              original})
                         .status,
                     int(RtbankOk));
        }

        const QString sources = dir.filePath(QStringLiteral("πηγές"));
        const ToolRun exported = runTool({QStringLiteral("export"), original, sources});
        QVERIFY2(exported.status == RtbankOk, qPrintable(exported.err));
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.FDB"));
        const ToolRun built = runTool({QStringLiteral("build"), sources, rebuilt});
        QVERIFY2(built.status == RtbankOk, qPrintable(built.err));

        const BankRows before = readBankFile(original);
        const BankRows after = readBankFile(rebuilt);
        // rowsText compares row numbers and zero marks as well, which would be too strict for a
        // bank whose rows were laid out by someone else.
        if (otherKeeper)
            QCOMPARE(programView(after), programView(before));
        else
            QCOMPARE(rowsText(after), rowsText(before));
        // Without explanations, none are written and no table is made for them.
        QVERIFY(after.explanations.isEmpty());
        // The lone read-only entry means that the table has no columns, that is, it is not there.
        QCOMPARE(columnsOf(rebuilt, QStringLiteral("EPEXIGISEISN")), QStringLiteral("read-only:1"));
        for (const QString& file : QDir(sources).entryList({QStringLiteral("*.rtq")}))
            QVERIFY(!readFile(QDir(sources).filePath(file)).contains("explain"));
    }

    // Explanations go through export and build unchanged, in a column of
    // their own form: a sign windows-1253 lacks widens that column only.
    void explanationsRoundTrip_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("explanationColumn");
        QTest::addColumn<QStringList>("explanations");
        QTest::addColumn<QString>("notice");
        // The second explanation begins with a line break, right after the bar. It comes from a
        // source in which the text starts on the line below the keyword.
        QTest::addRow("windows-1253")
            << "rtbank_explained.rtq"
            << "37:8192:54"
            << QStringList{"E 5|Σε σειρά οι αντιστάσεις προστίθενται: R = 100 Ω + 100 Ω = 200 Ω.\n"
                           "Τα 50 Ω είναι η παράλληλη σύνδεση τους.\n\nΜετά από κενή γραμμή: "
                           "«εισαγωγικά» και 'απόστροφος'.",
                           "E 700|\nΗ άδεια εκδίδεται από την αρμόδια αρχή, όχι από τον ίδιο."}
            << "";
        QTest::addRow("signs outside windows-1253")
            << "rtbank_explained_signs.rtq"
            << "37:8191:4"
            << QStringList{"E 5|U = I × R = 2 mA × 1 kΩ = 2 V.",
                           "E 6|Η ενεργός τιμή είναι το πλάτος διά √2: 10 V / √2 ≈ 7,07 V."}
            << "Η στήλη των επεξηγήσεων είναι UTF8 (8191 χαρακτήρες) αντί για WIN1253 (8192), "
               "γιατί η επεξήγηση της ερώτησης 5 έχει τον χαρακτήρα U+00D7 «×»";
    }

    // Builds a bank from a fixture, checks the column form and the texts, then exports, builds and
    // exports once more to see that nothing changes on the way.
    void explanationsRoundTrip()
    {
        QFETCH(QString, source);
        QFETCH(QString, explanationColumn);
        QFETCH(QStringList, explanations);
        QFETCH(QString, notice);
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.FDB"));
        const ToolRun built = runTool({QStringLiteral("build"), fixture(source), first});
        QVERIFY2(built.status == RtbankOk, qPrintable(built.err));
        // The empty notice of the first row is contained in any output, so that row is held to its
        // form by the column check further down.
        QVERIFY2(built.out.contains(notice), qPrintable(built.out));
        // Whatever the explanations hold, the notice about the question and answer columns must
        // not appear.
        QVERIFY2(!built.out.contains(QStringLiteral("Οι στήλες κειμένου είναι UTF8")),
                 qPrintable(built.out));

        const BankRows rows = readBankFile(first);
        // Explanation lines are the ones that begin with E and a blank. The pattern is tied to the
        // start of an entry, so an E inside a text does not match.
        QCOMPARE(rowsText(rows).filter(QRegularExpression(QStringLiteral("^E "))), explanations);
        // The part after the type is put into the expected text: 37:8191:4 gives 8191:4, and with
        // it EPEXIGISI:37:8191:4:0.
        QCOMPARE(columnsOf(first, QStringLiteral("EPEXIGISEISN")),
                 QStringLiteral("EROTISIAA:8:0:0:1 EPEXIGISI:37:%1:0 read-only:1")
                     .arg(explanationColumn.section(u':', 1)));
        QVERIFY(columnsOf(first, QStringLiteral("EROTISEISN")).contains("EROTISI:37:8192:54:0"));
        QVERIFY(columnsOf(first, QStringLiteral("APANTISEISN")).contains("APANTISI:37:8192:54:0"));

        // export, build, export: the same files and the same rows.
        const QString once = dir.filePath(QStringLiteral("once"));
        const ToolRun exported = runTool({QStringLiteral("export"), first, once});
        QVERIFY2(exported.status == RtbankOk && exported.err.isEmpty(), qPrintable(exported.err));
        const QString second = dir.filePath(QStringLiteral("second.FDB"));
        QCOMPARE(runTool({QStringLiteral("build"), once, second}).status, int(RtbankOk));
        const QString twice = dir.filePath(QStringLiteral("twice"));
        QCOMPARE(runTool({QStringLiteral("export"), second, twice}).status, int(RtbankOk));
        const QStringList files = QDir(once).entryList(QDir::Files, QDir::Name);
        // The file names are compared first, so a file that only the second export wrote would be
        // noticed. The loop below goes through the files of the first export.
        QCOMPARE(QDir(twice).entryList(QDir::Files, QDir::Name), files);
        for (const QString& file : files)
            QCOMPARE(readFile(QDir(twice).filePath(file)), readFile(QDir(once).filePath(file)));
        QCOMPARE(rowsText(readBankFile(second)), rowsText(rows));
        QCOMPARE(columnsOf(second, QStringLiteral("EPEXIGISEISN")),
                 columnsOf(first, QStringLiteral("EPEXIGISEISN")));
    }

    // Fixes the exact layout of an exported file. The explain line is empty and its text follows
    // with an indent of two blanks, which is how a text that begins with a line break is written.
    void exportedExplanationFollowsTheAnswers()
    {
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("RT.FDB"));
        QCOMPARE(runTool({QStringLiteral("build"), fixture(QStringLiteral("rtbank_explained.rtq")),
                          bank})
                     .status,
                 int(RtbankOk));
        QCOMPARE(runTool({QStringLiteral("export"), bank, dir.path()}).status, int(RtbankOk));
        QCOMPARE(QString::fromUtf8(readFile(dir.filePath(QStringLiteral("chapter3.rtq")))),
                 QStringLiteral("# Κεφάλαιο 3 Γ` Νομικό Πλαίσιο\n\nquestion 700\nchapter 3\n"
                                "text Ποιος εκδίδει την άδεια;\n- Ο ίδιος ο ραδιοερασιτέχνης\n"
                                "+ Η αρμόδια αρχή\nexplain\n  Η άδεια εκδίδεται από την "
                                "αρμόδια αρχή, όχι από τον ίδιο.\n"));
    }

    // The column form of each table follows its own texts only.
    void buildChoosesExplanationColumn_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("columns"); // EROTISI EIKONA APANTISI [EPEXIGISI]
        QTest::addColumn<QString>("notice");
        // The three text columns have one form between them and the explanation column has its
        // own. The two explanation forms start with a blank so that they can be added directly,
        // and when nothing is added no table is expected.
        const QString win1253Texts = QStringLiteral("37:8192:54 37:800:54 37:8192:54");
        const QString utf8Texts = QStringLiteral("37:8191:4 37:800:4 37:8191:4");
        const QString win1253 = QStringLiteral(" 37:8192:54");
        const QString utf8 = QStringLiteral(" 37:8191:4");
        QTest::addRow("no explanation, no table") << "3 dB"
                                                  << "" << win1253Texts << "";
        QTest::addRow("windows-1253 only") << "3 dB"
                                           << "Διπλάσια ισχύς: «10 · log 2», περίπου 3 dB — όχι 6."
                                           << win1253Texts + win1253 << "";
        QTest::addRow("approximately sign") << "3 dB"
                                            << "Διπλάσια ισχύς: «10 · log 2» ≈ 3 dB — όχι 6 dB."
                                            << win1253Texts + utf8 << "U+2248 «≈»";
        QTest::addRow("square root") << "3 dB"
                                     << "U = √(P · R)" << win1253Texts + utf8 << "U+221A «√»";
        QTest::addRow("beyond 16 bits")
            << "3 dB"
            << "Η κεραία 📡 κατευθύνει." << win1253Texts + utf8 << "U+1F4E1 «📡»";
        // The opposite case: the answer widens the three text columns while the explanation column
        // stays WIN1253. No notice is expected here, because the test looks for the one about
        // explanations only.
        QTest::addRow("minus sign in an answer, plain explanation")
            << "−3 dB"
            << "Μισή ισχύς: περίπου -3 dB." << utf8Texts + win1253 << "";
    }

    void buildChoosesExplanationColumn()
    {
        QFETCH(QString, answer);
        QFETCH(QString, explanation);
        QFETCH(QString, columns);
        QFETCH(QString, notice);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("bank.rtq"));
        QVERIFY(writeFile(source, rtq(5, "Πόσα dB;", {"-" + answer, "+Β"}, {}, explanation)));
        const QString out = dir.filePath(QStringLiteral("RT.FDB"));
        const ToolRun run = runTool({QStringLiteral("build"), source, out});
        QVERIFY2(run.status == RtbankOk, qPrintable(run.err));
        const QString explanationNotice = QStringLiteral("Η στήλη των επεξηγήσεων είναι UTF8");
        // Without an expected character the notice about explanations must be missing altogether.
        // With one, both the sentence and the code of the character have to be there.
        if (notice.isEmpty())
            QVERIFY2(!run.out.contains(explanationNotice), qPrintable(run.out));
        else
            QVERIFY2(run.out.contains(explanationNotice) && run.out.contains(notice),
                     qPrintable(run.out));

        QCOMPARE(textColumnForms(out), columns);

        const BankRows rows = readBankFile(out);
        QCOMPARE(rows.answers[0].apantisi, answer);
        // An explanation that was not given must not turn up as a row with an empty text.
        QCOMPARE(rows.explanations.size(), explanation.isEmpty() ? 0 : 1);
        if (!explanation.isEmpty())
            QCOMPARE(rows.explanations[0].epexigisi, explanation);
    }

    // A bank of another keeper: what the program would not show is left out.
    void exportSkipsExplanationsItCannotHold()
    {
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("RT.FDB"));
        BankRows rows = fullRows();
        // Each entry but the first has something the source form does not take: a second
        // explanation of question 1, an empty one, one for an id without a question, and one that
        // ends in blank lines.
        rows.explanations << ExplanationRow{1, QStringLiteral("Πρώτη.")}
                          << ExplanationRow{1, QStringLiteral("Δεύτερη.")}
                          << ExplanationRow{2, QString()}
                          << ExplanationRow{565, QStringLiteral("Χωρίς ερώτηση.")}
                          << ExplanationRow{3, QStringLiteral("Τρίτη\r\n\r\n")};
        const QString error = buildWithIsql(bank, rows, true);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QString sources = dir.filePath(QStringLiteral("sources"));
        const ToolRun run = runTool({QStringLiteral("export"), bank, sources});
        // Leaving explanations out is no failure. The warnings on the error output are the only
        // sign of it, so they are checked one by one.
        QCOMPARE(run.status, int(RtbankOk));
        for (const char* warning :
             {"Η δεύτερη επεξήγηση της ερώτησης 1 παραλείφθηκε",
              "Η επεξήγηση της ερώτησης 2 παραλείφθηκε: είναι κενή",
              "Η επεξήγηση της ερώτησης 565 παραλείφθηκε: η ερώτηση δεν υπάρχει",
              "Ερώτηση 3, επεξήγηση: οι κενές γραμμές"})
            QVERIFY2(run.err.contains(QString::fromUtf8(warning)), qPrintable(run.err));

        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.FDB"));
        const ToolRun built = runTool({QStringLiteral("build"), sources, rebuilt});
        QVERIFY2(built.status == RtbankOk, qPrintable(built.err));
        // Of the two explanations of question 1 the first is kept. The one of question 3 is kept
        // too, without its trailing line ends.
        QCOMPARE(rowsText(readBankFile(rebuilt)).filter(QRegularExpression(QStringLiteral("^E "))),
                 (QStringList{"E 1|Πρώτη.", "E 3|Τρίτη"}));
    }

    // One source file in the target folder is enough to refuse the export. There is no status
    // between success and failure here, so the untouched file is what shows that the refusal came
    // before any writing.
    void exportKeepsExistingSources()
    {
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("RT.FDB"));
        QCOMPARE(
            runTool({QStringLiteral("build"), fixture(QStringLiteral("rtbank_good.rtq")), bank})
                .status,
            int(RtbankOk));
        const QString old = dir.filePath(QStringLiteral("chapter1.rtq"));
        QVERIFY(writeFile(old, "# edited by hand\n"));
        const ToolRun run = runTool({QStringLiteral("export"), bank, dir.path()});
        QCOMPARE(run.status, int(RtbankFailed));
        QVERIFY2(run.err.contains(QStringLiteral("έχει ήδη αρχεία .rtq")), qPrintable(run.err));
        QCOMPARE(readFile(old), QByteArray("# edited by hand\n"));
    }

    // A command that is put together wrongly gives RtbankUsage, while one that is well formed but
    // names something that does not exist gives RtbankFailed.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addRow("no command") << QStringList{} << int(RtbankUsage) << "δεν δόθηκε εντολή";
        QTest::addRow("help") << QStringList{"--help"} << int(RtbankOk)
                              << "check ΤΡΑΠΕΖΑ.FDB [ΦΑΚΕΛΟΣ_ΕΙΚΟΝΩΝ]";
        QTest::addRow("unknown command")
            << QStringList{"frobnicate"} << int(RtbankUsage) << "άγνωστη εντολή «frobnicate»";
        QTest::addRow("build without output")
            << QStringList{"build", "x.rtq"} << int(RtbankUsage) << "η build θέλει";
        QTest::addRow("report without bank")
            << QStringList{"report", "--json"} << int(RtbankUsage) << "η report θέλει";
        QTest::addRow("report option elsewhere") << QStringList{"check", "RT.FDB", "--json"}
                                                 << int(RtbankUsage) << "άγνωστη επιλογή «--json»";
        QTest::addRow("build with a missing picture folder")
            << QStringList{"build", TEST_DATA_DIR "/rtbank_good.rtq", "/tmp/x.FDB", "/nonexistent"}
            << int(RtbankFailed) << "Ο φάκελος εικόνων \"/nonexistent\" δεν υπάρχει";
        QTest::addRow("check without bank")
            << QStringList{"check"} << int(RtbankUsage) << "η check θέλει";
        QTest::addRow("export without folder")
            << QStringList{"export", "RT.FDB"} << int(RtbankUsage) << "η export θέλει";
        QTest::addRow("unknown option") << QStringList{"build", "x.rtq", "--force"}
                                        << int(RtbankUsage) << "άγνωστη επιλογή «--force»";
        // The first argument exists but is a source and not a bank. The error about the picture
        // folder is still the one expected, so the folder has to be looked at before the bank is
        // opened.
        QTest::addRow("check with a missing picture folder")
            << QStringList{"check", TEST_DATA_DIR "/rtbank_good.rtq", "/nonexistent"}
            << int(RtbankFailed) << "Ο φάκελος εικόνων \"/nonexistent\" δεν υπάρχει";
        QTest::addRow("check of a missing bank")
            << QStringList{"check", "/nonexistent/RT.FDB"} << int(RtbankFailed) << "δεν υπάρχει";
        QTest::addRow("build of a missing source")
            << QStringList{"build", "/nonexistent.rtq", "/tmp/x.FDB"} << int(RtbankFailed)
            << "δεν υπάρχει";
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, text);
        const ToolRun run = runTool(args);
        // Both outputs are searched together, because the help text goes to normal output and the
        // complaints go to the error output.
        QVERIFY2((run.out + run.err).contains(text), qPrintable(run.out + run.err));
        QCOMPARE(run.status, status);
    }

    // The other tests call runRtbank directly, so this is the one that shows the program itself
    // handing the status on as its exit code.
    void executableReportsStatus()
    {
        QProcess tool;
        tool.start(QStringLiteral(RTBANK_EXECUTABLE),
                   {QStringLiteral("check"), QStringLiteral("/nonexistent/RT.FDB")});
        // Waits up to a minute. The result is also false when the program could not be started, so
        // a wrong path ends the test here.
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), int(RtbankFailed));
        QVERIFY(
            QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("δεν υπάρχει")));

        // The same QProcess object is used again, which works because the first run has finished.
        tool.start(QStringLiteral(RTBANK_EXECUTABLE), {QStringLiteral("--help")});
        QVERIFY(tool.waitForFinished(60000));
        // Once seen exiting with 1 under the sanitizers: say what it wrote.
        const QByteArray helpErrors = tool.readAllStandardError();
        QVERIFY2(tool.exitCode() == int(RtbankOk),
                 qPrintable(QStringLiteral("exit code %1: %2")
                                .arg(tool.exitCode())
                                .arg(QString::fromUtf8(helpErrors))));
        QVERIFY(
            QString::fromUtf8(tool.readAllStandardOutput()).contains(QStringLiteral("Εντολές:")));
    }
};

// The class is defined in this source file and uses Q_OBJECT, so the code that moc generates for
// it has to be included below, after the class definition.
AITHERODROMOS_TEST_MAIN(TestRtbank)
#include "tst_rtbank.moc"
