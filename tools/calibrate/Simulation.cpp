/*
 * Plays out simulated candidates on a made-up question bank and returns, for each exam, the pass
 * probability predicted beforehand next to the verdict. simulate builds the bank, the question
 * sets and the difficulties once, then takes each candidate through a loop of practice rounds, a
 * reading of the figure, and an exam. Between them, practise and sitExam ask the candidate for its
 * true chances, drive an ExamSession by hand-fed ticks and write the records to the store, so the
 * figure sees only stored answers and not the model behind them. A single random generator is
 * passed by reference through all of this: adding, removing or reordering a draw changes
 * everything drawn after it for the same seed. Time is a fractional day count that moves forward
 * with session clocks and random gaps.
 */
#include "Simulation.h"

#include "exam/BlockDraw.h"
#include "exam/ExamSession.h"
#include "exam/PaperComposition.h"
#include "progress/AnswerEvents.h"
#include "progress/ProgressStore.h"
#include "study/PracticeChoice.h"
#include "study/ProgressRecording.h"
#include "study/ReadinessInputs.h"
#include "study/StudyData.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <random>

namespace calibration {

const char* profileName(Profile profile)
{
    switch (profile) {
    case Profile::Weak:
        return "weak";
    case Profile::Strong:
        return "strong";
    case Profile::Uneven:
        return "uneven chapters";
    case Profile::Learning:
        return "learning";
    case Profile::Forgetting:
        return "forgetting";
    }
    // Reached only by a value outside the enumerators, such as a bad cast from int.
    return "";
}

// Sorts predictions into equal-width bins and averages the gap between predicted and actual
// passes, weighted by bin size. The weighting needs no division per bin: count times the
// difference of two means is the difference of the two sums. With predictions 0.72 and 0.78 and
// one pass, bin 7 of ten holds 1.50 against 1, so the result is 0.5 / 2 = 0.25. passed must be at
// least as long as predicted, and bins at least 1; no predictions give 0.
double expectedCalibrationError(const std::vector<double>& predicted,
                                const std::vector<bool>& passed, int bins)
{
    std::vector<double> sumPredicted(size_t(bins), 0.0);
    std::vector<double> sumPassed(size_t(bins), 0.0);
    std::vector<int> count(size_t(bins), 0);
    for (size_t i = 0; i < predicted.size(); ++i) {
        // A prediction of exactly 1 would land in bin number bins, one past the end; the clamp
        // puts it in the last one.
        const int b = std::clamp(int(predicted[i] * bins), 0, bins - 1);
        sumPredicted[size_t(b)] += predicted[i];
        sumPassed[size_t(b)] += passed[i] ? 1 : 0;
        ++count[size_t(b)];
    }
    double ece = 0;
    for (size_t b = 0; b < size_t(bins); ++b) {
        if (count[b])
            ece += std::abs(sumPredicted[b] - sumPassed[b]);
    }
    return predicted.empty() ? 0 : ece / double(predicted.size());
}

Figures measureAll(const std::vector<ExamOutcome>& outcomes)
{
    return measure(outcomes, [](const ExamOutcome&) { return true; });
}

namespace {

struct ProfileModel
{
    double abilityMean;
    double abilitySpread;
    double chapterSpread; // of each chapter's offset from the ability
    double driftPerDay;
    double gain;     // added to a question's own term at each answer
    double fadeDays; // that term's time constant
};

// The rows are positional, in the order of ProfileModel's fields, so a field added or moved there
// must be moved in each row here. The last number divides in the fading term and has to stay above
// zero.
ProfileModel modelOf(Profile p)
{
    switch (p) {
    case Profile::Weak:
        return {-0.6, 0.5, 0.3, 0.004, 0.5, 60};
    case Profile::Strong:
        return {1.7, 0.6, 0.3, 0.004, 0.5, 60};
    case Profile::Uneven:
        return {1.2, 0.5, 1.4, 0.004, 0.5, 60};
    case Profile::Learning:
        return {-0.2, 0.5, 0.3, 0.05, 0.8, 60};
    case Profile::Forgetting:
        return {1.6, 0.5, 0.3, -0.025, 0.9, 6};
    }
    return {};
}

constexpr int kBankSize = 839;
constexpr double kGuess = 0.25; // four answers

// Ids run from 1 to kBankSize without gaps and in order, which is what lets practise and sitExam
// find question id at bank[id - 1]. Tables kept per question elsewhere have kBankSize + 1 entries
// instead and are indexed by the id itself.
std::vector<Question> simulatedBank()
{
    std::vector<Question> bank;
    for (int id = 1; id <= kBankSize; ++id) {
        Question q;
        q.id = id;
        q.chapter = kefalaioOfId(id);
        q.text = QStringLiteral("Ερώτηση %1").arg(id);
        q.picture = QStringLiteral("0");
        for (int k = 0; k < 4; ++k)
            q.answers[size_t(k)] = QStringLiteral("Απάντηση %1.%2").arg(id).arg(k + 1);
        // Spreads the right answers evenly over 1 to 4: id 4 gets 1, id 5 gets 2, id 7 gets 4.
        q.key = 1 + id % 4;
        bank.push_back(q);
    }
    return bank;
}

// One simulated person: fixed abilities per chapter, plus a term per question that rises with each
// answer and fades in between. Only a reference to the difficulties is kept, so that vector must
// outlive the candidate.
class Candidate
{
public:
    Candidate(Profile profile, std::mt19937& random, const std::vector<double>& difficulty)
        : m_model(modelOf(profile)), m_difficulty(difficulty)
    {
        std::normal_distribution<double> normal(0, 1);
        // The ability is drawn once and shared by the chapters, each of which then adds its own
        // offset. A small chapterSpread therefore keeps a candidate's chapters together, while the
        // uneven profile's 1.4 pulls them well apart.
        const double ability = m_model.abilityMean + m_model.abilitySpread * normal(random);
        for (int c = 1; c <= kKefalaiaCount; ++c)
            m_chapter[size_t(c)] = ability + m_model.chapterSpread * normal(random);
        m_own.assign(size_t(kBankSize) + 1, 0.0);
        m_last.assign(size_t(kBankSize) + 1, 0.0);
    }

    // The true chance of answering question id right on day.
    double chance(int id, double day) const
    {
        // The stored term is the value at the last answer, so it is faded to the asked day on
        // reading. With a gain of 0.9 and a fade of 6 days, one answer is still worth 0.9 / e,
        // about 0.33, six days later. A question not yet answered has 0 here, whatever its last
        // day says.
        const double own =
            m_own[size_t(id)] * std::exp(-(day - m_last[size_t(id)]) / m_model.fadeDays);
        const double x = m_chapter[size_t(kefalaioOfId(id))] + m_model.driftPerDay * day + own -
                         m_difficulty[size_t(id)];
        // Squeezes the logistic curve into the range from the guess floor to 1: x = 0 gives 0.25 +
        // 0.75 / 2 = 0.625, and a very low x still leaves 0.25.
        return kGuess + (1 - kGuess) / (1 + std::exp(-x));
    }

    // Answering the question teaches it a little, right or wrong.
    void answered(int id, double day)
    {
        // The old term has to be faded up to this day before the gain is added and m_last is
        // moved, or time already passed would be lost. A second answer after six days in the
        // forgetting profile gives 0.33 + 0.9 = 1.23. The cap at 3 stops frequent repetition from
        // raising the term without end.
        const double own =
            m_own[size_t(id)] * std::exp(-(day - m_last[size_t(id)]) / m_model.fadeDays);
        m_own[size_t(id)] = std::min(own + m_model.gain, 3.0);
        m_last[size_t(id)] = day;
    }

private:
    ProfileModel m_model;
    const std::vector<double>& m_difficulty;
    std::array<double, kKefalaiaCount + 1> m_chapter{};
    std::vector<double> m_own;
    std::vector<double> m_last;
};

QDateTime timeOf(double day)
{
    // A fixed UTC start keeps the run independent of the machine's clock, time zone and daylight
    // saving; day 0.5 is noon of the first day.
    static const QDateTime start(QDate(2026, 1, 5), QTime(0, 0), QTimeZone::utc());
    return start.addMSecs(qint64(day * 86400000.0));
}

// The answer a candidate marks: the key with the true chance, else one of
// the others.
int answerOf(const TErotisi& slot, double chance, std::mt19937& random)
{
    std::uniform_real_distribution<double> uniform(0, 1);
    if (uniform(random) < chance)
        return slot.Sosto;
    // An offset of 1 to 3 around the circle of four cannot come back to the key. With key 3 and
    // offset 2: 1 + (2 + 2) % 4 = 1.
    std::uniform_int_distribution<int> other(1, 3);
    return 1 + (slot.Sosto - 1 + other(random)) % 4;
}

// What the rounds and exams of all candidates share. It holds references only, to simulate's
// locals and settings, and must not outlive that call.
struct Run
{
    const std::vector<Question>& bank;
    const std::array<std::vector<int>, kExamTypeCount + 1>& sets;
    // Each type's blocks' candidates, as its papers are drawn from.
    const std::array<std::vector<std::vector<int>>, kExamTypeCount + 1>& candidates;
    const readiness::Method& method;
    std::mt19937& random;
};

// A practice round of questions from the type's set; each answer recorded
// when it is judged.
bool practise(Run& run, Candidate& candidate, ProgressStore& store, int type, double& day)
{
    const std::vector<int>& set = run.sets[size_t(type)];
    std::uniform_int_distribution<int> size(15, 40);
    std::vector<int> ids;
    // Draws without repetition, and takes the whole set if it is smaller than the size asked for.
    // The sample keeps the set's order, hence the shuffle after it.
    std::sample(set.begin(), set.end(), std::back_inserter(ids), size(run.random), run.random);
    std::shuffle(ids.begin(), ids.end(), run.random);
    std::vector<const Question*> questions;
    for (int id : ids)
        questions.push_back(&run.bank[size_t(id - 1)]);
    ExamSession session(SessionRules::practice());
    // The clock function captures start, not day, and day is moved only once the round is over;
    // otherwise the session's elapsed seconds could be counted twice.
    const double start = day;
    session.setNow([&] { return timeOf(start + session.ClockSeconds / 86400.0); });
    startPracticeRound(session, questions);
    std::uniform_int_distribution<int> seconds(10, 50);
    for (int k = 1; k <= session.ErotiseisCount; ++k) {
        const int spent = seconds(run.random);
        for (int s = 1; s < spent; ++s)
            session.tick();
        const TErotisi& slot = session.current();
        // One moment serves the chance, the gain and the record. The chance must be asked before
        // answered() is called, since that call raises it for this very question.
        const double now = start + session.ClockSeconds / 86400.0;
        session.mark(answerOf(slot, candidate.chance(slot.ErotisiAA, now), run.random));
        session.confirm();
        candidate.answered(slot.ErotisiAA, now);
        // Recorded after confirm() and before next(), while the session still stands on the judged
        // question.
        if (store.recordPractice(practiceRecord(session.current(),
                                                session.slotTime(session.CurrentErotisi).seconds,
                                                timeOf(now))) != ProgressStore::Outcome::Stored)
            return false;
        session.next();
    }
    day = start + session.ClockSeconds / 86400.0;
    return true;
}

// An exam of the type; its verdict, or -1 when the store did not take it.
int sitExam(double& share, Run& run, Candidate& candidate, ProgressStore& store, int type,
            double day)
{
    ExamSession session(SessionRules::exam());
    session.setNow([&] { return timeOf(day + session.ClockSeconds / 86400.0); });
    const QList<int> paper = drawByBlocks(ExamTypes[type], run.candidates[size_t(type)], run.random,
                                          QStringLiteral("εξέταση τύπου %1").arg(type));
    session.ErotiseisCount = int(paper.size());
    session.ExamType = type;
    // The answers are settled before the clock starts, all from the chances at the exam's day.
    // Index 0 is unused, as the session counts questions from 1 while the paper counts from 0; a
    // mark of 0 means the question is left blank.
    std::vector<int> marks(size_t(paper.size()) + 1, 0);
    std::uniform_real_distribution<double> uniform(0, 1);
    for (int k = 1; k <= session.ErotiseisCount; ++k) {
        session.Erotiseis[k] = slotOf(run.bank[size_t(paper[k - 1] - 1)]);
        session.Erotiseis[k].ExamType = type;
        const double chance = candidate.chance(paper[k - 1], day);
        // Unsure of a question it would get wrong, it sometimes leaves it.
        marks[size_t(k)] = answerOf(session.Erotiseis[k], chance, run.random);
        if (marks[size_t(k)] != session.Erotiseis[k].Sosto && uniform(run.random) < 0.08)
            marks[size_t(k)] = 0;
    }
    session.CurrentErotisi = 1;
    session.start();
    // Remembers which blanks have been skipped once. Meeting a blank for the second time is the
    // sign that nothing answerable is left, and without it the loop would keep skipping until the
    // time ran out.
    std::vector<bool> passedBy(size_t(paper.size()) + 1, false);
    std::uniform_int_distribution<int> seconds(20, 60);
    while (session.TestRunning) {
        const int k = session.CurrentErotisi;
        const int spent = seconds(run.random);
        for (int s = 1; s < spent && session.TestRunning; ++s)
            session.tick();
        // The clock can run out while the candidate is thinking; the mark planned for this
        // question is then not given.
        if (!session.TestRunning)
            break;
        if (marks[size_t(k)] == 0) {
            if (passedBy[size_t(k)]) {
                // Only questions left: it waits for the clock.
                while (session.TestRunning)
                    session.tick();
                break;
            }
            passedBy[size_t(k)] = true;
            session.next();
            continue;
        }
        // Unlike in practise, no next() follows: the loop counts on confirm() to move the session
        // on or end it, and reads CurrentErotisi afresh on each turn.
        session.mark(marks[size_t(k)]);
        session.confirm();
    }
    const ExamRecord record = examRecord(session, session.result());
    // Only marked questions teach, and only after the exam, so no answer in a paper affects
    // another one in it.
    for (const RecordedQuestion& q : record.questions) {
        if (q.marked != 0)
            candidate.answered(q.question.id, day);
    }
    share = double(record.correct) / std::max(1, int(record.questions.size()));
    if (store.record(record) != ProgressStore::Outcome::Stored)
        return -1;
    return record.passed ? 1 : 0;
}

} // namespace

std::vector<ExamOutcome> simulate(const Settings& settings, QString* error)
{
    std::mt19937 random(settings.seed);
    const std::vector<Question> bank = simulatedBank();
    const BankContents contents(bank);
    // Slot 0 of both tables stays empty, so that an exam type's number is its index.
    std::array<std::vector<int>, kExamTypeCount + 1> sets;
    std::array<std::vector<std::vector<int>>, kExamTypeCount + 1> candidates;
    for (int t = 1; t <= kExamTypeCount; ++t) {
        const ExamTypeInfo& info = ExamTypes[t];
        for (const Question& q : bank) {
            for (int b = 0; b < info.blockCount; ++b) {
                if (info.blocks[b].holds(q.id))
                    sets[size_t(t)].push_back(q.id);
            }
        }
        candidates[size_t(t)] =
            blockCandidates(info, bank, QSet<int>(sets[size_t(t)].begin(), sets[size_t(t)].end()));
    }
    std::normal_distribution<double> normal(0, 1);
    // The difficulties are drawn once and shared by all candidates, on the same scale as their
    // abilities: an ability equal to the difficulty gives x = 0 when nothing else adds to it.
    std::vector<double> difficulty(size_t(kBankSize) + 1, 0.0);
    for (double& d : difficulty)
        d = normal(random);

    Run run{bank, sets, candidates, settings.method, random};
    std::vector<ExamOutcome> outcomes;
    std::uniform_int_distribution<int> typeOf(1, kExamTypeCount);
    std::uniform_int_distribution<int> rounds(0, 3);
    std::uniform_real_distribution<double> gap(0.5, 5.0);
    for (int c = 0; c < settings.candidatesPerProfile; ++c) {
        for (int p = 0; p < kProfileCount; ++p) {
            const Profile profile = Profile(p);
            Candidate candidate(profile, random, difficulty);
            const QString path =
                QDir(settings.folder).filePath(QStringLiteral("candidate-%1-%2.db").arg(p).arg(c));
            // A candidate keeps to one exam type for all its rounds and exams.
            const int type = typeOf(random);
            {
                // The inner block closes the store before its files are removed below.
                ProgressStore store(path);
                double day = 0;
                for (int e = 0; e < settings.examsPerCandidate; ++e) {
                    // Two to five rounds come before the first exam, so that the figure has
                    // answers to rest on; later exams get none to three.
                    const int practiceRounds = rounds(random) + (e == 0 ? 2 : 0);
                    for (int r = 0; r < practiceRounds; ++r) {
                        if (!practise(run, candidate, store, type, day)) {
                            *error = QStringLiteral("a practice answer was not stored");
                            return {};
                        }
                        day += gap(random) / 4;
                    }
                    day += gap(random);
                    // Read before the exam is sat, so its answers cannot leak into the prediction
                    // it is compared with.
                    const auto figures =
                        readinessOfTypes(contents, sets, readAnswerEvents(store.database()),
                                         timeOf(day), settings.method);
                    ExamOutcome o;
                    o.profile = profile;
                    o.candidate = c;
                    o.serial = e;
                    o.examType = type;
                    o.predicted = figures[size_t(type)].passProbability;
                    o.answers = figures[size_t(type)].answers;
                    o.expectedShare = figures[size_t(type)].expectedRight /
                                      std::max(1, figures[size_t(type)].count);
                    const int verdict = sitExam(o.share, run, candidate, store, type, day);
                    if (verdict < 0) {
                        *error = QStringLiteral("an exam was not stored");
                        return {};
                    }
                    o.passed = verdict == 1;
                    outcomes.push_back(o);
                    day += gap(random);
                }
            }
            // SQLite may leave a write-ahead log and a shared-memory file beside the database;
            // removing all three keeps the folder from growing with each candidate.
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(path + suffix);
        }
    }
    return outcomes;
}

} // namespace calibration
