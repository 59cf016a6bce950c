#include "Simulation.h"
#include "testutil/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

// A small run of the calibration's simulation (tools/calibrate): simulated
// candidates practise and sit exams through the session and a real store,
// and the readiness figure read before each exam is held against its verdict.
// The run is deterministic given its seed; the bounds leave room for a change
// of the simulation's random draws, not for a worse estimate.
class TestReadinessCalibration : public QObject
{
    Q_OBJECT

private slots:
    void figurePredictsTheVerdicts()
    {
        QTemporaryDir folder;
        calibration::Settings settings;
        settings.seed = 11; // not the seed the method was tuned on (2026)
        settings.candidatesPerProfile = 3;
        settings.examsPerCandidate = 8;
        settings.folder = folder.path();
        QString error;
        const auto outcomes = calibration::simulate(settings, &error);
        QCOMPARE(error, QString());
        QCOMPARE(int(outcomes.size()), calibration::kProfileCount * 3 * 8);
        const calibration::Figures f = calibration::measureAll(outcomes);
        const QString figures = QStringLiteral("ECE %1 pp, Brier %2 (constant %3, last %4, "
                                               "last five %5), pass rate %6 %")
                                    .arg(100 * f.ece, 0, 'f', 2)
                                    .arg(f.brier, 0, 'f', 4)
                                    .arg(f.brierConstant, 0, 'f', 4)
                                    .arg(f.brierLast, 0, 'f', 4)
                                    .arg(f.brierLastFive, 0, 'f', 4)
                                    .arg(100 * f.passRate, 0, 'f', 1);
        qInfo("%s", qPrintable(figures));
        // Both verdicts occur, or the run says nothing of calibration.
        QVERIFY2(f.passRate > 0.2 && f.passRate < 0.8, qPrintable(figures));
        // Bound: 15 percentage points. Over 120 exams in ten bins the error
        // of a perfect forecast is already several points; the run of 2,000
        // exams and its goal of 5 are in BENCHMARKS.md.
        QVERIFY2(f.ece <= 0.15, qPrintable(figures));
        // Better than each simple predictor, by a margin.
        QVERIFY2(f.brier < 0.8 * f.brierConstant, qPrintable(figures));
        QVERIFY2(f.brier < 0.9 * f.brierLast, qPrintable(figures));
        QVERIFY2(f.brier < 0.9 * f.brierLastFive, qPrintable(figures));
    }

    // The error measure itself, on hand-made predictions.
    void calibrationError_data()
    {
        QTest::addColumn<QList<double>>("predicted");
        QTest::addColumn<QList<bool>>("passed");
        QTest::addColumn<double>("ece");
        QTest::addRow("perfect") << QList<double>{0.0, 1.0} << QList<bool>{false, true} << 0.0;
        QTest::addRow("always wrong") << QList<double>{0.0, 1.0} << QList<bool>{true, false} << 1.0;
        QTest::addRow("right on average within a bin")
            << QList<double>{0.55, 0.55} << QList<bool>{true, false} << 0.05;
        QTest::addRow("two bins") << QList<double>{0.15, 0.15, 0.95, 0.95}
                                  << QList<bool>{false, false, true, false}
                                  << (0.15 * 2 + 0.45 * 2) / 4;
    }

    void calibrationError()
    {
        QFETCH(QList<double>, predicted);
        QFETCH(QList<bool>, passed);
        QFETCH(double, ece);
        const double measured = calibration::expectedCalibrationError(
            std::vector<double>(predicted.begin(), predicted.end()),
            std::vector<bool>(passed.begin(), passed.end()));
        QVERIFY2(std::abs(measured - ece) < 1e-12, qPrintable(QString::number(measured)));
    }
};

AITHERODROMOS_TEST_MAIN(TestReadinessCalibration)
#include "tst_readinesscalibration.moc"
