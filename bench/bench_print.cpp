// The printed documents on the demo bank, offscreen: a 100-question paper
// with its pictures to PDF, a booklet of the whole bank to PDF, and the
// layout with the first page painted, as a preview shows it.
#include "BenchSupport.h"

#include "print/PrintDocuments.h"
#include "print/PrintPages.h"
#include "questionbank/BankExplanations.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "study/PracticeChoice.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Filled in main before the benchmarks run and only read by them, so no database access falls
// within the timings.
BankContents g_contents;
QSet<int> g_entrySet;
Explanations g_explanations;
QString g_out;

// A picture field of "0" means the question has none; all other values count.
int picturesOf(const std::vector<const Question*>& questions)
{
    return int(std::count_if(questions.begin(), questions.end(),
                             [](const Question* q) { return q->picture != u"0"; }));
}

// A new paper each time, as a teacher prints one after another.
void BM_PaperToPdf(benchmark::State& state)
{
    // Goes up with each iteration, so each one asks for a different paper.
    quint32 number = 1;
    int pictures = 0;
    for (auto _ : state) {
        const QList<int> ids = drawPracticePaper(g_contents.questions(), g_entrySet, 1, number++);
        const PrintDocument doc =
            practicePaperDocument(g_contents, ids, 1, number, QDate(2026, 12, 18));
        // A failed write marks the benchmark as an error, so its time is not reported as a valid
        // result.
        if (writePdf(g_out, doc) != PdfOutcome::Written)
            state.SkipWithError("not written");
        // Counting the pictures is not part of printing, so the clock stands still for it. The
        // count restarts for each paper, and the counter below therefore describes the last one.
        state.PauseTiming();
        pictures = 0;
        for (const int id : ids)
            pictures += g_contents.find(id)->picture != u"0";
        state.ResumeTiming();
    }
    state.counters["pictures"] = pictures;
    state.counters["kB"] = QFile(g_out).size() / 1024.0;
}
BENCHMARK(BM_PaperToPdf)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The worst paper for pictures: every pictured question of the bank (50 in
// the demo bank), the rest of the 100 without.
void BM_PaperOfEveryPictureToPdf(benchmark::State& state)
{
    QList<int> ids;
    for (const Question& q : g_contents.questions())
        if (q.picture != u"0" && ids.size() < 100)
            ids << q.id;
    // Taken between the two passes, while ids holds pictured questions only. With 50 of them, the
    // second pass adds up to 50 more and stops at 100.
    const int pictures = int(ids.size());
    for (const Question& q : g_contents.questions())
        if (q.picture == u"0" && ids.size() < 100)
            ids << q.id;
    for (auto _ : state) {
        const PrintDocument doc = practicePaperDocument(g_contents, ids, 1, 1, QDate(2026, 12, 18));
        if (writePdf(g_out, doc) != PdfOutcome::Written)
            state.SkipWithError("not written");
    }
    state.counters["pictures"] = pictures;
    state.counters["kB"] = QFile(g_out).size() / 1024.0;
}
BENCHMARK(BM_PaperOfEveryPictureToPdf)->Unit(benchmark::kMillisecond)->Repetitions(10);

// The pointers lead into g_contents, so they hold only as long as it is not assigned again; main
// fills it once, before the run.
std::vector<const Question*> wholeBank()
{
    std::vector<const Question*> all;
    for (const Question& q : g_contents.questions())
        all.push_back(&q);
    // Puts the booklet in id order, whatever order the bank's contents have.
    std::sort(all.begin(), all.end(),
              [](const Question* a, const Question* b) { return a->id < b->id; });
    return all;
}

void BM_BookletOfTheBankToPdf(benchmark::State& state)
{
    const auto all = wholeBank();
    int pages = 0;
    for (auto _ : state) {
        const PrintDocument doc =
            bookletDocument(all, "Όλη η τράπεζα", true, g_explanations, QDate(2026, 12, 18));
        int calls = 0;
        // The callback counts its calls and returns true each time, since calls is at least 1
        // after the increment.
        if (writePdf(g_out, doc, [&](int, int) { return ++calls > 0; }) != PdfOutcome::Written)
            state.SkipWithError("not written");
        state.PauseTiming();
        // Laid out a second time just to learn the page count, with the clock paused so that the
        // figure covers only making and writing the booklet.
        pages = PageComposition(doc, defaultPrintPageLayout()).pageCount();
        state.counters["progress_calls"] = calls;
        state.ResumeTiming();
    }
    state.counters["questions"] = double(all.size());
    state.counters["pictures"] = picturesOf(all);
    state.counters["pages"] = pages;
    state.counters["kB"] = QFile(g_out).size() / 1024.0;
}
// One booklet per repetition, three in all, instead of letting the library choose the number of
// iterations.
BENCHMARK(BM_BookletOfTheBankToPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);

// What a preview needs before its first page: the layout of the whole
// document, then page 1 painted on an A4 image at 96 dpi.
void BM_PaperFirstPage(benchmark::State& state)
{
    const QList<int> ids = drawPracticePaper(g_contents.questions(), g_entrySet, 1, 77);
    // The paper is drawn and its document made once, untimed; the loop measures the layout and the
    // painting.
    const PrintDocument doc = practicePaperDocument(g_contents, ids, 1, 77, QDate(2026, 12, 18));
    for (auto _ : state) {
        const PageComposition pages(doc, defaultPrintPageLayout());
        // A4 is 210 by 297 mm: 210 / 25.4 * 96 gives 794 pixels, and 297 / 25.4 * 96 gives 1123.
        QImage image(794, 1123, QImage::Format_RGB32);
        // 96 dpi in dots per metre: 96 / 0.0254 is about 3780. The painter's device takes its
        // resolution from this, so it is set before painting begins.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        // A new QImage has undefined pixels until it is filled.
        image.fill(Qt::white);
        QPainter painter(&image);
        // Pages are counted from 0 here. The painter, declared after the image, is destroyed
        // before it, as QPainter requires of its device.
        pages.paintPage(painter, 0);
    }
}
BENCHMARK(BM_PaperFirstPage)->Unit(benchmark::kMillisecond)->Repetitions(10);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram<QGuiApplication> program(argc, argv, BenchProgram<QGuiApplication>::Offscreen);
    // Inside the demo copy, so the PDF goes when that folder is removed. The benchmarks share this
    // one path, and each reads the file size after its own last write.
    g_out = program.demo().filePath(QStringLiteral("bench.pdf"));
    {
        // Lives only in this block: the contents, the type 1 set and the explanations are copied
        // into the globals, and the bank is closed before the benchmarks start and well before
        // program shuts the engine down.
        Tdm dm;
        dm.connectBank();
        g_contents = *dm.catalogue().contents();
        g_entrySet = examTypeSet(dm.catalogue(), 1);
        // Uses the database and transaction of dm, so it is declared after dm and destroyed before
        // it.
        BankExplanations explanations(dm.db, dm.SQLTransaction1);
        for (const BankExplanations::Row& row : explanations.rows())
            g_explanations.insert(int(row.erotisiAA), row.epexigisi);
    }
    program.run();
    return 0;
}
