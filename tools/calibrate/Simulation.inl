// The measurement of a subset of exams (included by Simulation.h).
namespace calibration {

template <typename Keep>
Figures measure(const std::vector<ExamOutcome>& outcomes, Keep keep)
{
    Figures f;
    std::vector<double> predicted;
    std::vector<bool> passed;
    std::vector<double> last;
    std::vector<double> lastFive;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const ExamOutcome& o = outcomes[i];
        if (!keep(o))
            continue;
        predicted.push_back(o.predicted);
        passed.push_back(o.passed);
        // The candidate's earlier exams, newest first; -1: none.
        std::vector<bool> earlier;
        for (size_t j = i; j-- > 0 && earlier.size() < 5;) {
            if (outcomes[j].profile == o.profile && outcomes[j].candidate == o.candidate)
                earlier.push_back(outcomes[j].passed);
        }
        last.push_back(earlier.empty() ? -1 : earlier.front() ? 1 : 0);
        double share = -1;
        if (!earlier.empty()) {
            int n = 0;
            for (bool p : earlier)
                n += p;
            share = double(n) / double(earlier.size());
        }
        lastFive.push_back(share);
    }
    f.exams = int(predicted.size());
    if (f.exams == 0)
        return f;
    for (bool p : passed)
        f.passRate += p;
    f.passRate /= f.exams;
    for (size_t i = 0; i < predicted.size(); ++i) {
        const double y = passed[i] ? 1 : 0;
        const auto sq = [&](double p) { return (p - y) * (p - y); };
        f.brier += sq(predicted[i]);
        f.brierConstant += sq(f.passRate);
        f.brierLast += sq(last[i] < 0 ? f.passRate : last[i]);
        f.brierLastFive += sq(lastFive[i] < 0 ? f.passRate : lastFive[i]);
    }
    f.brier /= f.exams;
    f.brierConstant /= f.exams;
    f.brierLast /= f.exams;
    f.brierLastFive /= f.exams;
    f.ece = expectedCalibrationError(predicted, passed);
    return f;
}

} // namespace calibration
