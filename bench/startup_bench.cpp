// Runs startup_probe as the program and as the bare-window baseline, in
// alternating pairs, and reports the time from process start to the first
// paint, the CPU time and the peak resident memory of each, with the median
// ratios.
//   startup_bench PROBE DEMO_IMAGES PAIRS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn below, so each probe inherits the QT_QPA_PLATFORM that main sets.
extern char** environ;

namespace {

struct Run
{
    // Stays 0 until the "painted" line arrives; runProbe treats 0 as a failed run, so the ratios
    // in main never divide by a zero paint time.
    double paintMs = 0;
    double cpuMs = 0; // the whole run's, user and system
    long maxRssKb = 0;
};

// Starts one probe in folder with its stdout on a pipe, reads the pipe until the probe ends, then
// takes CPU time and peak memory from the kernel's account of that child. A failure of any kind
// ends the whole benchmark, so a bad run never enters the medians.
Run runProbe(const std::string& probe, const std::string& folder, const char* mode, bool exam)
{
    int out[2];
    if (pipe(out) != 0)
        std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The folder change happens before the exec, so a relative probe path would be looked up in
    // the new folder; main makes it absolute first.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> args{probe, mode};
    if (exam)
        args.emplace_back("exam");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not grow or move from here until the
    // spawn. The exec needs the closing null.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Taken before the spawn, so process creation and library loading count in the time to first
    // paint.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        std::exit(2);
    }
    // The parent's write end has to go, or the read loop would never see the end of the pipe after
    // the probe exits.
    close(out[1]);
    Run run;
    std::string line;
    char c = 0;
    // One unbuffered byte at a time, so the clock is read as soon as the newline of "painted"
    // arrives. Reading goes on to the end of the pipe; other lines are dropped.
    while (read(out[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == "painted") {
            run.paintMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        }
        line.clear();
    }
    close(out[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || run.paintMs == 0) {
        std::fprintf(stderr, "%s %s failed (status %d)\n", mode, exam ? "exam" : "", status);
        std::exit(1);
    }
    run.maxRssKb = usage.ru_maxrss;
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    // Seconds and microseconds become milliseconds: 1 s and 250,000 µs give 1250.
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return run;
}

// Takes a copy, so sorting leaves the caller's order alone. v must not be empty. {3, 1, 2} gives
// 2; {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PROBE DEMO_IMAGES PAIRS\n", argv[0]);
        return 2;
    }
    const std::string probe = std::filesystem::absolute(argv[1]);
    // atoi gives 0 for text that is no number, so at least one pair runs and median never gets an
    // empty vector.
    const int pairs = std::max(1, std::atoi(argv[3]));
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // The runs write a result file; they work in a copy of the demo folder.
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::filesystem::copy(argv[2], folder + "/Images");

    // The exam starts only after "painted" is reported, so it adds to the CPU time and memory, not
    // to the paint time. The bare probe takes no exam even when told to.
    for (const bool exam : {false, true}) {
        // One pair to warm the caches, not counted.
        runProbe(probe, folder, "program", exam);
        runProbe(probe, folder, "bare", exam);
        // The ratio is taken within each pair and the median over those. Pairs of 100/50, 120/100
        // and 300/200 ms give ratios 2, 1.2 and 1.5, so 1.5, while the medians 120 and 100 would
        // give 1.2.
        std::vector<double> timeRatio, cpuRatio, rssRatio, programMs, bareMs, programCpu, bareCpu,
            programKb, bareKb;
        for (int i = 0; i < pairs; ++i) {
            Run program, bare;
            // Alternate which one goes first.
            if (i % 2 == 0) {
                program = runProbe(probe, folder, "program", exam);
                bare = runProbe(probe, folder, "bare", exam);
            } else {
                bare = runProbe(probe, folder, "bare", exam);
                program = runProbe(probe, folder, "program", exam);
            }
            programMs.push_back(program.paintMs);
            bareMs.push_back(bare.paintMs);
            programCpu.push_back(program.cpuMs);
            bareCpu.push_back(bare.cpuMs);
            programKb.push_back(double(program.maxRssKb));
            bareKb.push_back(double(bare.maxRssKb));
            timeRatio.push_back(program.paintMs / bare.paintMs);
            cpuRatio.push_back(program.cpuMs / bare.cpuMs);
            rssRatio.push_back(double(program.maxRssKb) / double(bare.maxRssKb));
        }
        const char* what = exam ? "exam" : "first-paint";
        std::printf("%-12s pairs %d: to first paint %.1f ms vs bare %.1f ms, median ratio %.3f; "
                    "CPU %.1f ms vs %.1f ms, median ratio %.3f; "
                    "peak RSS %.1f MB vs bare %.1f MB, median ratio %.3f\n",
                    what, pairs, median(programMs), median(bareMs), median(timeRatio),
                    median(programCpu), median(bareCpu), median(cpuRatio), median(programKb) / 1024,
                    median(bareKb) / 1024, median(rssRatio));
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
