#pragma once

#include "questionbank/FirebirdEnv.h"

#include <QCoreApplication>
#include <QtTest>

// A test program as the bank tool is one: termination signals blocked from
// the start and ending the process, the engine owned for the whole run.
#define AITHERODROMOS_TEST_MAIN(TestClass)                                                         \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        blockTerminationSignals();                                                                 \
        endOnTerminationSignals();                                                                 \
        QCoreApplication app(argc, argv);                                                          \
        const FirebirdEngine engine;                                                               \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
