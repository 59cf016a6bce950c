#include "exam/PaperComposition.h"
#include "progress/AnswerEvents.h"
#include "progress/ProgressStore.h"
#include "questionbank/QuestionVersion.h"
#include "questionbank/rtdm.h"
#include "study/Readiness.h"
#include "study/ReadinessInputs.h"
#include "testutil/FixtureDb.h"
#include "testutil/GeneratedStore.h"
#include "testutil/TestMain.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <random>

using namespace readiness;

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// The score distribution of a paper by brute force: every set of each block's
// draw, every outcome of the questions drawn, each paper equally likely.
std::vector<double> bruteForce(const std::vector<std::pair<int, std::vector<double>>>& blocks)
{
    std::vector<double> total{1.0};
    for (const auto& [draw, p] : blocks) {
        const int n = int(p.size());
        std::vector<double> block(size_t(draw) + 1, 0.0);
        int papers = 0;
        for (unsigned subset = 0; subset < (1u << n); ++subset) {
            if (__builtin_popcount(subset) != draw)
                continue;
            ++papers;
            std::vector<int> chosen;
            for (int i = 0; i < n; ++i)
                if (subset & (1u << i))
                    chosen.push_back(i);
            for (unsigned outcome = 0; outcome < (1u << draw); ++outcome) {
                double pr = 1;
                for (int k = 0; k < draw; ++k)
                    pr *= outcome & (1u << k) ? p[size_t(chosen[size_t(k)])]
                                              : 1 - p[size_t(chosen[size_t(k)])];
                block[size_t(__builtin_popcount(outcome))] += pr;
            }
        }
        for (double& b : block)
            b /= papers;
        std::vector<double> sum(total.size() + block.size() - 1, 0.0);
        for (size_t a = 0; a < total.size(); ++a)
            for (size_t b = 0; b < block.size(); ++b)
                sum[a + b] += total[a] * block[b];
        total = sum;
    }
    return total;
}

QDateTime utc(int y, int m, int d, int h = 12)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc());
}

// Every id of 1 to 839 in every type's set.
std::vector<int> everyId()
{
    std::vector<int> ids;
    for (int id = 1; id < 840; ++id)
        ids.push_back(id);
    return ids;
}

// Every question known with the same probability.
Knowledge uniformKnowledge(double p)
{
    Knowledge k;
    k.unseen.fill(p);
    k.chapterShare.fill(p);
    return k;
}

} // namespace

// The readiness figures without windows: the estimate per question, the exact
// score distribution of each exam type's paper, and their inputs from a real
// store and bank.
class TestReadiness : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_work;
    QString storePath() const { return m_work->path() + "/Proodos.db"; }

    QSqlDatabase open()
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("readiness"), false);
        if (!db.isValid())
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("readiness"));
        db.close();
        db.setDatabaseName(storePath());
        db.open();
        return db;
    }

private slots:
    void init() { m_work = std::make_unique<QTemporaryDir>(); }
    void cleanup() { QSqlDatabase::database(QStringLiteral("readiness"), false).close(); }

    void distributionMatchesEveryPaper_data()
    {
        // Blocks as (draw, probabilities of the block's questions).
        using Blocks = std::vector<std::pair<int, std::vector<double>>>;
        QTest::addColumn<Blocks>("blocks");
        QTest::addRow("one block, all drawn") << Blocks{{3, {0.2, 0.5, 0.9}}};
        QTest::addRow("one block, one of five") << Blocks{{1, {0.1, 0.3, 0.5, 0.7, 0.95}}};
        QTest::addRow("one block, three of six") << Blocks{{3, {0.05, 0.4, 0.4, 0.6, 0.8, 0.99}}};
        QTest::addRow("two blocks") << Blocks{{2, {0.3, 0.6, 0.9, 0.2}}, {1, {0.7, 0.1, 0.5}}};
        QTest::addRow("certain and hopeless questions")
            << Blocks{{2, {0.0, 1.0, 0.5, 1.0}}, {2, {0.0, 0.0, 1.0}}, {1, {0.25, 0.75}}};
        QTest::addRow("four blocks as the entry paper's")
            << Blocks{{2, {0.9, 0.8, 0.7}},
                      {1, {0.6, 0.3}},
                      {1, {0.5, 0.5, 0.2}},
                      {3, {0.95, 0.85, 0.4, 0.6, 0.1}}};
        QTest::addRow("a block drawing none") << Blocks{{0, {0.3, 0.4}}, {2, {0.6, 0.2}}};
    }

    // The recurrence and the convolution against every paper drawn; the pass
    // line and percentiles read from that distribution.
    void distributionMatchesEveryPaper()
    {
        using Blocks = std::vector<std::pair<int, std::vector<double>>>;
        QFETCH(Blocks, blocks);
        ExamTypeInput type;
        Knowledge knowledge;
        int id = 0;
        for (const auto& [draw, p] : blocks) {
            BlockInput block;
            block.chapter = 1;
            block.draw = draw;
            for (double pi : p) {
                block.ids.push_back(++id);
                knowledge.byId.insert(id, Estimate{pi, 1, 1});
            }
            type.count += draw;
            type.blocks.push_back(block);
        }
        const std::vector<double> expected = bruteForce(blocks);
        const TypeReadiness r = typeReadiness(type, knowledge);
        QCOMPARE(r.problem, QString());
        QCOMPARE(r.scores.size(), expected.size());
        double pass = 0;
        double mean = 0;
        for (size_t s = 0; s < expected.size(); ++s) {
            QVERIFY2(std::abs(r.scores[s] - expected[s]) < 1e-12,
                     qPrintable(QString("P(%1 right) %2, every paper gives %3")
                                    .arg(s)
                                    .arg(r.scores[s], 0, 'g', 15)
                                    .arg(expected[s], 0, 'g', 15)));
            if (passes(int(s), type.count))
                pass += expected[s];
            mean += double(s) * expected[s];
        }
        QVERIFY(std::abs(r.passProbability - pass) < 1e-12);
        QVERIFY(std::abs(r.expectedRight - mean) < 1e-12);
        double below = 0;
        for (int s = 0; s < r.low; ++s)
            below += expected[size_t(s)];
        QVERIFY(below < 0.1 && below + expected[size_t(r.low)] >= 0.1 - 1e-12);
        below = 0;
        for (int s = 0; s < r.high; ++s)
            below += expected[size_t(s)];
        QVERIFY(below < 0.9 && below + expected[size_t(r.high)] >= 0.9 - 1e-12);
    }

    void passLineIsTheExams_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("passed");
        QTest::addRow("80 of 100") << 80 << 100 << true;
        QTest::addRow("79 of 100") << 79 << 100 << false;
        QTest::addRow("40 of 50") << 40 << 50 << true;
        QTest::addRow("39 of 50") << 39 << 50 << false;
        QTest::addRow("64 of 80") << 64 << 80 << true;
        QTest::addRow("63 of 80 (78.75 rounds to 79)") << 63 << 80 << false;
        QTest::addRow("4 of 5") << 4 << 5 << true;
        QTest::addRow("empty paper") << 0 << 0 << false;
    }

    void passLineIsTheExams()
    {
        QFETCH(int, right);
        QFETCH(int, count);
        QFETCH(bool, passed);
        QCOMPARE(passes(right, count), passed);
    }

    void extremes_data()
    {
        QTest::addColumn<int>("code");
        for (int t = 1; t <= kExamTypeCount; ++t)
            QTest::addRow("%s", ExamTypes[t].name) << t;
    }

    // Every question known: a pass for certain; none: a fail for certain; and
    // the paper's size and blocks as the draw makes them.
    void extremes()
    {
        QFETCH(int, code);
        const ExamTypeInput type = examTypeInput(code, everyId());
        QCOMPARE(type.count, ExamTypes[code].erotiseisCount);
        int drawn = 0;
        for (const BlockInput& b : type.blocks) {
            drawn += b.draw;
            for (int id : b.ids)
                QVERIFY(id >= Kefalaia[b.chapter].rangeFrom && id < Kefalaia[b.chapter].rangeTo);
        }
        QCOMPARE(drawn, type.count);

        const TypeReadiness sure = typeReadiness(type, uniformKnowledge(1.0));
        QCOMPARE(sure.passProbability, 1.0);
        QCOMPARE(sure.low, type.count);
        QCOMPARE(sure.high, type.count);
        QVERIFY(std::abs(sure.expectedRight - type.count) < 1e-9);

        const TypeReadiness hopeless = typeReadiness(type, uniformKnowledge(0.0));
        QCOMPARE(hopeless.passProbability, 0.0);
        QCOMPARE(hopeless.high, 0);

        // At the pass line's probability, about half pass.
        const TypeReadiness even = typeReadiness(type, uniformKnowledge(0.8));
        QVERIFY2(even.passProbability > 0.4 && even.passProbability < 0.75,
                 qPrintable(QString::number(even.passProbability)));
        QVERIFY(std::abs(even.expectedRight - 0.8 * type.count) < 1e-9);
    }

    // Raising any one estimate never lowers the pass probability, on the
    // largest paper with uneven knowledge (fixed seed).
    void neverDecreasesWhenAnEstimateRises()
    {
        const ExamTypeInput type = examTypeInput(Entry, everyId());
        std::mt19937 generator(32);
        std::uniform_real_distribution<double> uniform(0.55, 0.98);
        Knowledge knowledge;
        for (int id = 1; id < 840; ++id)
            knowledge.byId.insert(id, Estimate{uniform(generator), 1, 1});
        double before = typeReadiness(type, knowledge).passProbability;
        QVERIFY(before > 0.01 && before < 0.99);
        for (int id : {1, 200, 565, 566, 700, 761, 839}) {
            for (double p : {0.99, 1.0}) {
                knowledge.byId[id].p = std::max(knowledge.byId[id].p, p);
                const double after = typeReadiness(type, knowledge).passProbability;
                QVERIFY2(after >= before - 1e-12, qPrintable(QString("question %1 to %2: %3 < %4")
                                                                 .arg(id)
                                                                 .arg(p)
                                                                 .arg(after)
                                                                 .arg(before)));
                before = after;
            }
        }
    }

    // The questions that raise the figure most: the same as the exact gain of
    // every question of the set, though only the first-order candidates are
    // computed; questions known for sure are never listed.
    void gainsMatchEveryQuestionsExactGain_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("spread");
        QTest::addRow("two blocks, near the line") << int(Kat1Apal) << 0.6 << 0.98 << 0.3;
        QTest::addRow("two blocks, no spread") << int(Kat1Apal) << 0.5 << 0.95 << 0.0;
        QTest::addRow("three blocks, strong") << int(EntryApal) << 0.75 << 1.0 << 0.3;
    }

    void gainsMatchEveryQuestionsExactGain()
    {
        QFETCH(int, type);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, spread);
        const ExamTypeInput input = examTypeInput(type, everyId());
        std::mt19937 generator(7);
        std::uniform_real_distribution<double> uniform(low, high);
        Knowledge knowledge = uniformKnowledge(0.5);
        knowledge.spread = spread;
        for (int id = 1; id < 840; ++id)
            knowledge.byId.insert(id, Estimate{id % 9 ? uniform(generator) : 1.0, 1, 1});
        const double now = typeReadiness(input, knowledge).passProbability;
        QVERIFY(now > 0.001 && now < 0.999);
        std::vector<Gain> every;
        for (const BlockInput& block : input.blocks) {
            for (int id : block.ids) {
                Knowledge k = knowledge;
                k.byId[id].p = 1;
                every.push_back({id, block.chapter, knowledge.byId[id].p,
                                 typeReadiness(input, k).passProbability - now});
            }
        }
        std::stable_sort(every.begin(), every.end(),
                         [](const Gain& a, const Gain& b) { return a.gain > b.gain; });
        const std::vector<Gain> listed = questionGains(input, knowledge, 20);
        QCOMPARE(int(listed.size()), 20);
        for (size_t i = 0; i < listed.size(); ++i) {
            QVERIFY2(listed[i].bankId % 9 != 0, "a question known for sure is listed");
            // The same gains in the same order (ties may swap questions).
            QVERIFY2(std::abs(listed[i].gain - every[i].gain) < 1e-12,
                     qPrintable(QString("place %1: %2 (%3) against %4 (%5)")
                                    .arg(i)
                                    .arg(listed[i].bankId)
                                    .arg(listed[i].gain)
                                    .arg(every[i].bankId)
                                    .arg(every[i].gain)));
            QVERIFY(listed[i].gain > 0);
        }
        // A chapter known whole gains at least what its best question does.
        const std::vector<Gain> chapters = chapterGains(input, knowledge);
        QCOMPARE(chapters.size(), input.blocks.size());
        for (const Gain& c : chapters) {
            for (const Gain& q : every)
                if (q.chapter == c.chapter)
                    QVERIFY(c.gain >= q.gain - 1e-12);
        }
        QVERIFY(chapters.front().gain >= chapters.back().gain);
    }

    // The figure at the end of each local day with answers: made from the
    // answers given by then only, the last day's the figure of now, days
    // beyond the 90 left out, and a type below the limit without a figure.
    void historyByLocalDays()
    {
        std::vector<Question> bank = generatedBank(839);
        for (Question& q : bank)
            q.chapter = kefalaioOfId(q.id);
        std::array<std::vector<int>, kExamTypeCount + 1> sets;
        for (int t = 1; t <= kExamTypeCount; ++t)
            sets[size_t(t)] = everyId();
        // The sets without chapter A hold a few questions only: below the limit all along.
        sets[size_t(EntryApal)] = {566, 567, 700, 701, 800};
        const QTimeZone athens("Europe/Athens");
        QVERIFY(athens.isValid());
        AnswerEvents all;
        for (const Question& q : bank)
            all.versions.insert(q.id, {q.id, q.chapter, questionVersionHash(q)});
        // 600 answers on each of three moments; the last at 23:30 UTC is the
        // next local day in Athens.
        const QDateTime moments[] = {utc(2025, 11, 20), utc(2026, 3, 9),
                                     utc(2026, 3, 10, 23).addSecs(1800)};
        for (size_t m = 0; m < std::size(moments); ++m)
            for (int k = 0; k < 600; ++k)
                all.events.push_back({1 + (k * 7 + int(m) * 13) % 839, julianDay(moments[m]),
                                      (k + int(m)) % 3 != 0});
        const QDateTime now = utc(2026, 3, 12);
        const std::vector<DayReadiness> history =
            readinessHistory(BankContents(bank), sets, all, now, athens, 90);
        QCOMPARE(int(history.size()), 2); // 20 November is beyond the 90 days
        QCOMPARE(history[0].date, QDate(2026, 3, 9));
        QCOMPARE(history[1].date, QDate(2026, 3, 11));
        const auto upTo = [&](size_t moments) {
            AnswerEvents some = all;
            some.events.resize(600 * moments);
            return some;
        };
        const auto day9 = readinessOfTypes(BankContents(bank), sets, upTo(2),
                                           QDateTime(QDate(2026, 3, 10), QTime(0, 0), athens));
        QVERIFY(day9[size_t(Entry)].answers >= kMinimumAnswers);
        QVERIFY(day9[size_t(Kat1Apal)].answers < kMinimumAnswers);
        for (int t : {int(Entry), int(Kat1), int(Kat1Apal)}) {
            QCOMPARE(history[0].types[size_t(t)].answers, day9[size_t(t)].answers);
            if (day9[size_t(t)].answers >= kMinimumAnswers)
                QCOMPARE(history[0].types[size_t(t)].passProbability,
                         day9[size_t(t)].passProbability);
            else
                QVERIFY(history[0].types[size_t(t)].scores.empty());
            QVERIFY(history[1].types[size_t(t)].answers > history[0].types[size_t(t)].answers);
        }
        // The last day's figure is that of its local midnight.
        const auto endOf11 =
            readinessOfTypes(BankContents(bank), sets, all, QDateTime(QDate(2026, 3, 12), QTime(0, 0), athens));
        QCOMPARE(history[1].types[size_t(Entry)].passProbability,
                 endOf11[size_t(Entry)].passProbability);
        QVERIFY(history[1].types[size_t(Entry)].passProbability > 0);
        QVERIFY(history[1].types[size_t(EntryApal)].answers < kMinimumAnswers);
        QVERIFY(history[1].types[size_t(EntryApal)].scores.empty());
    }

    // A bank whose type's block has fewer questions than it draws gives a
    // Greek sentence and no figures.
    void bankTooSmall()
    {
        std::vector<int> ids = everyId();
        ids.erase(std::remove_if(ids.begin(), ids.end(), [](int id) { return id >= 700; }),
                  ids.end());
        const TypeReadiness r = typeReadiness(examTypeInput(Kat1Apal, ids), uniformKnowledge(0.9));
        QVERIFY(r.problem.contains(QStringLiteral("δεν έχει αρκετές ερωτήσεις")));
        QVERIFY(r.problem.contains(kefalaioTitle(3)));
        QVERIFY(r.scores.empty());
        QCOMPARE(r.passProbability, 0.0);
        // The other types draw nothing from beyond 700 except chapters 3 and 4.
        QVERIFY(!typeReadiness(examTypeInput(Kat1, ids), uniformKnowledge(0.9)).problem.isEmpty());
    }

    void estimate_data()
    {
        // Answers to question 1 (chapter 1) as day offsets before today and
        // r/w; other chapter-1 answers go to question 2.
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("compareTo");      // the other case: question 1's answers
        QTest::addColumn<QString>("compareChapter"); // and question 2's
        QTest::addColumn<int>("order");              // -1: lower than the other case, 1: higher
        QTest::addRow("newer right answers weigh more") << "60w 59w 1r 0r"
                                                        << ""
                                                        << "60r 59r 1w 0w"
                                                        << "" << 1;
        QTest::addRow("more right answers, higher") << "0r 0r 0r 0r"
                                                    << ""
                                                    << "0r"
                                                    << "" << 1;
        QTest::addRow("a weak chapter pulls a little-answered question down")
            << "0r"
            << "0w 0w 0w 0w 0w 0w 0w 0w"
            << "0r"
            << "" << -1;
        QTest::addRow("a strong chapter lifts it") << "0w"
                                                   << "0r 0r 0r 0r 0r 0r 0r 0r"
                                                   << "0w"
                                                   << "0w" << 1;
        QTest::addRow("one wrong answer lowers") << "0w"
                                                 << ""
                                                 << ""
                                                 << "" << -1;
        QTest::addRow("an answer a year old counts little") << "365w"
                                                            << "0r 0r 0r 0r"
                                                            << ""
                                                            << "0r 0r 0r 0r" << -1;
    }

    void estimate()
    {
        QFETCH(QString, question);
        QFETCH(QString, chapter);
        QFETCH(QString, compareTo);
        QFETCH(QString, compareChapter);
        QFETCH(int, order);
        const double today = julianDay(utc(2026, 12, 1));
        const auto inputs = [&](const QString& own, const QString& others) {
            std::vector<QuestionInput> in{{1, 1, true, {}}, {2, 1, true, {}}};
            const auto fill = [&](QuestionInput& q, const QString& answers) {
                for (const QString& a : answers.split(u' ', Qt::SkipEmptyParts))
                    q.answers.push_back({today - a.chopped(1).toDouble(), a.endsWith(u'r')});
            };
            fill(in[0], own);
            fill(in[1], others);
            return in;
        };
        const double p = estimateKnowledge(inputs(question, chapter), today).p(1, 1);
        const double other = estimateKnowledge(inputs(compareTo, compareChapter), today).p(1, 1);
        QVERIFY(p > 0 && p < 1);
        if (order > 0)
            QVERIFY2(p > other, qPrintable(QString("%1 <= %2").arg(p).arg(other)));
        else
            QVERIFY2(p < other, qPrintable(QString("%1 >= %2").arg(p).arg(other)));
    }

    // Before any answer, the neutral prior; a question never answered in a
    // chapter with answers, the chapter's figure; a chapter's answers do not
    // reach another chapter.
    void priors()
    {
        const Method method;
        const double today = julianDay(utc(2026, 12, 1));
        QCOMPARE(estimateKnowledge({}, today).p(5, 1), method.neutral);
        std::vector<QuestionInput> in{{1, 1, true, {}}};
        for (int i = 0; i < 40; ++i)
            in[0].answers.push_back({today, true});
        const Knowledge k = estimateKnowledge(in, today);
        QVERIFY(k.p(1, 1) > 0.9);
        QVERIFY(k.p(2, 1) > method.neutral);
        QCOMPARE(k.p(2, 1), k.unseen[1]);
        QCOMPARE(k.p(600, 2), method.neutral);
        QCOMPARE(k.answers(1), 40);
    }

    void selfCorrection_data()
    {
        // The share right on day 0 and on day 60 of the answers, linear between.
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<int>("sign"); // of the correction: 1 up, -1 down, 0 about none
        QTest::addRow("learning") << 0.4 << 0.9 << 1;
        QTest::addRow("forgetting") << 0.9 << 0.5 << -1;
        QTest::addRow("steady") << 0.7 << 0.7 << 0;
    }

    // Answers getting better (or worse) than the estimate follows move every
    // estimate up (or down); steady answers move it little.
    void selfCorrection()
    {
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(int, sign);
        const double today = julianDay(utc(2026, 12, 1));
        std::vector<QuestionInput> in;
        for (int id = 1; id <= 300; ++id)
            in.push_back({id, 1, true, {}});
        // Each day ten answers to questions in turn; right as the share says,
        // spread evenly (no chance in it).
        double owed = 0;
        int next = 0;
        for (int day = 0; day <= 60; ++day) {
            const double share = first + (last - first) * day / 60.0;
            for (int k = 0; k < 10; ++k) {
                owed += share;
                const bool right = owed >= 1;
                if (right)
                    owed -= 1;
                in[size_t(next++ % 300)].answers.push_back({today - 60 + day, right});
            }
        }
        const Knowledge k = estimateKnowledge(in, today);
        Method none;
        none.correctionStrength = 0;
        const Knowledge plain = estimateKnowledge(in, today, none);
        QCOMPARE(plain.correction, 0.0);
        const QString figures = QString("correction %1, question 1: %2 against %3 uncorrected")
                                    .arg(k.correction)
                                    .arg(k.p(1, 1))
                                    .arg(plain.p(1, 1));
        if (sign > 0)
            QVERIFY2(k.correction > 0.1 && k.p(1, 1) > plain.p(1, 1), qPrintable(figures));
        else if (sign < 0)
            QVERIFY2(k.correction < -0.1 && k.p(1, 1) < plain.p(1, 1), qPrintable(figures));
        else
            QVERIFY2(std::abs(k.correction) < 0.1, qPrintable(figures));
    }

    // The estimate at several ends in one pass gives each end's estimate from
    // the answers given by then: the ends in any order, one before every
    // answer, one twice, answers sharing an instant, a changed version, and
    // an answer after the latest end counted as given at it.
    void estimateAtSeveralEnds()
    {
        const double start = julianDay(utc(2026, 6, 1));
        std::mt19937 random(20261218);
        std::vector<QuestionInput> in;
        for (int id = 1; id <= 120; ++id)
            in.push_back({id, 1 + id % 3, true, {}});
        in.push_back({7, 2, false, {}}); // an older version of question 7
        for (int day = 0; day < 100; day += 3) {
            // An exam's forty answers share its end; a few practice answers have their own.
            const double exam = start + day + 0.5;
            const double share = 0.4 + 0.5 * day / 100.0; // learning
            for (int k = 0; k < 40; ++k) {
                QuestionInput& q = in[random() % in.size()];
                q.answers.push_back({exam, std::generate_canonical<double, 32>(random) < share});
            }
            for (int k = 0; k < 5; ++k)
                in[random() % 120].answers.push_back(
                    {start + day + 0.6 + k / 1000.0, random() % 4 != 0});
        }
        const double last = start + 95;
        in[3].answers.push_back({last + 2, true}); // after the latest end
        const std::vector<double> ends{start + 50, start - 1, last, start + 10.5, start + 50};
        const std::vector<Knowledge> at = estimateKnowledgeAt(in, ends);
        QCOMPARE(at.size(), ends.size());
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9; };
        for (size_t e = 0; e < ends.size(); ++e) {
            std::vector<QuestionInput> byThen = in;
            for (QuestionInput& q : byThen) {
                std::vector<Answer> kept;
                for (const Answer& a : q.answers)
                    if (a.day <= ends[e] || ends[e] == last)
                        kept.push_back(a);
                q.answers = kept;
            }
            const Knowledge alone = estimateKnowledge(byThen, ends[e]);
            const Knowledge& k = at[e];
            const QString where = QString("end %1").arg(e);
            QVERIFY2(near(k.correction, alone.correction), qPrintable(where));
            QCOMPARE(k.byId.size(), alone.byId.size());
            for (auto it = alone.byId.cbegin(); it != alone.byId.cend(); ++it) {
                QCOMPARE(k.answers(it.key()), it->answers);
                QVERIFY2(near(k.p(it.key(), 1), it->p), qPrintable(where));
                QVERIFY2(near(k.byId.value(it.key()).weight, it->weight), qPrintable(where));
            }
            for (size_t c = 0; c < k.unseen.size(); ++c) {
                QVERIFY2(near(k.unseen[c], alone.unseen[c]), qPrintable(where));
                QVERIFY2(near(k.chapterShare[c], alone.chapterShare[c]), qPrintable(where));
            }
        }
        QVERIFY(at[1].byId.isEmpty());
        QVERIFY(at[0].byId.size() > at[3].byId.size());
    }

    // The four types on one estimate, their shared blocks worked out once,
    // give each type's own figures; below the least answers only the count.
    void typesTogether()
    {
        std::array<std::vector<int>, kExamTypeCount + 1> sets;
        for (int t = 1; t <= kExamTypeCount; ++t)
            sets[size_t(t)] = everyId();
        Knowledge k = uniformKnowledge(0.7);
        for (int id = 1; id < 840; id += 5)
            k.byId[id] = {0.2 + 0.7 * (id % 7) / 6.0, 1, id % 3};
        const std::vector<TypeReadiness> together = typesReadiness(examTypeInputs(sets), k);
        QCOMPARE(int(together.size()), kExamTypeCount);
        for (int t = 1; t <= kExamTypeCount; ++t) {
            const TypeReadiness alone = typeReadiness(examTypeInput(t, sets[size_t(t)]), k);
            const TypeReadiness& r = together[size_t(t - 1)];
            QCOMPARE(r.code, t);
            QCOMPARE(r.passProbability, alone.passProbability);
            QCOMPARE(r.scores, alone.scores);
            QCOMPARE(r.answers, alone.answers);
        }
        const int fewest = together[0].answers + 1;
        const std::vector<TypeReadiness> limited =
            typesReadiness(examTypeInputs(sets), k, fewest);
        QCOMPARE(limited[0].answers, together[0].answers);
        QVERIFY(limited[0].scores.empty());
        QCOMPARE(limited[0].passProbability, 0.0);
    }

    // Through a real store: unanswered counts as not right, not reached and an
    // Escape exam's unanswered questions count nowhere, practice counts, and a
    // question the bank has changed since counts as new.
    void fromTheStore()
    {
        std::vector<Question> bank = generatedBank(8);
        ExamRecord exam;
        exam.started = utc(2026, 11, 30, 9);
        exam.ended = utc(2026, 11, 30, 10);
        exam.examType = 1;
        exam.clockSeconds = 3600;
        exam.endedBy = ExamEnd::LastConfirmation;
        // Question 1 right, 2 wrong, 3 shown and unanswered, 4 not reached.
        const int marks[] = {1, 2, 0, 0};
        for (int i = 0; i < 4; ++i) {
            RecordedQuestion q = recordedBankQuestion(bank[size_t(i)], i + 1);
            q.marked = marks[i] == 1 ? q.question.key : marks[i] == 2 ? 1 + q.question.key % 4 : 0;
            q.timesShown = i == 3 ? 0 : 1;
            exam.questions.push_back(q);
        }
        ExamRecord broken = exam;
        broken.id = QUuid::createUuid();
        broken.endedBy = ExamEnd::Escape;
        broken.questions.resize(3);
        broken.questions[0].marked = 1 + broken.questions[0].question.key % 4; // 1 wrong now
        broken.questions[2] = recordedBankQuestion(bank[4], 3);                // 5 shown, left
        broken.questions[2].timesShown = 1;
        PracticeRecord practice;
        practice.answered = utc(2026, 11, 30, 11);
        practice.asked = recordedBankQuestion(bank[5]);
        practice.asked.marked = practice.asked.question.key;
        {
            ProgressStore store(storePath());
            QCOMPARE(store.record(exam), ProgressStore::Outcome::Stored);
            QCOMPARE(store.record(broken), ProgressStore::Outcome::Stored);
            QCOMPARE(store.recordPractice(practice), ProgressStore::Outcome::Stored);
        }
        const AnswerEvents events = readAnswerEvents(open());
        QCOMPARE(events.problem, QString());
        QMap<int, QString> seen; // bank id: r/w in no particular order, sorted
        for (const AnswerEvent& e : events.events)
            seen[events.versions.value(e.version).bankId] += e.right ? u'r' : u'w';
        for (QString& s : seen)
            std::sort(s.begin(), s.end());
        const QMap<int, QString> expected{{1, "rw"}, {2, "ww"}, {3, "w"}, {6, "r"}};
        QCOMPARE(seen, expected);
        for (const AnswerEvent& e : events.events)
            QVERIFY(std::abs(e.day - julianDay(events.versions.value(e.version).bankId == 6
                                                   ? practice.answered
                                                   : exam.ended)) < 1e-6);

        const double today = julianDay(utc(2026, 12, 1));
        const Knowledge before = estimateKnowledge(readinessQuestions(BankContents(bank), events), today);
        QCOMPARE(before.answers(1), 2);
        QCOMPARE(before.answers(4), 0);
        QCOMPARE(before.answers(5), 0);
        QVERIFY(before.p(6, bank[5].chapter) > before.unseen[size_t(bank[5].chapter)]);

        // A new edition changes question 6's text: its answers are of another
        // question now.
        bank[5].text += QStringLiteral(" (διορθωμένη)");
        const Knowledge after = estimateKnowledge(readinessQuestions(BankContents(bank), events), today);
        QCOMPARE(after.answers(6), 0);
        QCOMPARE(after.p(6, bank[5].chapter), after.unseen[size_t(bank[5].chapter)]);
        QVERIFY(!after.byId.contains(6));
        QCOMPARE(after.answers(1), 2);
    }

    // No store, or one whose tables cannot be read: no answers, said so where
    // something failed.
    void unreadableStore()
    {
        QVERIFY(readAnswerEvents(QSqlDatabase()).events.empty());
        QSqlDatabase db = open();
        QSqlQuery(db).exec("CREATE TABLE unrelated (x)");
        const AnswerEvents events = readAnswerEvents(db);
        QVERIFY(events.events.empty());
        QVERIFY(!events.problem.isEmpty());
    }

    // The reading of the exams' answers goes through the covering index in
    // its order, with no sort.
    void readingUsesIndexes()
    {
        QCOMPARE(generateStore(storePath(), generatedBank(400), 30, 100), QString());
        QSqlQuery q(open());
        QVERIFY(q.exec("EXPLAIN QUERY PLAN " + answerEventsExamSql()));
        QStringList steps;
        while (q.next())
            steps << q.value(3).toString();
        const QString plan = steps.join(" | ");
        QCOMPARE(plan, QString("SCAN answers USING COVERING INDEX answers_by_question_figures"));
    }

    // The sets read from a real bank, through a statement of their own.
    void setsFromTheBank()
    {
        QString sql = FixtureDb::schemaSql();
        // id, entry, kat1, entry_a, kat1_a
        const int rows[][5] = {{1, 1, 1, 0, 0},
                               {2, 1, 0, 0, 0},
                               {570, 1, 1, 1, 1},
                               {700, 0, 1, 1, 1},
                               {800, 1, 0, 1, 0}};
        int aa = 0;
        for (const auto& r : rows)
            sql += FixtureDb::questionRow(++aa, kefalaioOfId(r[0]), r[0], "Ερώτηση", "0", r[1],
                                          r[2], r[3], r[4]);
        QCOMPARE(makeBankFolder(m_work->path(), sql), QString());
        QDir::setCurrent(m_work->path());
        Tdm bank;
        bank.connectBank();
        const auto sets = readExamTypeSets(bank.catalogue());
        const auto sorted = [](std::vector<int> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        QCOMPARE(sorted(sets[Entry]), (std::vector<int>{1, 2, 570, 800}));
        QCOMPARE(sorted(sets[Kat1]), (std::vector<int>{1, 570, 700}));
        QCOMPARE(sorted(sets[EntryApal]), (std::vector<int>{570, 700, 800}));
        QCOMPARE(sorted(sets[Kat1Apal]), (std::vector<int>{570, 700}));
        bank.disconnectBank();
    }
};

AITHERODROMOS_TEST_MAIN(TestReadiness)
#include "tst_readiness.moc"
