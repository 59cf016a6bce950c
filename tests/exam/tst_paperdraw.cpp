/*
 * Checks how exam papers are drawn at random: each position must get an id from its own block's
 * range and set, no id may repeat, and a bank too small for the paper must be refused before any
 * slot is written. initTestCase builds two banks in a temporary folder and connects a Tdm to each;
 * building the full one also records in m_eligible which ids a draw may return. Before each test,
 * init resets the shared session and fills its slots with recognisable old values, so the tests
 * can tell written slots from untouched ones. The last tests call drawByBlocks and blockCandidates
 * directly, without a bank.
 */
#include "exam/BlockDraw.h"
#include "exam/ExamSession.h"
#include "exam/PaperDraw.h"
#include "questionbank/rtdm.h"
#include "testutil/AppErrorText.h"
#include "testutil/FixtureDb.h"
#include "testutil/TestMain.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The session the tests draw into and score.
ExamSession session;

} // namespace

namespace {

// The paper layout written out independently of the program's table.
struct Block
{
    // Last paper position of the block, counted from 1. A block begins right after the previous
    // one ends, so {40, 566, 694} in the Entry layout covers positions 21 to 40.
    int lastPosition;
    int rangeFrom;
    // One past the highest id: 566 to 694 means ids 566 to 693, and the next block can start at
    // 694 without overlap.
    int rangeTo;
};

// Questions per paper, indexed by exam type 1 to 4. Index 0 is a filler here, in kColumn and in
// kLayout, so the type number needs no shift. Each count equals the lastPosition of that type's
// final block.
const std::array<int, 5> kCount = {0, 100, 100, 80, 50};
const std::array<const char*, 5> kColumn = {"", "ENTRY", "KAT1", "ENTRY_A", "KAT1_A"};
const QList<QList<Block>> kLayout = {
    {},
    {{20, 1, 566}, {40, 566, 694}, {60, 694, 761}, {100, 761, 840}},
    {{50, 1, 566}, {80, 566, 694}, {100, 694, 761}},
    {{20, 566, 694}, {40, 694, 761}, {80, 761, 840}},
    {{30, 566, 694}, {50, 694, 761}},
};

// Finds the first block whose lastPosition reaches the position: for type 4, position 30 gives 0
// and 31 gives 1. The walk has no end test, so the position must lie between 1 and the paper's
// count.
int blockOf(int type, int position)
{
    int b = 0;
    while (position > kLayout[type][b].lastPosition)
        ++b;
    return b;
}

// Flags: "1" puts the question in a set; anything else, NULL included, keeps it out.
QString questionInsert(int aa, int id, const std::array<QString, 5>& flags)
{
    // One arg(id) call fills both places marked %3, and the four flags then go in together as %4
    // to %7. They are strings so that NULL can be written without quotes; flags[0] is not used.
    // The chapter follows from the id, so 700 gets chapter 3.
    return QString(
               "INSERT INTO EROTISEISN VALUES (%1, %2, %3, 'Ερώτηση %3', '0', %4, %5, %6, %7);\n")
        .arg(aa)
        .arg(id >= 761   ? 4
             : id >= 694 ? 3
             : id >= 566 ? 2
                         : 1)
        .arg(id)
        .arg(flags[1], flags[2], flags[3], flags[4]);
}

// Gives each slot an id and a text that depend on its position. The ids are negative, so no id
// from a bank built here can be mistaken for an untouched slot.
void fillSentinels()
{
    for (int k = 1; k <= TErotiseis::kCapacity; ++k) {
        session.Erotiseis[k] = TErotisi();
        session.Erotiseis[k].ErotisiAA = -k;
        session.Erotiseis[k].Erotisi = QString("old %1").arg(k);
        session.Erotiseis[k].Epilogi = 3;
    }
}

// True if the slots from this position to the end still hold the values of fillSentinels. Pass 1
// to check that nothing was drawn, or the paper's count plus 1 to check that nothing was written
// past its end.
bool sentinelsKept(int from)
{
    for (int k = from; k <= TErotiseis::kCapacity; ++k) {
        if (session.Erotiseis[k].ErotisiAA != -k ||
            session.Erotiseis[k].Erotisi != QString("old %1").arg(k))
            return false;
    }
    return true;
}

// Stands in for the tick counter with a constant, so that the seed of a draw is known.
std::uint32_t fixedTick()
{
    return 42;
}

} // namespace

// Drawing papers from banks built here: a full bank where each set has a few
// more questions per block than a paper needs, amid questions outside the set
// and missing ids, and a thin bank that cannot fill some papers.
class TestPaperDraw : public QObject
{
    Q_OBJECT

private:
    // Declared before the Tdm pointers and therefore destroyed after them, so the bank folders
    // outlast the objects connected to them.
    QTemporaryDir m_work;
    QString m_previousDir;
    std::unique_ptr<Tdm> m_full;
    std::unique_ptr<Tdm> m_thin;
    // eligible[type][block]: the ids a draw may accept
    std::array<QList<QSet<int>>, 5> m_eligible;
    // Rows flagged "1" for each type, counted while the full bank is built. For Entry that is 100
    // questions plus 3 spare ones in each of 4 blocks, 112.
    std::array<int, 5> m_setSize{};

    // Creates a bank folder from the fixture schema plus the given rows and returns a Tdm
    // connected to it. It returns a value, so it cannot use QVERIFY, which returns nothing; a
    // folder that cannot be made ends the run through qFatal instead.
    std::unique_ptr<Tdm> connectIn(const QString& folder, const QString& sql)
    {
        const QString error = makeBankFolder(folder, FixtureDb::schemaSql() + sql);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        // connectBank takes no path, so the bank's folder is made current just for the call.
        // m_previousDir must already be set, or there would be nothing to go back to.
        QDir::setCurrent(folder);
        auto dm = std::make_unique<Tdm>();
        dm->connectBank();
        QDir::setCurrent(m_previousDir);
        return dm;
    }

    // Returns the rows of the full bank and, on the way, fills m_eligible and m_setSize, which the
    // draw tests compare against. It must therefore run before those tests, and once only, because
    // m_setSize is added to and not reset.
    QString fullBankSql()
    {
        // A fixed seed keeps the bank the same from run to run, so a failure can be repeated.
        QRandomGenerator random(11);
        for (int type = 1; type <= 4; ++type) {
            m_eligible[type].clear();
            int previousLast = 0;
            for (const Block& block : kLayout[type]) {
                QList<int> ids;
                // Leaves out both ends of the range, which are put in the set separately below.
                for (int id = block.rangeFrom + 1; id < block.rangeTo - 1; ++id)
                    ids << id;
                std::shuffle(ids.begin(), ids.end(), std::mt19937(random.generate()));
                // Both ends of the range are eligible, to catch a range cut short.
                QSet<int> chosen{block.rangeFrom, block.rangeTo - 1};
                // Positions in the block: for the second Entry block 40 - 20 = 20, so 23 ids
                // become eligible, the two ends and 21 shuffled ones. The three spares give the
                // draw a real choice while keeping each id likely to turn up within the 40 papers
                // drawn later.
                const int size = block.lastPosition - previousLast;
                for (int i = 0; chosen.size() < size + 3; ++i)
                    chosen.insert(ids[i]);
                m_eligible[type] << chosen;
                previousLast = block.lastPosition;
            }
        }
        // Four flag values that must all count as outside the set. Picking by (id + type) % 4
        // spreads them over the ids and columns, so a query that accepted any non-zero flag would
        // let wrong ids through.
        const std::array<QString, 4> outside = {"0", "NULL", "2", "-1"};
        QString sql;
        for (int id = 1; id < 840; ++id) {
            std::array<QString, 5> flags;
            bool inAnySet = false;
            for (int type = 1; type <= 4; ++type) {
                const bool in = std::any_of(m_eligible[type].cbegin(), m_eligible[type].cend(),
                                            [&](const QSet<int>& set) { return set.contains(id); });
                flags[type] = in ? QString("1") : outside[static_cast<size_t>((id + type) % 4)];
                inAnySet = inAnySet || in;
                m_setSize[type] += in ? 1 : 0;
            }
            // Eligible ids always get a row; of the rest, multiples of 3 are left out. The draw
            // thus meets ids inside its range that the bank does not have.
            if (inAnySet || id % 3 != 0)
                sql += questionInsert(id, id, flags);
        }
        return sql;
    }

    static QString thinBankSql()
    {
        // KAT1_A: exactly 30 in chapter B, but chapter C has 5 ids in 20 rows.
        // ENTRY_A: exactly what its paper needs. KAT1: 49 in chapter A, none in C.
        // ENTRY: nothing.
        QString sql;
        // Row numbers are counted separately from the ids, because some ids below get several
        // rows.
        int aa = 0;
        auto add = [&](int id, const char* entry, const char* kat1, const char* entryA,
                       const char* kat1A) {
            sql += questionInsert(++aa, id, {"", entry, kat1, entryA, kat1A});
        };
        for (int id = 1; id <= 49; ++id)
            add(id, "0", "1", "0", "0");
        // 30 ids for chapter B: all of them serve KAT1 and KAT1_A, which need 30, and the first
        // 20, up to 585, serve ENTRY_A, which needs 20.
        for (int id = 566; id <= 595; ++id)
            add(id, "NULL", "1", id <= 585 ? "1" : "0", "1");
        // Four copies of 5 ids make 20 rows for KAT1_A, so counting rows would wrongly satisfy its
        // need for 20. ENTRY_A takes the first copy only, and the 15 ids from 699 on bring it to
        // its 20.
        for (int copy = 0; copy < 4; ++copy) {
            for (int id = 694; id <= 698; ++id)
                add(id, "0", "0", copy == 0 ? "1" : "0", "1");
        }
        for (int id = 699; id <= 713; ++id)
            add(id, "0", "0", "1", "0");
        for (int id = 761; id <= 800; ++id)
            add(id, "0", "0", "1", "0");
        return sql;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // Comes before connectIn, which returns to this directory after each connection.
        m_previousDir = QDir::currentPath();
        m_full = connectIn(m_work.filePath("full"), fullBankSql());
        m_thin = connectIn(m_work.filePath("thin"), thinBankSql());
    }

    void cleanupTestCase()
    {
        // The Tdm objects go here, while the application object and the bank folders still exist.
        m_full.reset();
        m_thin.reset();
    }

    void init()
    {
        // Qt Test calls this before every data row too, so no row sees slots or counts left by the
        // one before.
        session = ExamSession();
        fillSentinels();
    }

    // Runs even when a check has ended a test early, so fixedTick cannot stay in place for the
    // tests that follow.
    void cleanup() { setTickCountSource(nullptr); }

    void drawEachExamType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addRow("Entry") << 1;
        QTest::addRow("Kat1") << 2;
        QTest::addRow("EntryApal") << 3;
        QTest::addRow("Kat1Apal") << 4;
    }

    void drawEachExamType()
    {
        QFETCH(int, type);
        const int count = kCount[static_cast<size_t>(type)];
        const QList<QSet<int>>& eligible = m_eligible[static_cast<size_t>(type)];
        // Collects, block by block, the ids seen over all 40 papers, to be compared with the
        // eligible sets at the end.
        QList<QSet<int>> drawn(eligible.size());
        // Created once, outside the loop, so the papers differ from each other; seeding inside
        // would draw the same paper 40 times.
        std::mt19937 generator(20240 + type);
        for (int paper = 0; paper < 40; ++paper) {
            drawPaper(*m_full, session, type, generator);
            QCOMPARE(session.ErotiseisCount, count);
            QCOMPARE(session.ExamType, type);
            QSet<int> ids;
            for (int i = 1; i <= count; ++i) {
                const int id = session.Erotiseis[i].ErotisiAA;
                const int b = blockOf(type, i);
                QVERIFY2(eligible[b].contains(id),
                         qPrintable(QString("position %1 holds %2, "
                                            "not an id of its block's set")
                                        .arg(i)
                                        .arg(id)));
                QVERIFY2(!ids.contains(id), qPrintable(QString("%1 drawn twice").arg(id)));
                ids.insert(id);
                drawn[b].insert(id);
                // Only the id is written; the loading fills the rest.
                QCOMPARE(session.Erotiseis[i].Erotisi, QString("old %1").arg(i));
            }
            QVERIFY(sentinelsKept(count + 1));
        }
        // After a draw the session keeps the range of the last block, so a Kat1Apal paper leaves
        // 694 and 761.
        QCOMPARE(session.RangeFrom, kLayout[type].back().rangeFrom);
        QCOMPARE(session.RangeTo, kLayout[type].back().rangeTo);
        // Every eligible id of a block can be drawn, the range's ends included.
        QCOMPARE(drawn, eligible);
        // The question query keeps the type's set for the loading and the review.
        QCOMPARE(m_full->sqlErotiseis.sql, QString("SELECT * FROM EROTISEISN WHERE %1=1;")
                                               .arg(kColumn[static_cast<size_t>(type)]));
        QCOMPARE(m_full->sqlErotiseis.recordCount(), m_setSize[static_cast<size_t>(type)]);
    }

    // A bank with just enough questions gives every eligible id of each block.
    void exactlyEnoughQuestions()
    {
        std::mt19937 generator(5);
        drawPaper(*m_thin, session, 3, generator);
        // The paper has 80 slots and 80 ids are expected (20 + 20 + 40). A repeated id would
        // shrink this set, so the comparison also proves that none repeats.
        QSet<int> ids;
        for (int i = 1; i <= 80; ++i)
            ids.insert(session.Erotiseis[i].ErotisiAA);
        QSet<int> expected;
        for (int id = 566; id <= 585; ++id)
            expected.insert(id);
        for (int id = 694; id <= 713; ++id)
            expected.insert(id);
        for (int id = 761; id <= 800; ++id)
            expected.insert(id);
        QCOMPARE(ids, expected);
    }

    void refusal_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // The bank has 20 rows for chapter C but 5 different ids, and the message must give the 5.
        // Chapter B has exactly its 30 and must not be named. The message shows the last id
        // itself, 760, not the exclusive bound 761.
        QTest::addRow("too few distinct ids, many rows")
            << 4
            << QStringList{"τύπου 4 (Kat1Apal)",
                           "κεφάλαιο «Γ` Νομικό Πλαίσιο» (ερωτήσεις 694 έως 760): χρειάζονται 20, "
                           "υπάρχουν 5"}
            << QStringList{"Β`"};
        // Each short chapter has to be reported, not just the first one found: A is one question
        // short and C has none, while B with its 30 stays out of the message.
        QTest::addRow("two short chapters")
            << 2
            << QStringList{"τύπου 2 (Kat1)",
                           "κεφάλαιο «Α` Τεχνικά Θέματα» (ερωτήσεις 1 έως 565): χρειάζονται 50, "
                           "υπάρχουν 49",
                           "«Γ` Νομικό Πλαίσιο» (ερωτήσεις 694 έως 760): χρειάζονται 20, υπάρχουν "
                           "0"}
            << QStringList{"Β`"};
        QTest::addRow("empty set")
            << 1
            << QStringList{"τύπου 1 (Entry)", "Α`", "Β`", "Γ`",
                           "«Δ` Πρακτικά Θέματα» (ερωτήσεις 761 έως 839): χρειάζονται 40, "
                           "υπάρχουν 0"}
            << QStringList{};
        // 0 and 5 are the nearest numbers on either side of the valid types 1 to 4.
        QTest::addRow("unknown type 0")
            << 0 << QStringList{"Άγνωστος τύπος εξέτασης 0"} << QStringList{};
        QTest::addRow("unknown type 5")
            << 5 << QStringList{"Άγνωστος τύπος εξέτασης 5"} << QStringList{};
    }

    // Refused before any slot is written, instead of drawing forever.
    void refusal()
    {
        QFETCH(int, type);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        std::mt19937 generator(1);
        // appErrorText runs the draw and hands back the error's text, so the refusal can be
        // checked part by part without fixing the whole wording.
        const QString error = appErrorText([&] { drawPaper(*m_thin, session, type, generator); });
        for (const QString& part : expected)
            QVERIFY2(error.contains(part), qPrintable(error));
        for (const QString& part : absent)
            QVERIFY2(!error.contains(part), qPrintable(error));
        QVERIFY(sentinelsKept(1));
    }

    // Ids that come back as text: the lookup of the draw does not take them
    // for numbers, so the bank must be refused rather than drawn from forever.
    void textIdsAreRefused()
    {
        // Replaces the fixture schema with one where EROTISIAA is VARCHAR. The other columns keep
        // numbers, so the type of the id is what leads to the refusal.
        QString sql = "CREATE TABLE EROTISEISN (AA BIGINT NOT NULL, KEFALAIO INTEGER,\n"
                      "  EROTISIAA VARCHAR(10), EROTISI VARCHAR(100), EIKONA VARCHAR(100),\n"
                      "  ENTRY INTEGER, KAT1 INTEGER, ENTRY_A INTEGER, KAT1_A INTEGER);\n"
                      "CREATE TABLE apantiseisN (AA BIGINT NOT NULL, EROTISIAA BIGINT,\n"
                      "  APANTISIAA BIGINT, APANTISI VARCHAR(100), SOSTO INTEGER);\n";
        int aa = 0;
        // 30 ids in each of the two ranges of a KAT1_A paper, which needs 30 and 20. There are
        // rows enough, so the "0 available" below can come only from the ids being text.
        for (int first : {566, 694}) {
            for (int id = first; id < first + 30; ++id)
                sql += QString("INSERT INTO EROTISEISN VALUES (%1, 2, '%2', 'Ερώτηση', '0', "
                               "0, 0, 0, 1);\n")
                           .arg(++aa)
                           .arg(id);
        }
        const QString folder = m_work.filePath("text");
        const QString error = makeBankFolder(folder, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QDir::setCurrent(folder);
        Tdm dm;
        dm.connectBank();
        // Goes back before the checks, since a failing one would return with the directory still
        // changed.
        QDir::setCurrent(m_previousDir);

        std::mt19937 generator(3);
        const QString refusal = appErrorText([&] { drawPaper(dm, session, 4, generator); });
        QVERIFY2(refusal.contains("χρειάζονται 30, υπάρχουν 0") &&
                     refusal.contains("χρειάζονται 20, υπάρχουν 0"),
                 qPrintable(refusal));
        QVERIFY(sentinelsKept(1));
    }

    void everyDrawReseedsFromTheTickCounter()
    {
        setTickCountSource(&fixedTick);
        auto paper = [&] {
            QList<int> ids;
            for (int i = 1; i <= 50; ++i)
                ids << session.Erotiseis[i].ErotisiAA;
            return ids;
        };
        // Without a generator argument, drawPaper seeds its own from the tick source. With the
        // tick held at 42, two draws must agree; a generator carried over from the first draw
        // would give a different second paper.
        drawPaper(*m_full, session, 4);
        const QList<int> first = paper();
        drawPaper(*m_full, session, 4);
        QCOMPARE(paper(), first);
        // An explicit generator seeded with 42 gives the same paper, which shows that the tick
        // value itself is the seed.
        std::mt19937 generator(42);
        drawPaper(*m_full, session, 4, generator);
        QCOMPARE(paper(), first);
    }

    // A paper drawn from plain candidates, as printing and the calibration
    // draw: no id twice, each from its own block's list; a block short of
    // candidates, or with no list at all, refused with nothing drawn.
    void drawnByBlocksFromCandidates_data()
    {
        QTest::addColumn<QList<QList<int>>>("candidates");
        QTest::addColumn<QString>("refusal");
        const auto ids = [](int from, int to) {
            QList<int> list;
            for (int id = from; id <= to; ++id)
                list << id;
            return list;
        };
        // 566 to 595 is 30 ids and 694 to 713 is 20, just what the two blocks of the paper need.
        // An empty refusal means the draw must succeed.
        QTest::addRow("exactly enough")
            << QList<QList<int>>{ids(566, 595), ids(694, 713)} << QString();
        QTest::addRow("more than enough")
            << QList<QList<int>>{ids(566, 693), ids(694, 760)} << QString();
        // 694 to 712 is 19 ids, one too few. Unlike the refusal from a bank, this text names no id
        // range.
        QTest::addRow("a short block")
            << QList<QList<int>>{ids(566, 693), ids(694, 712)}
            << "κεφάλαιο «Γ` Νομικό Πλαίσιο»: χρειάζονται 20, υπάρχουν 19";
        // A missing list counts as an empty one, so the second block reports 0 available instead
        // of being read past the end of the lists.
        QTest::addRow("no list for a block")
            << QList<QList<int>>{ids(566, 693)}
            << "κεφάλαιο «Γ` Νομικό Πλαίσιο»: χρειάζονται 20, υπάρχουν 0";
    }

    void drawnByBlocksFromCandidates()
    {
        QFETCH(QList<QList<int>>, candidates);
        QFETCH(QString, refusal);
        std::vector<std::vector<int>> lists;
        for (const QList<int>& list : candidates)
            lists.emplace_back(list.begin(), list.end());
        std::mt19937 generator(7);
        QList<int> paper;
        const QString error = appErrorText(
            [&] { paper = drawByBlocks(ExamTypes[Kat1Apal], lists, generator, "φύλλο δοκιμής"); });
        if (!refusal.isEmpty()) {
            QVERIFY2(error.contains("για φύλλο δοκιμής") && error.contains(refusal),
                     qPrintable(error));
            QVERIFY(paper.isEmpty());
            return;
        }
        QCOMPARE(error, QString());
        QCOMPARE(paper.size(), kCount[4]);
        QCOMPARE(QSet<int>(paper.begin(), paper.end()).size(), paper.size());
        // Positions count from 1 and the list from 0, hence i - 1. Positions 1 to 30 must come
        // from the first list and 31 to 50 from the second.
        for (int i = 1; i <= paper.size(); ++i)
            QVERIFY2(candidates[blockOf(4, i)].contains(paper[i - 1]),
                     qPrintable(QString("position %1: %2").arg(i).arg(paper[i - 1])));
    }

    // The candidates do not depend on the bank's row order: each block's ids
    // of the set, in id order, each once.
    void blockCandidatesInIdOrder()
    {
        std::vector<Question> bank;
        // Out of order on purpose, with 570 twice. 600 lies in a range but not in the set; 12 and
        // 800 are in the set but in neither range of this paper, so all three must drop out.
        for (const int id : {700, 570, 694, 566, 570, 600, 12, 800, 701}) {
            Question q;
            q.id = id;
            bank.push_back(q);
        }
        const QSet<int> set{700, 570, 694, 566, 12, 800, 701}; // not 600
        QCOMPARE(blockCandidates(ExamTypes[Kat1Apal], bank, set),
                 (std::vector<std::vector<int>>{{566, 570}, {694, 700, 701}}));
    }
};

// The moc output is included after the class because Q_OBJECT is used in a .cpp file and the
// generated code needs the full class definition.
AITHERODROMOS_TEST_MAIN(TestPaperDraw)
#include "tst_paperdraw.moc"
