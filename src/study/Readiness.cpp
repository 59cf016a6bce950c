#include "study/Readiness.h"

#include "exam/PaperComposition.h"
#include "exam/Scoring.h"
#include "progress/ProgressReport.h"

#include <algorithm>
#include <cmath>

namespace readiness {

double Knowledge::p(int bankId, int chapter) const
{
    const auto it = byId.constFind(bankId);
    if (it != byId.cend())
        return it->p;
    return chapter >= 1 && chapter <= kKefalaiaCount ? unseen[size_t(chapter)] : unseen[0];
}

int Knowledge::answers(int bankId) const
{
    const auto it = byId.constFind(bankId);
    return it == byId.cend() ? 0 : it->answers;
}

namespace {

double logit(double p)
{
    return std::log(p / (1 - p));
}

// p moved by x on the log-odds scale; certain answers stay certain.
double shifted(double p, double x)
{
    if (p <= 0 || p >= 1 || x == 0)
        return p;
    return 1 / (1 + std::exp(-(logit(p) + x)));
}

// Sums of answers, each weighted by its decay up to today: on an earlier
// day the sums are these times one factor, so that no answer is visited
// twice.
struct Running
{
    double right = 0;
    double weight = 0;

    Running scaled(double factor) const { return {right * factor, weight * factor}; }
};

size_t chapterIndex(int chapter)
{
    return chapter >= 1 && chapter <= kKefalaiaCount ? size_t(chapter) : 0;
}

} // namespace

Knowledge estimateKnowledge(const std::vector<QuestionInput>& questions, double today,
                            const Method& method)
{
    const double decay = std::log(2.0) / std::max(method.halfLifeDays, 1e-9);
    // Every answer in time order, replayed: before each, the estimate the
    // method would have made then, so that the method can see how far its
    // forecasts fell short of the answers that followed.
    struct Event
    {
        double day;
        int question;
        bool right;
    };
    std::vector<Event> events;
    size_t answers = 0;
    for (const QuestionInput& q : questions)
        answers += q.answers.size();
    events.reserve(answers);
    for (size_t i = 0; i < questions.size(); ++i) {
        for (const Answer& a : questions[i].answers)
            events.push_back({std::min(a.day, today), int(i), a.right});
    }
    // In order of day: the answers share few days (an exam's end, a practice
    // answer's second), so the days are sorted and the answers placed by them.
    {
        QHash<double, int> dayIndex;
        std::vector<double> days;
        std::vector<int> ofEvent(events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            auto it = dayIndex.constFind(events[i].day);
            if (it == dayIndex.cend()) {
                it = dayIndex.insert(events[i].day, int(days.size()));
                days.push_back(events[i].day);
            }
            ofEvent[i] = *it;
        }
        std::vector<int> rank(days.size());
        std::vector<int> order(days.size());
        for (size_t d = 0; d < days.size(); ++d)
            order[d] = int(d);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return days[size_t(a)] < days[size_t(b)]; });
        std::vector<size_t> start(days.size() + 1, 0);
        for (size_t r = 0; r < order.size(); ++r)
            rank[size_t(order[r])] = int(r);
        for (int d : ofEvent)
            ++start[size_t(rank[size_t(d)]) + 1];
        for (size_t r = 1; r < start.size(); ++r)
            start[r] += start[r - 1];
        std::vector<Event> sorted(events.size());
        for (size_t i = 0; i < events.size(); ++i)
            sorted[start[size_t(rank[size_t(ofEvent[i])])]++] = events[i];
        events = std::move(sorted);
    }
    std::array<Running, kKefalaiaCount + 1> chapters{};
    std::vector<Running> own(questions.size());
    const auto chapterShare = [&](const Running& c) {
        return (c.right + method.chapterStrength * method.neutral) /
               (c.weight + method.chapterStrength);
    };
    const auto estimate = [&](const Running& q, double share) {
        if (q.weight <= 0)
            return method.neutral + method.unseenShare * (share - method.neutral);
        return (q.right + method.questionStrength * share) / (q.weight + method.questionStrength);
    };
    const double correctionDecay =
        std::log(2.0) / std::max(method.correctionHalfLifeDays, 1e-9);
    // The shortfalls (outcome - forecast) against their age, weighted by
    // their decay: sums for a straight line, so that a shortfall growing
    // with time (learning) or turning (forgetting) is followed to today.
    double counted = 0; // sum of weights
    double sumAge = 0;
    double sumAge2 = 0;
    double missed = 0;  // of shortfalls
    double missedAge = 0;
    double slope = 0; // of p(1 - p): the log-odds' effect on p
    // The answers of one exam share its end: each is forecast from what came
    // before the exam, none from another answer of the same paper.
    for (size_t first = 0; first < events.size();) {
        size_t last = first;
        while (last < events.size() && events[last].day == events[first].day)
            ++last;
        const double age = today - events[first].day;
        const double w = std::exp(-correctionDecay * age);
        const double weightThen = std::exp(-decay * age); // of an answer of that day, today
        for (size_t i = first; i < last; ++i) {
            const Event& e = events[i];
            const Running& ch = chapters[chapterIndex(questions[size_t(e.question)].chapter)];
            const Running& q = own[size_t(e.question)];
            const double forecast = estimate(q.scaled(1 / weightThen),
                                             chapterShare(ch.scaled(1 / weightThen)));
            const double shortfall = (e.right ? 1.0 : 0.0) - forecast;
            counted += w;
            sumAge += w * age;
            sumAge2 += w * age * age;
            missed += w * shortfall;
            missedAge += w * shortfall * age;
            slope += w * forecast * (1 - forecast);
        }
        for (size_t i = first; i < last; ++i) {
            const Event& e = events[i];
            Running& ch = chapters[chapterIndex(questions[size_t(e.question)].chapter)];
            Running& q = own[size_t(e.question)];
            ch.right += e.right ? weightThen : 0;
            ch.weight += weightThen;
            q.right += e.right ? weightThen : 0;
            q.weight += weightThen;
        }
        first = last;
    }
    Knowledge k;
    k.spread = method.spread;
    if (method.correctionStrength > 0 && slope > 0) {
        // The line's value at age 0; its slope is held back where the ages
        // are few or close together, as if their spread had trendDamping
        // square days more.
        const double spreadOfAges = counted * sumAge2 - sumAge * sumAge;
        const double trend =
            method.trend
                ? (counted * missedAge - sumAge * missed) /
                      (spreadOfAges + method.trendDamping * counted * counted)
                : 0.0;
        const double today0 = (missed - trend * sumAge) / (counted + method.correctionStrength);
        k.correction = today0 / (slope / counted);
    }
    for (size_t c = 0; c < chapters.size(); ++c) {
        k.chapterShare[c] = chapterShare(chapters[c]);
        // A chapter without answers keeps the neutral prior as it is.
        k.unseen[c] = chapters[c].weight > 0
                          ? shifted(estimate(Running{}, k.chapterShare[c]), k.correction)
                          : method.neutral;
    }
    // Two inputs of one current question (which the adapter does not make)
    // add up.
    QHash<int, std::pair<Running, size_t>> current;
    for (size_t i = 0; i < questions.size(); ++i) {
        const QuestionInput& q = questions[i];
        if (!q.versionCurrent || q.answers.empty())
            continue;
        auto& [sum, chapter] = current[q.bankId];
        sum.right += own[i].right;
        sum.weight += own[i].weight;
        chapter = chapterIndex(q.chapter);
        k.byId[q.bankId].answers += int(q.answers.size());
    }
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        Estimate& e = k.byId[it.key()];
        e.weight = it->first.weight;
        e.p = shifted(estimate(it->first, k.chapterShare[it->second]), k.correction);
    }
    return k;
}

ExamTypeInput examTypeInput(int code, const std::vector<int>& setIds)
{
    ExamTypeInput t;
    if (code < 1 || code > kExamTypeCount)
        return t;
    const ExamTypeInfo& info = ExamTypes[code];
    t.code = code;
    t.count = info.erotiseisCount;
    std::vector<int> ids = setIds;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int b = 0; b < info.blockCount; ++b) {
        BlockInput block;
        block.chapter = info.blocks[b].kefalaio;
        block.draw = blockSize(info, b);
        for (int id : ids) {
            if (info.blocks[b].holds(id))
                block.ids.push_back(id);
        }
        t.blocks.push_back(std::move(block));
    }
    return t;
}

std::vector<double> blockScoreDistribution(const std::vector<double>& p, int draw)
{
    const int n = int(p.size());
    if (draw < 0 || draw > n)
        return {};
    // g[j * width + s]: P(s right | a random j-subset of the questions seen so far).
    const int width = draw + 1;
    std::vector<double> g(size_t(width) * size_t(width), 0.0);
    g[0] = 1.0;
    for (int i = 1; i <= n; ++i) {
        const double pi = std::clamp(p[size_t(i - 1)], 0.0, 1.0);
        for (int j = std::min(i, draw); j >= 1; --j) {
            const double stay = double(i - j) / i; // the subset leaves question i out
            const double take = double(j) / i;
            // Two different rows: the loop over s has no step depending on
            // another, which lets the compiler do several at once.
            double* __restrict row = &g[size_t(j) * size_t(width)];
            const double* __restrict below = &g[size_t(j - 1) * size_t(width)];
            row[0] = row[0] * stay + below[0] * (1.0 - pi) * take;
            for (int s = 1; s <= j; ++s) {
                const double with = below[s] * (1.0 - pi) + below[s - 1] * pi;
                row[s] = row[s] * stay + with * take;
            }
        }
    }
    return {g.begin() + std::ptrdiff_t(draw) * width, g.end()};
}

bool passes(int right, int count)
{
    return count > 0 && percentage(right, count) >= kPassPercentage;
}

namespace {

std::vector<double> convolved(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> sum(a.size() + b.size() - 1, 0.0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            sum[i + j] += a[i] * b[j];
    return sum;
}

// The estimate's own error, normal on the log-odds scale, averaged over by
// five-point Gauss-Hermite quadrature: the shifts and their weights.
std::vector<std::pair<double, double>> errorShifts(double spread)
{
    if (spread <= 0)
        return {{0.0, 1.0}};
    static constexpr double nodes[] = {-2.0201828704560856, -0.9585724646138185, 0.0,
                                       0.9585724646138185, 2.0201828704560856};
    static constexpr double weights[] = {0.011257411327720691, 0.22207592200561265,
                                         0.5333333333333333, 0.22207592200561265,
                                         0.011257411327720691};
    std::vector<std::pair<double, double>> shifts;
    for (size_t i = 0; i < std::size(nodes); ++i)
        shifts.push_back({spread * std::sqrt(2.0) * nodes[i], weights[i]});
    return shifts;
}

std::vector<double> shiftedAll(std::vector<double> p, double shift)
{
    for (double& pi : p)
        pi = shifted(pi, shift);
    return p;
}

} // namespace

TypeReadiness typeReadiness(const ExamTypeInput& type, const Knowledge& knowledge)
{
    TypeReadiness r;
    r.code = type.code;
    r.count = type.count;
    std::vector<std::vector<double>> blockP;
    for (const BlockInput& block : type.blocks) {
        if (int(block.ids.size()) < block.draw) {
            r.problem = QStringLiteral("Η τράπεζα ερωτήσεων δεν έχει αρκετές ερωτήσεις στο "
                                       "κεφάλαιο «%1» για αυτόν τον τύπο εξέτασης: χρειάζονται "
                                       "%2, υπάρχουν %3.")
                            .arg(kefalaioTitle(block.chapter))
                            .arg(block.draw)
                            .arg(block.ids.size());
            r.answers = 0;
            return r;
        }
        std::vector<double> p;
        p.reserve(block.ids.size());
        for (int id : block.ids) {
            p.push_back(knowledge.p(id, block.chapter));
            r.answers += knowledge.answers(id);
        }
        blockP.push_back(std::move(p));
    }
    std::vector<double> total;
    for (const auto& [shift, weight] : errorShifts(knowledge.spread)) {
        // The paper's distribution with every estimate moved by shift: the
        // blocks' distributions convolved.
        std::vector<double> paper{1.0};
        for (size_t b = 0; b < blockP.size(); ++b)
            paper = convolved(paper, blockScoreDistribution(shiftedAll(blockP[b], shift),
                                                           type.blocks[b].draw));
        total.resize(paper.size(), 0.0);
        for (size_t sc = 0; sc < paper.size(); ++sc)
            total[sc] += weight * paper[sc];
    }
    if (int(total.size()) != r.count + 1) {
        r.problem = QStringLiteral("Ο τύπος εξέτασης %1 δεν είναι γνωστός.").arg(type.code);
        return r;
    }
    r.scores = total;
    double cumulative = 0;
    bool lowFound = false;
    bool highFound = false;
    for (int s = 0; s <= r.count; ++s) {
        const double ps = total[size_t(s)];
        r.expectedRight += s * ps;
        if (passes(s, r.count))
            r.passProbability += ps;
        cumulative += ps;
        // A hair below the line, so that rounding does not move a percentile.
        if (!lowFound && cumulative >= 0.1 - 1e-12) {
            r.low = s;
            lowFound = true;
        }
        if (!highFound && cumulative >= 0.9 - 1e-12) {
            r.high = s;
            highFound = true;
        }
    }
    r.passProbability = std::clamp(r.passProbability, 0.0, 1.0);
    return r;
}

namespace {

// The knowledge with the given questions known for sure.
Knowledge knowing(const Knowledge& knowledge, const std::vector<int>& ids)
{
    Knowledge k = knowledge;
    for (int id : ids)
        k.byId[id].p = 1.0;
    return k;
}

void byGain(std::vector<Gain>& gains)
{
    std::stable_sort(gains.begin(), gains.end(),
                     [](const Gain& a, const Gain& b) { return a.gain > b.gain; });
}

} // namespace

std::vector<Gain> chapterGains(const ExamTypeInput& type, const Knowledge& knowledge)
{
    std::vector<Gain> gains;
    const TypeReadiness now = typeReadiness(type, knowledge);
    if (!now.problem.isEmpty())
        return gains;
    for (const BlockInput& block : type.blocks) {
        Gain g;
        g.chapter = block.chapter;
        for (int id : block.ids)
            g.p += knowledge.p(id, block.chapter);
        g.p = block.ids.empty() ? 0 : g.p / double(block.ids.size());
        g.gain = typeReadiness(type, knowing(knowledge, block.ids)).passProbability -
                 now.passProbability;
        gains.push_back(g);
    }
    byGain(gains);
    return gains;
}

std::vector<Gain> questionGains(const ExamTypeInput& type, const Knowledge& knowledge, int limit,
                                int candidates)
{
    std::vector<Gain> gains;
    const TypeReadiness now = typeReadiness(type, knowledge);
    if (!now.problem.isEmpty() || limit <= 0)
        return gains;
    for (const BlockInput& block : type.blocks) {
        const double share = block.ids.empty() ? 0 : double(block.draw) / double(block.ids.size());
        for (int id : block.ids) {
            const double p = knowledge.p(id, block.chapter);
            if (p < 1)
                gains.push_back({id, block.chapter, p, share * (1 - p)});
        }
    }
    byGain(gains);
    gains.resize(std::min(gains.size(), size_t(std::max(candidates, limit))));
    // As typeReadiness, but only the candidate's block made again: for each
    // shift, the other blocks' distributions convolved once.
    const auto shifts = errorShifts(knowledge.spread);
    const size_t blocks = type.blocks.size();
    std::vector<std::vector<std::vector<double>>> shiftedP(shifts.size()); // [shift][block]
    std::vector<std::vector<std::vector<double>>> others(shifts.size());   // [shift][block]
    for (size_t k = 0; k < shifts.size(); ++k) {
        std::vector<std::vector<double>> parts;
        for (const BlockInput& block : type.blocks) {
            std::vector<double> p;
            for (int id : block.ids)
                p.push_back(knowledge.p(id, block.chapter));
            shiftedP[k].push_back(shiftedAll(std::move(p), shifts[k].first));
            parts.push_back(blockScoreDistribution(shiftedP[k].back(), block.draw));
        }
        for (size_t b = 0; b < blocks; ++b) {
            std::vector<double> rest{1.0};
            for (size_t c = 0; c < blocks; ++c)
                if (c != b)
                    rest = convolved(rest, parts[c]);
            others[k].push_back(std::move(rest));
        }
    }
    for (Gain& g : gains) {
        size_t b = 0;
        while (b < blocks && type.blocks[b].chapter != g.chapter)
            ++b;
        const std::vector<int>& ids = type.blocks[b].ids;
        const size_t at = size_t(std::find(ids.begin(), ids.end(), g.bankId) - ids.begin());
        double pass = 0;
        for (size_t k = 0; k < shifts.size(); ++k) {
            std::vector<double> p = shiftedP[k][b];
            p[at] = 1.0;
            const std::vector<double> total =
                convolved(others[k][b], blockScoreDistribution(p, type.blocks[b].draw));
            for (size_t sc = 0; sc < total.size(); ++sc)
                if (passes(int(sc), type.count))
                    pass += shifts[k].second * total[sc];
        }
        g.gain = std::clamp(pass, 0.0, 1.0) - now.passProbability;
    }
    byGain(gains);
    gains.resize(std::min(gains.size(), size_t(limit)));
    return gains;
}

} // namespace readiness
