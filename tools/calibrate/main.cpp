// calibrate: measures how well the readiness figure predicts the verdicts of
// simulated candidates (Simulation.h). Not installed; run from the build tree:
//   tools/calibrate/calibrate [--seed N] [--candidates N] [--exams N]
//     [--half-life DAYS] [--question-strength N] [--chapter-strength N]
//     [--neutral P] [--unseen-share S]
#include "Simulation.h"

#include "study/Readiness.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

using namespace calibration;

namespace {

// Prints one row of the report. Rates and the calibration error are scaled to percent and
// percentage points, so an ece of 0.05 shows as 5.00 pp, while the Brier scores stay on their own
// 0 to 1 scale.
void print(const char* what, const Figures& f)
{
    std::printf("%-28s %5d exams  pass rate %5.1f %%  ECE %5.2f pp  Brier %.4f  "
                "(constant %.4f, last %.4f, last five %.4f)\n",
                what, f.exams, 100 * f.passRate, 100 * f.ece, f.brier, f.brierConstant, f.brierLast,
                f.brierLastFive);
}

} // namespace

// Runs the simulation once, then slices the same outcomes in several ways: by answer count, by
// predicted tenth and by profile. Returns 1 if a store failed and 0 otherwise; missing the goals
// is reported but is not a failure.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // A default-built method supplies the options' default values, so a run without options
    // measures the estimator as it is configured in the code.
    const readiness::Method defaults;
    const QCommandLineOption seed("seed", "seed of the simulation", "N", "2026");
    const QCommandLineOption candidates("candidates", "candidates per profile", "N", "40");
    const QCommandLineOption exams("exams", "exams per candidate", "N", "10");
    const QCommandLineOption halfLife("half-life", "days", "D",
                                      QString::number(defaults.halfLifeDays));
    const QCommandLineOption questionStrength("question-strength", "answers", "N",
                                              QString::number(defaults.questionStrength));
    const QCommandLineOption chapterStrength("chapter-strength", "answers", "N",
                                             QString::number(defaults.chapterStrength));
    const QCommandLineOption neutral("neutral", "prior", "P", QString::number(defaults.neutral));
    const QCommandLineOption unseen("unseen-share", "share", "S",
                                    QString::number(defaults.unseenShare));
    const QCommandLineOption correctionHalfLife("correction-half-life", "days", "D",
                                                QString::number(defaults.correctionHalfLifeDays));
    const QCommandLineOption spread("spread", "log-odds", "S", QString::number(defaults.spread));
    const QCommandLineOption noTrend("no-trend", "the shortfall's mean, not its line");
    const QCommandLineOption damping("trend-damping", "square days", "D",
                                     QString::number(defaults.trendDamping));
    parser.addOptions({correctionHalfLife, spread, noTrend, damping});
    parser.addOptions(
        {seed, candidates, exams, halfLife, questionStrength, chapterStrength, neutral, unseen});
    parser.process(app);

    // The stores go to memory where the system has it: the figures do not
    // depend on the disk, only the time the run takes.
    const QCommandLineOption where("folder", "folder of the stores", "PATH",
                                   QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath());
    parser.addOption(where);
    parser.process(app);
    // Qt replaces the X's to get a folder of its own, and deletes it with its contents when main
    // returns. This also clears the store left behind when simulate gives up early.
    QTemporaryDir folder(QDir(parser.value(where)).filePath("calibrate-XXXXXX"));
    Settings settings;
    // Text that is not a number reads as 0 in these conversions, and 0 candidates or 0 exams gives
    // an empty report, not an error.
    settings.seed = parser.value(seed).toUInt();
    settings.candidatesPerProfile = parser.value(candidates).toInt();
    settings.examsPerCandidate = parser.value(exams).toInt();
    settings.folder = folder.path();
    settings.method.halfLifeDays = parser.value(halfLife).toDouble();
    settings.method.questionStrength = parser.value(questionStrength).toDouble();
    settings.method.chapterStrength = parser.value(chapterStrength).toDouble();
    settings.method.neutral = parser.value(neutral).toDouble();
    settings.method.unseenShare = parser.value(unseen).toDouble();
    settings.method.correctionHalfLifeDays = parser.value(correctionHalfLife).toDouble();
    settings.method.spread = parser.value(spread).toDouble();
    // The option switches the trend off, so the flag is inverted.
    settings.method.trend = !parser.isSet(noTrend);
    settings.method.trendDamping = parser.value(damping).toDouble();

    QString error;
    const std::vector<ExamOutcome> outcomes = simulate(settings, &error);
    // The message, not an empty result, is the sign of failure: a run with no candidates also
    // returns no outcomes.
    if (!error.isEmpty()) {
        std::fprintf(stderr, "calibrate: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("seed %u, %d candidates per profile, %d exams each\n", settings.seed,
                settings.candidatesPerProfile, settings.examsPerCandidate);

    // Calibration by the answers the figure rests on, to find where it holds.
    const int edges[] = {0, 150, 300, 500, 800, 1200, 1800, 1 << 30};
    const int bands = int(std::size(edges)) - 1;
    std::vector<Figures> byBand;
    for (int b = 0; b < bands; ++b)
        byBand.push_back(measure(outcomes, [&](const ExamOutcome& o) {
            return o.answers >= edges[b] && o.answers < edges[b + 1];
        }));
    // The figure is given from the smallest number of answers at which the
    // exams from there on meet both goals: 5 points over all, 8 in each profile.
    const auto meetsGoals = [&](int from) {
        // Pools everything from this count upwards, not one band alone, because a figure given
        // from here on would cover all those exams.
        if (measure(outcomes, [&](const ExamOutcome& o) { return o.answers >= from; }).ece > 0.05)
            return false;
        // Errors of opposite sign in two profiles can cancel out in the pooled check, so each
        // profile is also held to a limit of its own, a looser one.
        for (int p = 0; p < kProfileCount; ++p) {
            if (measure(outcomes, [&](const ExamOutcome& o) {
                    return o.answers >= from && o.profile == Profile(p);
                }).ece > 0.08)
                return false;
        }
        return true;
    };
    // Tries the lower edges in rising order and stops at the first that meets the goals: if 0 and
    // 150 fail and 300 holds, the threshold is 300. Values between the edges are not tried.
    int threshold = -1;
    for (int b = 0; b < bands && threshold < 0; ++b) {
        if (meetsGoals(edges[b]))
            threshold = edges[b];
    }
    // With no edge good enough, the threshold becomes the huge last edge, which in practice leaves
    // the sections using it without exams.
    if (threshold < 0)
        threshold = edges[bands];
    std::printf("\nBy answers the figure rests on:\n");
    for (int b = 0; b < bands; ++b) {
        char label[64];
        // The upper edge is excluded, so the label shows one less: the first band reads 0 to 149.
        // The open last band shows -1 as its end.
        std::snprintf(label, sizeof label, "answers %d to %d", edges[b],
                      b + 1 == bands ? -1 : edges[b + 1] - 1);
        print(label, byBand[size_t(b)]);
    }
    std::printf("goals met from %d answers on\n\n", threshold);

    print("all exams", measureAll(outcomes));
    // The reliability table: predicted against passed, per tenth.
    for (int b = 0; b < 10; ++b) {
        double predicted = 0;
        int n = 0;
        int passed = 0;
        for (const ExamOutcome& o : outcomes) {
            // The same tenths as expectedCalibrationError uses by default, with a prediction of
            // exactly 1 counted in the last one. In a well calibrated row, the mean predicted and
            // the passed share are close.
            if (std::min(int(o.predicted * 10), 9) != b)
                continue;
            ++n;
            predicted += o.predicted;
            passed += o.passed;
        }
        // An empty tenth is left out, as its means would divide by zero.
        if (n)
            std::printf(
                "  predicted %3d-%3d %%: %5d exams, mean predicted %5.1f %%, passed %5.1f %%\n",
                10 * b, 10 * b + 10, n, 100 * predicted / n, 100.0 * passed / n);
    }
    // Captures the threshold by reference, so it must be used after the search above has settled
    // it.
    const auto given = [&](const ExamOutcome& o) { return o.answers >= threshold; };
    print("exams with a figure", measure(outcomes, given));
    for (int p = 0; p < kProfileCount; ++p) {
        double bias = 0;
        double spread = 0;
        int n = 0;
        for (const ExamOutcome& o : outcomes) {
            if (o.profile != Profile(p))
                continue;
            // Compares shares of right answers, not verdicts, over every exam of the profile
            // whatever its answer count. A positive mean says the candidates did better than
            // expected. The rms shows what the mean hides: differences of +0.10 and -0.10 give a
            // mean of 0 but an rms of 10 pp.
            bias += o.share - o.expectedShare;
            spread += (o.share - o.expectedShare) * (o.share - o.expectedShare);
            ++n;
        }
        if (n)
            std::printf("  %-16s share right minus expected: mean %+5.1f pp, rms %4.1f pp\n",
                        profileName(Profile(p)), 100 * bias / n, 100 * std::sqrt(spread / n));
    }
    for (int p = 0; p < kProfileCount; ++p) {
        print(profileName(Profile(p)), measure(outcomes, [&](const ExamOutcome& o) {
                  return given(o) && o.profile == Profile(p);
              }));
    }
    // What the window shows: a figure from readiness::kMinimumAnswers answers on.
    std::printf("\nFrom the window's limit of %d answers:\n", readiness::kMinimumAnswers);
    // Uses the fixed limit of the readiness code in place of the threshold found in this run, so
    // the two sections show whether that limit still suits the simulated candidates.
    const auto shown = [&](const ExamOutcome& o) { return o.answers >= readiness::kMinimumAnswers; };
    print("all", measure(outcomes, shown));
    for (int p = 0; p < kProfileCount; ++p) {
        print(profileName(Profile(p)), measure(outcomes, [&](const ExamOutcome& o) {
                  return shown(o) && o.profile == Profile(p);
              }));
    }
    std::printf("\nEvery exam, with a figure or not:\n");
    // No limit on answers here, so early exams with little behind their figure count too;
    // comparing with the sections above shows what holding the figure back gains.
    for (int p = 0; p < kProfileCount; ++p) {
        print(profileName(Profile(p)),
              measure(outcomes, [&](const ExamOutcome& o) { return o.profile == Profile(p); }));
    }
    return 0;
}
