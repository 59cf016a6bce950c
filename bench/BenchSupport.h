#pragma once

#include "questionbank/FirebirdEnv.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <memory>

class Tdm;

// A private copy of the demo working folder (the bank and its pictures), made
// the current directory, so that result files written by a run stay in it.
std::unique_ptr<QTemporaryDir> enterDemoCopy();

// What every benchmark program's main does around its own set-up, in this
// order: termination signals blocked, the UTF-8 character type, the
// application object App (on the offscreen platform when asked), the
// engine, the demo copy made current, the benchmark library's options taken
// from the arguments. Whatever holds an attachment must be gone before this
// object, which shuts the engine down.
template <typename App> class BenchProgram
{
public:
    enum Platform
    {
        AsGiven,
        Offscreen,
    };

    BenchProgram(int& argc, char** argv, Platform platform = AsGiven)
        : m_prepared(prepare(platform)), m_app(argc, argv)
    {
        benchmark::Initialize(&argc, argv);
    }

    // The demo copy, the current directory.
    const QTemporaryDir& demo() const { return *m_demo; }

    // Runs the benchmarks the options chose.
    void run()
    {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

private:
    static bool prepare(Platform platform)
    {
        if (platform == Offscreen)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        blockTerminationSignals();
        ensureUtf8CharacterType();
        return true;
    }

    bool m_prepared;
    App m_app;
    FirebirdEngine m_engine;
    std::unique_ptr<QTemporaryDir> m_demo = enterDemoCopy();
};
