// The readiness figures' cost: reading every answer of a store of 1,000
// exams, the estimate per question and the four exam types' exact pass
// probabilities, on the demo bank and on a generated bank with every id from
// 1 to 839. The bank's catalogue and the types' sets are read before the
// timing: the application reads them once a run.
#include "BenchSupport.h"

#include "progress/AnswerEvents.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "study/ReadinessInputs.h"
#include "testutil/GeneratedStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

struct Case
{
    BankContents bank;
    std::array<std::vector<int>, kExamTypeCount + 1> sets;
    QString store;
};

Case g_demo;
Case g_full;

QSqlDatabase openStore(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::database(path, false);
    if (!db.isValid()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
        db.setDatabaseName(path);
        db.open();
    }
    return db;
}

void readiness(benchmark::State& state, const Case& c)
{
    const QSqlDatabase db = openStore(c.store);
    const QDateTime now(QDate(2026, 12, 18), QTime(12, 0), QTimeZone::utc());
    double pass = 0;
    int answers = 0;
    for (auto _ : state) {
        const AnswerEvents events = readAnswerEvents(db);
        const auto types = readinessOfTypes(c.bank, c.sets, events, now);
        pass = types[1].passProbability;
        answers = types[1].answers;
        benchmark::DoNotOptimize(pass);
    }
    state.counters["answers_entry"] = answers;
}

void BM_ReadinessDemoBank(benchmark::State& state) { readiness(state, g_demo); }
BENCHMARK(BM_ReadinessDemoBank)->Unit(benchmark::kMillisecond)->Repetitions(10);

void BM_ReadinessFullBank(benchmark::State& state) { readiness(state, g_full); }
BENCHMARK(BM_ReadinessFullBank)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The store's reading alone.
void BM_ReadinessReadAnswers(benchmark::State& state)
{
    const QSqlDatabase db = openStore(g_full.store);
    for (auto _ : state)
        benchmark::DoNotOptimize(readAnswerEvents(db).events.size());
}
BENCHMARK(BM_ReadinessReadAnswers)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The four types alone, from estimates already made.
void BM_ReadinessFourTypesOnly(benchmark::State& state)
{
    const QDateTime now(QDate(2026, 12, 18), QTime(12, 0), QTimeZone::utc());
    const AnswerEvents events = readAnswerEvents(openStore(g_full.store));
    const readiness::Knowledge k = readiness::estimateKnowledge(
        readinessQuestions(g_full.bank, events), julianDay(now));
    for (auto _ : state) {
        for (int t = 1; t <= kExamTypeCount; ++t)
            benchmark::DoNotOptimize(
                readiness::typeReadiness(readiness::examTypeInput(t, g_full.sets[size_t(t)]), k));
    }
}
BENCHMARK(BM_ReadinessFourTypesOnly)->Unit(benchmark::kMillisecond)->Repetitions(10);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram<QCoreApplication> program(argc, argv);
    {
        Tdm bank;
        bank.connectBank();
        BankCatalogue catalogue(bank);
        g_demo.bank = *catalogue.contents();
        g_demo.sets = readExamTypeSets(catalogue);
        bank.disconnectBank();
    }
    // Every id from 1 to 839 in its chapter, in every type's set.
    std::vector<Question> full = generatedBank(839);
    for (Question& q : full)
        q.chapter = kefalaioOfId(q.id);
    g_full.bank = BankContents(std::move(full));
    for (int t = 1; t <= kExamTypeCount; ++t)
        for (int id = 1; id <= 839; ++id)
            g_full.sets[size_t(t)].push_back(id);
    QTemporaryDir stores;
    g_demo.store = stores.filePath(QStringLiteral("demo.db"));
    g_full.store = stores.filePath(QStringLiteral("full.db"));
    for (const Case* c : {&g_demo, &g_full}) {
        const QString error = generateStore(c->store, c->bank.questions(), 1000, 100);
        if (!error.isEmpty()) {
            qCritical("The store was not made: %s", qPrintable(error));
            return 1;
        }
    }
    program.run();
    return 0;
}
