// The core library's costs: the paper draw and loading on the demo bank,
// lookups by id, and the result file's writer and reader.
#include "BenchSupport.h"

#include "exam/ExamSession.h"
#include "exam/PaperComposition.h"
#include "exam/PaperDraw.h"
#include "exam/PaperLoad.h"
#include "exam/ResultFile.h"
#include "exam/ReviewSheet.h"
#include "exam/Scoring.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The session the tests draw into and score.
ExamSession session;

} // namespace

namespace {

// Connected in main before the benchmarks run and deleted after them; the benchmarks here all read
// through it.
Tdm* bank = nullptr;

QString entryStatement()
{
    return QString::fromUtf16(ExamTypes[Entry].statement);
}

// The question query narrowed to the first exam type, with a paper drawn.
void prepareEntryPaper()
{
    bank->selectErotiseis(entryStatement());
    // Each call starts from the same seed, so the benchmarks that begin here do not depend on
    // which ones ran before them.
    std::mt19937 generator(1);
    drawFromQuestionQuery(*bank, session, Entry, generator);
}

std::vector<int> drawnIds()
{
    std::vector<int> ids;
    // Erotiseis is counted from 1, so the question at position i ends up at ids[i - 1].
    for (int i = 1; i <= session.ErotiseisCount; ++i)
        ids.push_back(session.Erotiseis[i].ErotisiAA);
    return ids;
}

void BM_PaperReopen(benchmark::State& state)
{
    const QString statement = entryStatement();
    for (auto _ : state)
        bank->selectErotiseis(statement);
    // Read once after the loop, from the rows of the last selection.
    state.counters["rows"] = bank->sqlErotiseis.recordCount();
}
BENCHMARK(BM_PaperReopen)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The answer query as the start-up opens it: every answer, fetched and indexed.
void BM_AnswersOpen(benchmark::State& state)
{
    for (auto _ : state) {
        bank->sqlApantiseis.close();
        bank->sqlApantiseis.open();
    }
    state.counters["rows"] = bank->sqlApantiseis.recordCount();
}
BENCHMARK(BM_AnswersOpen)->Unit(benchmark::kMillisecond)->Repetitions(10);

void BM_PaperDraw(benchmark::State& state)
{
    // The set-up stays outside the timed loop, which then draws again and again from the query
    // opened here.
    prepareEntryPaper();
    // One generator serves all iterations: its state moves on, so the loop does not time one
    // identical draw repeated.
    std::mt19937 generator(2);
    for (auto _ : state)
        drawFromQuestionQuery(*bank, session, Entry, generator);
}
BENCHMARK(BM_PaperDraw)->Unit(benchmark::kMicrosecond)->Repetitions(10);

void BM_PaperLoad(benchmark::State& state)
{
    // Drawn once, untimed: each iteration fills the same paper again, which leaves the draw out of
    // the figure.
    prepareEntryPaper();
    for (auto _ : state)
        FillErotiseis(*bank, session);
}
BENCHMARK(BM_PaperLoad)->Unit(benchmark::kMicrosecond)->Repetitions(10);

void BM_PaperDrawAndLoad(benchmark::State& state)
{
    prepareEntryPaper();
    std::mt19937 generator(3);
    for (auto _ : state) {
        // The draw has to come first, since the load fills in the questions it chose.
        drawFromQuestionQuery(*bank, session, Entry, generator);
        FillErotiseis(*bank, session);
    }
}
BENCHMARK(BM_PaperDrawAndLoad)->Unit(benchmark::kMicrosecond)->Repetitions(10);

void BM_LocateById(benchmark::State& state)
{
    prepareEntryPaper();
    const std::vector<int> ids = drawnIds();
    size_t i = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping a lookup whose result nobody uses.
        benchmark::DoNotOptimize(bank->findErotisi(ids[i]));
        // Steps through the paper and wraps at its end: with 3 ids, i goes 0, 1, 2, 0.
        i = i + 1 == ids.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_LocateById)->Unit(benchmark::kNanosecond)->Repetitions(10);

void BM_LocateAnswer(benchmark::State& state)
{
    prepareEntryPaper();
    const std::vector<int> ids = drawnIds();
    size_t i = 0;
    int k = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bank->findApantisi(ids[i], k));
        // The answer number runs from 1 to 4, and the question moves on only when it is back at 1:
        // (ids[0], 1) to (ids[0], 4), then (ids[1], 1).
        k = k == 4 ? 1 : k + 1;
        if (k == 1)
            i = i + 1 == ids.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_LocateAnswer)->Unit(benchmark::kNanosecond)->Repetitions(10);

// The sheet of a whole paper, answered in turn 1, 2, 3, 4.
ResultSheet paperSheet()
{
    prepareEntryPaper();
    FillErotiseis(*bank, session);
    // The sheet starts with its title row; the questions follow in paper order.
    ResultSheet sheet{resultSheetTitles()};
    for (int k = 1; k <= session.ErotiseisCount; ++k) {
        // Set before resultRow builds the row from this entry. Question 4 gets choice 4 and
        // question 5 gets (5 - 1) % 4 + 1 = 1.
        session.Erotiseis[k].Epilogi = (k - 1) % 4 + 1;
        sheet << resultRow(k, session.Erotiseis[k]);
    }
    return sheet;
}

void BM_ResultSheetWrite(benchmark::State& state)
{
    // Built before the loop, so only the saving is timed; each iteration writes to the same path.
    const ResultSheet sheet = paperSheet();
    const QString path = resultFilePath();
    for (auto _ : state)
        saveResultSheet(path, sheet);
    // The title row is not counted: a sheet of 101 rows reports 100.
    state.counters["rows"] = double(sheet.size() - 1);
}
BENCHMARK(BM_ResultSheetWrite)->Unit(benchmark::kMicrosecond)->Repetitions(10);

void BM_ResultSheetReadAndFilter(benchmark::State& state)
{
    // Written once as input; each iteration then loads the file anew and filters it.
    saveResultSheet(resultFilePath(), paperSheet());
    for (auto _ : state)
        benchmark::DoNotOptimize(wrongAnswerRows(loadResultSheet(resultFilePath())));
}
BENCHMARK(BM_ResultSheetReadAndFilter)->Unit(benchmark::kMicrosecond)->Repetitions(10);

} // namespace

int main(int argc, char** argv)
{
    // Comes before the bank is connected, because its constructor starts the engine and makes the
    // demo copy the current directory. The explicit delete below ends the bank while this object
    // still exists.
    BenchProgram<QCoreApplication> program(argc, argv);
    bank = new Tdm();
    bank->connectBank();
    program.run();
    delete bank;
    return 0;
}
