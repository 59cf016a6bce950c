/*
 * Checks that FillErotiseis turns the drawn ids in the session's slots into complete questions,
 * read from the bank's open question query. initTestCase builds and connects one bank and selects
 * the ENTRY set once for all tests. Before each test, init fills every slot with the remains of an
 * earlier paper, so a field that loading forgets to overwrite shows up as an old value. The tests
 * then write ids into the first slots, set ErotiseisCount and load.
 */
#include "exam/ExamSession.h"
#include "exam/PaperLoad.h"
#include "questionbank/rtdm.h"
#include "testutil/FixtureDb.h"
#include "testutil/TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The session the tests draw into and score.
ExamSession session;

} // namespace

namespace {

using Answers = QStringList;

// A slot as an earlier, finished four-answer paper left it.
TErotisi earlierSlot(int k)
{
    // The values are chosen to differ from what the tests expect after loading: exam type 2
    // against the session's 1, a confirmed mark, chapter 4 and correct answer 3, which none of the
    // loaded questions has. The ids 500 + k also stay clear of the ids the tests load.
    TErotisi slot;
    slot.Eikona = QString("old%1").arg(k);
    slot.Erotisi = QString("Παλιά ερώτηση %1").arg(k);
    slot.ErotisiAA = 500 + k;
    slot.ExamType = 2;
    slot.Kefalaio = 4;
    slot.Apantisi = {"", "π1", "π2", "π3", "π4"};
    slot.Epilogi = 3;
    slot.Sosto = 3;
    slot.Confirmed = true;
    return slot;
}

Answers answersOf(const TErotisi& slot)
{
    // Answers sit at indexes 1 to 4, so the unused index 0 is skipped.
    return {slot.Apantisi[1], slot.Apantisi[2], slot.Apantisi[3], slot.Apantisi[4]};
}

} // namespace

// Loading drawn slots from a fixture bank whose question query holds the ENTRY set.
class TestPaperLoad : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_work;
    std::unique_ptr<Tdm> m_dm;

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        const QString error = makeBankFolder(
            m_work.path(), FixtureDb::schemaSql() + FixtureDb::dataFile("exam_load_bank.sql"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // connectBank finds the bank through the current directory, which is put back right after
        // connecting.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_work.path()));
        m_dm = std::make_unique<Tdm>();
        m_dm->connectBank();
        QDir::setCurrent(previous);
        // FillErotiseis gets no SQL of its own from the tests; it looks ids up in this query, so
        // it has to be selected before any load.
        m_dm->selectErotiseis("SELECT * FROM EROTISEISN WHERE ENTRY=1;");
    }

    void cleanupTestCase() { m_dm.reset(); }

    void init()
    {
        session = ExamSession();
        for (int k = 1; k <= TErotiseis::kCapacity; ++k)
            session.Erotiseis[k] = earlierSlot(k);
        // Differs from the 2 in the slots, so a loaded slot showing 1 must have taken the type
        // from the session.
        session.ExamType = 1;
    }

    void oneSlot_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("erotisi");
        QTest::addColumn<QString>("eikona");
        QTest::addColumn<int>("kefalaio");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<int>("sosto");
        QTest::addRow("four answers, answer 2 correct")
            << 100 << "Τι είναι το ωμ;"
            << "pic100" << 1 << Answers{"α1", "α2", "α3", "α4"} << 2;
        // Answers 3 and 4 must come back empty; otherwise π3 and π4 of the earlier question would
        // still be offered.
        QTest::addRow("two answers after a four-answer question")
            << 101 << "Δύο απαντήσεις"
            << "0" << 1 << Answers{"β1", "β2", "", ""} << 1;
        // When several answers are marked, the highest-numbered one counts, here 4.
        QTest::addRow("last answer marked -1 wins")
            << 102 << "Δύο σωστές"
            << "b102" << 2 << Answers{"γ1", "γ2", "γ3", "γ4"} << 4;
        QTest::addRow("no answer marked -1 gives 0")
            << 103 << "Καμία σωστή"
            << "0" << 3 << Answers{"δ1", "δ2", "δ3", ""} << 0;
        // A NULL text reads as an empty string and a NULL chapter as 0, and the correct answer is
        // still found, at 2.
        QTest::addRow("NULL columns read empty and 0") << 104 << ""
                                                       << "" << 0 << Answers{"", "ε2", "", ""} << 2;
    }

    void oneSlot()
    {
        QFETCH(int, id);
        QFETCH(QString, erotisi);
        QFETCH(QString, eikona);
        QFETCH(int, kefalaio);
        QFETCH(Answers, answers);
        QFETCH(int, sosto);
        // Just slot 1 belongs to the paper, and its id is the one input that changes between rows.
        session.ErotiseisCount = 1;
        session.Erotiseis[1].ErotisiAA = id;
        FillErotiseis(*m_dm, session);
        const TErotisi& slot = session.Erotiseis[1];
        QCOMPARE(slot.ErotisiAA, id);
        QCOMPARE(slot.Erotisi, erotisi);
        QCOMPARE(slot.Eikona, eikona);
        QCOMPARE(slot.Kefalaio, kefalaio);
        QCOMPARE(answersOf(slot), answers);
        QCOMPARE(slot.Sosto, sosto);
        // A fresh answer state, and the exam type of this paper.
        QCOMPARE(slot.Epilogi, 0);
        QCOMPARE(slot.Confirmed, false);
        QCOMPARE(slot.ExamType, 1);
        QCOMPARE(session.CurrentErotisi, 1);
    }

    // Ids the question query does not hold leave their slots as they were and
    // do not stop the others; slots above the paper are not touched.
    void paperWithUnknownIds()
    {
        session.ErotiseisCount = 4;
        // Starts away from 1 so that the reset to the first question can be seen.
        session.CurrentErotisi = 3;
        // Positions 2 and 3 get ids that the load must not find. Position 4 holds a known id after
        // them, so it is filled only if the loop goes on past a miss.
        const QList<int> ids{102, 9999, 105, 100};
        for (int k = 1; k <= 4; ++k)
            session.Erotiseis[k].ErotisiAA = ids[k - 1];
        FillErotiseis(*m_dm, session);

        QCOMPARE(session.CurrentErotisi, 1);
        QCOMPARE(session.Erotiseis[1].Sosto, 4);
        QCOMPARE(session.Erotiseis[4].Erotisi, QString("Τι είναι το ωμ;"));
        for (int k : {2, 3}) {
            // The expected slot is the old one with just the id replaced, because the test itself
            // wrote that id. Even the old mark and confirmation stay.
            TErotisi expected = earlierSlot(k);
            expected.ErotisiAA = ids[k - 1];
            const TErotisi& slot = session.Erotiseis[k];
            QCOMPARE(slot.Erotisi, expected.Erotisi);
            QCOMPARE(slot.Eikona, expected.Eikona);
            QCOMPARE(slot.ErotisiAA, expected.ErotisiAA);
            QCOMPARE(slot.ExamType, expected.ExamType);
            QCOMPARE(slot.Kefalaio, expected.Kefalaio);
            QCOMPARE(answersOf(slot), answersOf(expected));
            QCOMPARE(slot.Epilogi, expected.Epilogi);
            QCOMPARE(slot.Sosto, expected.Sosto);
            QCOMPARE(slot.Confirmed, expected.Confirmed);
        }
        // Loading clears Confirmed, so a slot above the paper that is still confirmed and keeps
        // its id 500 + k was not loaded.
        for (int k = 5; k <= TErotiseis::kCapacity; ++k) {
            QCOMPARE(session.Erotiseis[k].ErotisiAA, 500 + k);
            QCOMPARE(session.Erotiseis[k].Confirmed, true);
        }
    }
};

AITHERODROMOS_TEST_MAIN(TestPaperLoad)
#include "tst_paperload.moc"
