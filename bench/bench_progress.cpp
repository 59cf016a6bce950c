// The progress store's costs: recording a finished 100-question exam of the
// demo bank's questions (one transaction, synced), the store's first opening,
// the migration of a first-format store, and reading every question of the
// bank for the study features.
#include "BenchSupport.h"

#include "progress/ProgressStore.h"
#include "questionbank/BankCatalogue.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "testutil/GeneratedStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

Tdm* bank = nullptr;
BankCatalogue* catalogue = nullptr; // the data module's

// A finished exam of 100 questions of the bank, marked at random; edition
// changes every text, which makes each question a version the store has not seen.
ExamRecord demoExam(std::mt19937& generator, int edition = 0)
{
    const std::vector<Question>& all = catalogue->questions();
    std::vector<size_t> order(all.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), generator);
    ExamRecord exam;
    exam.started = QDateTime(QDate(2026, 11, 2), QTime(9, 30), QTimeZone::utc());
    exam.examType = 1;
    for (int position = 1; position <= 100; ++position) {
        const Question& b = all[order[static_cast<size_t>(position - 1) % order.size()]];
        RecordedQuestion q;
        q.position = position;
        q.question = b;
        if (edition)
            q.question.text += QString::number(edition);
        q.marked = static_cast<int>(generator() % 5);
        q.confirmed = q.marked != 0;
        q.secondsShown = 20 + static_cast<int>(generator() % 100);
        q.timesShown = 1 + static_cast<int>(generator() % 3);
        exam.clockSeconds += q.secondsShown;
        exam.correct += rightInExam(q.marked, q.question.key) ? 1 : 0;
        exam.questions.push_back(std::move(q));
    }
    exam.percentage = exam.correct;
    exam.passed = exam.correct >= 80;
    exam.ended = exam.started.addSecs(exam.clockSeconds);
    exam.endedBy = ExamEnd::LastConfirmation;
    return exam;
}

// A store in a folder of its own holding `earlier` exams already.
std::unique_ptr<ProgressStore> filledStore(const QString& path, int earlier)
{
    auto store = std::make_unique<ProgressStore>(path);
    std::mt19937 generator(7);
    for (int i = 0; i < earlier; ++i)
        store->record(demoExam(generator));
    return store;
}

// The usual case: the questions were seen in earlier exams. Arg: earlier exams.
void BM_RecordExam(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto store = filledStore(dir.filePath("Proodos.db"), static_cast<int>(state.range(0)));
    std::mt19937 generator(11);
    std::vector<ExamRecord> exams;
    for (int i = 0; i < 64; ++i)
        exams.push_back(demoExam(generator));
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new exam each time: the store refuses one it holds already.
        ExamRecord exam = exams[next++ % exams.size()];
        exam.id = QUuid::createUuid();
        state.ResumeTiming();
        if (store->record(exam) != ProgressStore::Outcome::Stored)
            state.SkipWithError("not stored");
    }
}
BENCHMARK(BM_RecordExam)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(10);

// After a new edition of the bank: 100 versions to add as well.
void BM_RecordExamNewVersions(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto store = filledStore(dir.filePath("Proodos.db"), 10);
    std::mt19937 generator(13);
    int edition = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const ExamRecord exam = demoExam(generator, ++edition);
        state.ResumeTiming();
        if (store->record(exam) != ProgressStore::Outcome::Stored)
            state.SkipWithError("not stored");
    }
}
BENCHMARK(BM_RecordExamNewVersions)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The first exam of a run: the store opened (a file of 1000 exams), then the exam recorded.
void BM_FirstRecordOfARun(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Proodos.db");
    filledStore(path, 1000);
    std::mt19937 generator(17);
    ExamRecord exam = demoExam(generator);
    for (auto _ : state) {
        auto store = std::make_unique<ProgressStore>(path);
        if (store->record(exam) != ProgressStore::Outcome::Stored)
            state.SkipWithError("not stored");
        state.PauseTiming(); // closing checkpoints the WAL: the end of a run
        store.reset();
        exam.id = QUuid::createUuid();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRecordOfARun)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The first opening of a store of the first format with 1,000 exams of 100
// answers (400 questions): the migration to the current format, on the
// window's thread, and the report's index. Arg 0: the store as a first-format
// program left it, without that index, which the opening then builds; arg 1:
// with it, so the migration alone.
// The store as a first-format program left it; withIndex: with the report's index.
QString makeVersion1Store(const QString& original, bool withIndex)
{
    if (const QString error = generateStore(original, generatedBank(400), 1000, 100);
        !error.isEmpty())
        return error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "v1");
        db.setDatabaseName(original);
        db.open();
        QSqlQuery q(db);
        // What the later formats added goes, the exams' identities too: a
        // store that kept them would fail the migration and be only read.
        for (const char* sql :
             {"DROP TABLE practice_answers", "DROP TABLE boxes", "DROP TABLE bookmarks",
              "DROP INDEX exams_by_uuid", "ALTER TABLE exams DROP COLUMN uuid",
              "PRAGMA user_version = 1", "PRAGMA wal_checkpoint(TRUNCATE)"}) {
            if (!q.exec(QString::fromLatin1(sql)))
                return q.lastError().text();
        }
        if (!withIndex)
            q.exec(QStringLiteral("DROP INDEX answers_by_question_figures"));
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));
    return {};
}

// Fresh copies of a first-format store, each opened by a store of its own.
struct Version1Copies
{
    QTemporaryDir dir;
    QString original = dir.filePath("v1.db");
    bool made = false;
    int copy = 0;

    // Stops the benchmark with the reason when the store cannot be made.
    Version1Copies(benchmark::State& state, bool withIndex)
    {
        const QString error = makeVersion1Store(original, withIndex);
        made = error.isEmpty();
        if (!made)
            state.SkipWithError(qPrintable(error));
    }
    std::unique_ptr<ProgressStore> next()
    {
        const QString path = dir.filePath(QStringLiteral("Proodos%1.db").arg(++copy));
        QFile::copy(original, path);
        return std::make_unique<ProgressStore>(path);
    }
};

void BM_OpenVersion1Store(benchmark::State& state)
{
    Version1Copies v1(state, state.range(0) == 1);
    if (!v1.made)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = v1.next();
        state.ResumeTiming();
        if (!store->database().isValid() || store->isReadOnly()) {
            state.SkipWithError("not migrated");
            break;
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenVersion1Store)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The longest the opening thread goes without an event-loop turn while a
// first-format store (without the report's index) is opened: a 5 ms timer
// notes the largest interval between its ticks, the opening's start and end
// counting as ticks. The window's stall; the goal is under 100 ms.
void BM_OpenVersion1StoreLongestStall(benchmark::State& state)
{
    Version1Copies v1(state, false);
    if (!v1.made)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = v1.next();
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 widest = 0;
        const auto tick = [&] {
            const qint64 now = clock.nsecsElapsed();
            widest = std::max(widest, now - lastTick);
            lastTick = now;
        };
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, tick);
        ticker.start(5);
        state.ResumeTiming();
        clock.start();
        const bool migrated = store->database().isValid() && !store->isReadOnly();
        tick();
        if (!migrated) {
            state.SkipWithError("not migrated");
            break;
        }
        state.PauseTiming();
        ticker.stop();
        state.counters["stall_ms"] = static_cast<double>(widest) / 1e6;
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenVersion1StoreLongestStall)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10);

// Every question of the bank with its index and version hashes, read at the
// first need of a study window.
void BM_BankCatalogue(benchmark::State& state)
{
    for (auto _ : state) {
        catalogue->clear();
        benchmark::DoNotOptimize(catalogue->questions().size());
    }
    state.counters["questions"] = static_cast<double>(catalogue->questions().size());
}
BENCHMARK(BM_BankCatalogue)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The catalogue's share of that: the index and each question's version hash.
void BM_BankContentsHashing(benchmark::State& state)
{
    const std::vector<Question> questions = catalogue->questions();
    for (auto _ : state)
        benchmark::DoNotOptimize(BankContents(questions).versionHash(0));
    state.counters["questions"] = static_cast<double>(questions.size());
}
BENCHMARK(BM_BankContentsHashing)->Unit(benchmark::kMillisecond)->Repetitions(10);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram<QCoreApplication> program(argc, argv);
    bank = new Tdm();
    bank->connectBank();
    catalogue = &bank->catalogue();
    program.run();
    delete bank;
    return 0;
}
