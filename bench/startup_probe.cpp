// Starts like the program does and reports its first paint on stdout:
//   startup_probe program [exam] [trace]
//                                  the program's own start-up code
//   startup_probe bare [exam] [trace]
//                                  a bare main window that attaches the same
//                                  bank the same way (the baseline)
// With "exam", a whole exam is then taken and reviewed before it ends.
// "trace" reports on stderr the resident memory per stage, and per mapping on
// the exam window's start screen and at the end.
#include "exam/ExamSession.h"
#include "questionbank/FirebirdEnv.h"
#include "questionbank/rtdm.h"
#include "shell/Application.h"
#include "shell/Startup.h"
#include "shell/unMain.h"
#include "windows/unResults.h"
#include "windows/unTest.h"

#include <QMainWindow>
#include <QShowEvent>
#include <QTimer>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace {

// Both flags are set in main before the event loop starts and read in FirstPaint's timer callback.
bool takeExam = false;
bool bareWindow = false;

// With "trace": a thread samples the resident memory every millisecond and
// reports, per stage, the largest figure seen and what it was made of.
std::atomic<const char*> stage{"start"};
// Must be true before the tracer thread starts, as its loop ends at the first false; main clears
// it to stop the thread.
std::atomic<bool> tracing{false};

// One reading of /proc/self/status, in kB. hwm is the kernel's own peak for the whole process so
// far, not for a stage.
struct Sample
{
    long rss = 0, anon = 0, file = 0, hwm = 0;
};

// Reads word by word. "VmRSS: 51200 kB" matches the key and stores 51200; the "kB" is then read as
// a key that matches nothing. A field the kernel doesn't list stays 0.
Sample readStatus()
{
    Sample s;
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmRSS:" && in >> value)
            s.rss = value;
        else if (key == "RssAnon:" && in >> value)
            s.anon = value;
        else if (key == "RssFile:" && in >> value)
            s.file = value;
        else if (key == "VmHWM:" && in >> value)
            s.hwm = value;
    }
    return s;
}

// Resident kB per mapped file (and per kind of anonymous mapping).
void dumpMappings()
{
    std::ifstream in("/proc/self/smaps");
    std::string line, name, range;
    std::map<std::string, long> rss;
    while (std::getline(in, line)) {
        // A mapping's header starts with its address range, as in 00400000-00500000. The hex digit
        // alone is not enough: attribute lines such as "Anonymous:" also begin with one, but have
        // no dash near the start.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') < 16) {
            range = line.substr(0, line.find(' '));
            const auto pos = line.find('/');
            const auto br = line.find('[');
            name = pos != std::string::npos  ? line.substr(pos)
                   : br != std::string::npos ? line.substr(br)
                                             : std::string("anon");
        } else if (line.rfind("Rss:", 0) == 0) {
            // The Rss line belongs to the last header read. Mappings of one name are summed, so a
            // library's separate segments make one figure.
            rss[name] += std::stol(line.substr(4));
            // All unnamed mappings share the "anon" total, so those with 256 kB or more resident
            // are also listed singly. The range 00400000-00500000 spans 0x100000 bytes, a size of
            // 1024 kB.
            if (name == "anon" && std::stol(line.substr(4)) >= 256) {
                const auto dash = range.find('-');
                const long size = long((std::stoull(range.substr(dash + 1), nullptr, 16) -
                                        std::stoull(range.substr(0, dash), nullptr, 16)) /
                                       1024);
                std::fprintf(stderr, "anon %s size %ld rss %ld\n", range.c_str(), size,
                             std::stol(line.substr(4)));
            }
        }
    }
    for (const auto& [file, kb] : rss)
        if (kb > 0)
            std::fprintf(stderr, "map %7ld %s\n", kb, file.c_str());
}

// Runs on its own thread and learns of a new stage by comparing pointers, not text, which is why
// stages are set from string literals. A stage that comes and goes between two samples is not
// reported.
void traceMemory()
{
    const char* current = stage.load();
    Sample top;
    auto report = [&] {
        std::fprintf(stderr, "%-14s max RSS %6.1f MB (anon %5.1f, file %5.1f), HWM %6.1f MB\n",
                     current, top.rss / 1024.0, top.anon / 1024.0, top.file / 1024.0,
                     top.hwm / 1024.0);
    };
    while (tracing) {
        const char* now = stage.load();
        if (now != current) {
            report();
            current = now;
            // Back to zero, so the next sample becomes the new stage's first maximum.
            top = {};
        }
        const Sample s = readStatus();
        // The whole sample is kept, so the anon and file figures belong to the moment of the
        // largest RSS and are not maxima of their own.
        if (s.rss > top.rss)
            top = s;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop reports a stage only when the next one begins; the last has none after it.
    report();
}

// Drives the windows by calling their click handlers directly, and runs the event loop by hand
// after each step so that pending paints and other events are handled within the stage they belong
// to.
void takeWholeExam()
{
    stage = "exam shown";
    frmTest->show();
    QCoreApplication::processEvents();
    if (tracing)
        dumpMappings();
    stage = "first question";
    frmTest->btnStartEntryClick();
    QCoreApplication::processEvents();
    stage = "exam running";
    // Ends when the session clears TestRunning. Odd values of CurrentErotisi get the first answer,
    // even ones the second.
    while (frmTest->Session.TestRunning) {
        if (frmTest->Session.CurrentErotisi % 2)
            frmTest->Answer1Click();
        else
            frmTest->Answer2Click();
        frmTest->btnConfirmOnClick();
        QCoreApplication::processEvents();
    }
    stage = "exam result";
    // Several sampling periods of the tracer, so that this short stage is seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    frmTest->btnBackClick();
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    frmTest->close();
    stage = "review shown";
    frmResults->show();
    QCoreApplication::processEvents();
    stage = "review rows";
    for (int row = 0; row < frmResults->results->rowCount(); ++row) {
        frmResults->results->setCurrentCell(row, 0);
        QCoreApplication::processEvents();
    }
    frmResults->close();
    QCoreApplication::processEvents();
    stage = "end";
}

// Sees the main window's first paint; once that paint is over, reports it.
class FirstPaint : public QObject
{
public:
    // Installed on the application, so it sees the events of every object, before they are
    // delivered. It returns false throughout: true would swallow the paint itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
            // Set before the timer is queued, as the exam's own event processing can bring further
            // paints of the main window.
            m_seen = true;
            // The filter runs before the window paints; the zero timer fires once control is back
            // in the event loop, after that paint.
            QTimer::singleShot(0, this, [] {
                stage = "painted";
                std::fputs("painted\n", stdout);
                // Stdout on a pipe is block-buffered; without the flush startup_bench would see
                // the line only at exit and time the whole run.
                std::fflush(stdout);
                try {
                    if (takeExam && !bareWindow)
                        takeWholeExam();
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "exam failed: %s\n", e.what());
                    // Leaves at once, without unwinding through Qt's event loop; the status 1
                    // makes startup_bench stop.
                    std::_Exit(1);
                }
                if (tracing)
                    dumpMappings();
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

class BareWindow : public QMainWindow
{
public:
    explicit BareWindow(Tdm& bank) : m_bank(bank) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QMainWindow::showEvent(event);
        // A spontaneous show comes from the window system, such as after minimising, and must not
        // attach the bank again. The attachment happens before the first paint, so the baseline's
        // time includes it.
        if (!event->spontaneous())
            m_bank.connectBank();
    }

private:
    Tdm& m_bank;
};

} // namespace

int main(int argc, char** argv)
{
    blockTerminationSignals();
    ensureUtf8CharacterType();
    // Looks from argv[2] on, since argv[1] is the mode; the options may come in any order.
    auto option = [&](const char* name) {
        for (int i = 2; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0)
                return true;
        return false;
    };
    bareWindow = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    takeExam = option("exam");
    std::thread tracer;
    if (option("trace")) {
        tracing = true;
        tracer = std::thread(traceMemory);
    }
    int code = 0;
    {
        stage = "app";
        TApplication app(argc, argv);
        const FirebirdEngine engine;
        FirstPaint hook;
        // Before any window exists, so the first paint can't be missed.
        app.installEventFilter(&hook);
        stage = "windows";
        if (bareWindow) {
            Tdm bank;
            BareWindow window(bank);
            window.resize(800, 600);
            window.show();
            code = app.exec();
        } else {
            code = runApplication(app);
        }
    }
    // After the block above, so the last stage also covers the teardown of the windows, engine and
    // application. A thread still joinable at its destruction would terminate the process.
    if (tracer.joinable()) {
        tracing = false;
        tracer.join();
    }
    return code;
}
