// Soak: many whole exams in one process through the exam window's handlers
// (draw, answer all, confirm, result, back), with the resident memory and the
// open file descriptors at the start and the end.
//
//   soak_exams [EXAMS [FOLDER]]    (500 unless given; QT_QPA_PLATFORM=offscreen)
//
// FOLDER is the working folder to use (kept, its Images made from the demo
// bank when it has none); without it a temporary one is used.
//
// Exit code 0 when every exam saved a whole sheet, no error was reported, the
// descriptors did not grow and the memory grew by less than the allowance.
#include "exam/ResultFile.h"
#include "faults/ExamDriver.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "shell/Application.h"
#include "shell/Startup.h"
#include "testutil/TestConfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

// Growth allowed between the end of the warm-up and the end of the run.
constexpr qint64 kAllowedGrowthKiB = 8 * 1024;
constexpr int kWarmUpExams = 10;

qint64 residentKiB()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

int openDescriptors()
{
    return int(QDir("/proc/self/fd")
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

struct Sample
{
    const char* when;
    int exams;
    qint64 rss;
    int fds;
};

Sample sample(const char* when, int exams)
{
    return {when, exams, residentKiB(), openDescriptors()};
}

} // namespace

int main(int argc, char** argv)
{
    blockTerminationSignals();
    TApplication app(argc, argv);
    const FirebirdEngine engine;
    const int exams = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    if (exams < kWarmUpExams + 1) {
        std::fprintf(stderr, "soak_exams: give more than %d exams\n", kWarmUpExams);
        return 2;
    }
    QStringList reports;
    TApplication::setReportAnswer([&](const QString& text) {
        reports << text;
        return QMessageBox::Ok;
    });

    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    const QString images = folder + "/Images";
    if ((!QFileInfo::exists(images + "/RT.FDB") &&
         !copyFolder(QStringLiteral(TEST_BINARY_DIR "/../demo/Images"), images)) ||
        !QFileInfo::exists(images + "/RT.FDB")) {
        std::fprintf(stderr, "soak_exams: the demo bank is missing; build the project first\n");
        return 2;
    }
    QDir::setCurrent(folder);
    createWindowSet();
    dm->connectBank();
    QList<Sample> samples{sample("start", 0)};

    QElapsedTimer clock;
    clock.start();
    int failures = 0;
    for (int n = 1; n <= exams; ++n) {
        frmTest->show();
        if (!startExam()) {
            ++failures;
            break;
        }
        const int count = frmTest->Session.ErotiseisCount;
        answerAll();
        if (frmTest->Session.TestRunning ||
            loadResultSheet(images + "/Rorizevor.Dat").size() != count + 1)
            ++failures;
        click(frmTest->btnBack);
        click(frmTest->btnExit);
        QCoreApplication::processEvents();
        if (n == kWarmUpExams)
            samples << sample("after warm-up", n);
        if (n % 50 == 0)
            std::fprintf(stderr, "%d exams, %lld s\n", n, clock.elapsed() / 1000);
    }
    samples << sample("end", exams);
    destroyWindowSet();

    std::printf("| when | exams | resident memory (KiB) | open descriptors |\n|---|---|---|---|\n");
    for (const Sample& s : samples)
        std::printf("| %s | %d | %lld | %d |\n", s.when, s.exams, s.rss, s.fds);
    const Sample& warm = samples[1];
    const Sample& end = samples[2];
    std::printf("\n%d exams in %lld s; failures %d; error reports %lld\n", exams,
                clock.elapsed() / 1000, failures, qint64(reports.size()));
    for (const QString& report : reports)
        std::fprintf(stderr, "%s\n", qPrintable(report));
    const bool flat = end.fds <= warm.fds && end.rss - warm.rss < kAllowedGrowthKiB;
    return failures == 0 && reports.isEmpty() && flat ? 0 : 1;
}
