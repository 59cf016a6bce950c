#pragma once

#include "study/Readiness.h"

#include <QString>

#include <vector>

// Simulated candidates for measuring how well the readiness figure is
// calibrated. Each candidate's true chance on each question comes from a
// model of its own, unlike the estimator's: an ability and a difficulty on a
// logistic scale, a guess floor of one in four, a gain per question answered
// that fades with time, and a drift of the ability over the days. They take
// practice rounds and exams through ExamSession and record them in a real
// store; before each exam the figure is read from that store.
namespace calibration {

enum class Profile
{
    Weak,
    Strong,
    Uneven,     // chapters far apart
    Learning,   // the ability grows day by day
    Forgetting, // what is learnt fades fast, and the ability falls
};
inline constexpr int kProfileCount = 5;
const char* profileName(Profile profile);

struct Settings
{
    unsigned seed = 1;
    int candidatesPerProfile = 40;
    int examsPerCandidate = 10;
    QString folder; // where each candidate's store is made
    readiness::Method method;
};

struct ExamOutcome
{
    Profile profile = Profile::Weak;
    int candidate = 0;
    int serial = 0; // the candidate's exam number, from 0
    int examType = 0;
    double predicted = 0;     // pass probability read before the exam
    int answers = 0;          // answers the figure rests on
    bool passed = false;      // the verdict of the exam taken
    double expectedShare = 0; // the figure's expected share right
    double share = 0;         // the exam's share right
};

// Runs every candidate; empty with *error set when a store failed.
std::vector<ExamOutcome> simulate(const Settings& settings, QString* error);

// How the predictions of a set of exams fare.
struct Figures
{
    int exams = 0;
    double passRate = 0;
    double ece = 0;   // expected calibration error over ten bins of the prediction
    double brier = 0; // of the readiness figure
    // The simple predictors: the simulation's pass rate over these exams (a
    // constant), "passed the last exam", "share of the last five passed";
    // before a candidate's first exam the last two give the constant.
    double brierConstant = 0;
    double brierLast = 0;
    double brierLastFive = 0;
};

// outcomes in simulation order; only those keep(outcome) holds are measured,
// while the simple predictors look at every earlier exam of the candidate.
template <typename Keep> Figures measure(const std::vector<ExamOutcome>& outcomes, Keep keep);
Figures measureAll(const std::vector<ExamOutcome>& outcomes);

double expectedCalibrationError(const std::vector<double>& predicted,
                                const std::vector<bool>& passed, int bins = 10);

} // namespace calibration

#include "Simulation.inl"
