#include "study/Readiness.h"

#include "exam/PaperComposition.h"
#include "exam/Scoring.h"
#include "progress/ProgressReport.h"

#include <algorithm>
#include <deque>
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
    return std::move(estimateKnowledgeAt(questions, {today}, method).front());
}

std::vector<Knowledge> estimateKnowledgeAt(const std::vector<QuestionInput>& questions,
                                           const std::vector<double>& ends, const Method& method)
{
    std::vector<Knowledge> result(ends.size());
    if (ends.empty())
        return result;
    const double lastEnd = *std::max_element(ends.begin(), ends.end());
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
            events.push_back({std::min(a.day, lastEnd), int(i), a.right});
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
    std::vector<int> counted(questions.size(), 0); // answers replayed so far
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
    double weights = 0; // sum of weights
    double sumAge = 0;
    double sumAge2 = 0;
    double missed = 0;  // of shortfalls
    double missedAge = 0;
    double slope = 0; // of p(1 - p): the log-odds' effect on p
    // The ends in time order, each carrying the sums on from the one before:
    // a forecast depends on the answers before it only, not on the end, so
    // every answer is replayed once however many ends there are.
    std::vector<size_t> endOrder(ends.size());
    for (size_t e = 0; e < ends.size(); ++e)
        endOrder[e] = e;
    std::stable_sort(endOrder.begin(), endOrder.end(),
                     [&](size_t a, size_t b) { return ends[a] < ends[b]; });
    double today = ends[endOrder.front()];
    size_t first = 0;
    for (const size_t endIndex : endOrder) {
        // The sums as they stand at this end: every weight one factor less,
        // every age the same number of days more.
        const double later = ends[endIndex] - today;
        if (later > 0) {
            const double fade = std::exp(-decay * later);
            for (Running& c : chapters)
                c = c.scaled(fade);
            for (Running& q : own)
                q = q.scaled(fade);
            const double g = std::exp(-correctionDecay * later);
            sumAge2 = g * (sumAge2 + 2 * later * sumAge + later * later * weights);
            sumAge = g * (sumAge + later * weights);
            missedAge = g * (missedAge + later * missed);
            weights *= g;
            missed *= g;
            slope *= g;
            today = ends[endIndex];
        }
        // The answers of one exam share its end: each is forecast from what
        // came before the exam, none from another answer of the same paper.
        while (first < events.size() && events[first].day <= today) {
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
                weights += w;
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
                ++counted[size_t(e.question)];
            }
            first = last;
        }
        Knowledge& k = result[endIndex];
        k.spread = method.spread;
        if (method.correctionStrength > 0 && slope > 0) {
            // The line's value at age 0; its slope is held back where the
            // ages are few or close together, as if their spread had
            // trendDamping square days more.
            const double spreadOfAges = weights * sumAge2 - sumAge * sumAge;
            const double trend =
                method.trend
                    ? (weights * missedAge - sumAge * missed) /
                          (spreadOfAges + method.trendDamping * weights * weights)
                    : 0.0;
            const double today0 =
                (missed - trend * sumAge) / (weights + method.correctionStrength);
            k.correction = today0 / (slope / weights);
        }
        for (size_t c = 0; c < chapters.size(); ++c) {
            k.chapterShare[c] = chapterShare(chapters[c]);
            // A chapter without answers keeps the neutral prior as it is.
            k.unseen[c] = chapters[c].weight > 0
                              ? shifted(estimate(Running{}, k.chapterShare[c]), k.correction)
                              : method.neutral;
        }
        // Two inputs of one current question (which the adapter does not
        // make) add up.
        QHash<int, std::pair<Running, size_t>> current;
        for (size_t i = 0; i < questions.size(); ++i) {
            const QuestionInput& q = questions[i];
            if (!q.versionCurrent || counted[i] == 0)
                continue;
            auto& [sum, chapter] = current[q.bankId];
            sum.right += own[i].right;
            sum.weight += own[i].weight;
            chapter = chapterIndex(q.chapter);
            k.byId[q.bankId].answers += counted[i];
        }
        for (auto it = current.cbegin(); it != current.cend(); ++it) {
            Estimate& e = k.byId[it.key()];
            e.weight = it->first.weight;
            e.p = shifted(estimate(it->first, k.chapterShare[it->second]), k.correction);
        }
    }
    return result;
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

// The blocks' score distributions for each error shift, on one estimate: a
// block that several types draw alike (the same draw from the same ids) is
// worked out once.
class BlockDistributions
{
public:
    explicit BlockDistributions(const Knowledge& knowledge)
        : m_knowledge(knowledge), m_shifts(errorShifts(knowledge.spread))
    {
    }

    const std::vector<std::pair<double, double>>& shifts() const { return m_shifts; }

    // The block's estimates and P(right = s), for each shift.
    struct Block
    {
        const BlockInput* block;
        std::vector<std::vector<double>> p;      // [shift][question]
        std::vector<std::vector<double>> scores; // [shift][s]
    };

    const Block& shifted(const BlockInput& block)
    {
        for (const Block& d : m_done)
            if (d.block->draw == block.draw && d.block->ids == block.ids)
                return d;
        std::vector<double> p;
        p.reserve(block.ids.size());
        for (int id : block.ids)
            p.push_back(m_knowledge.p(id, block.chapter));
        Block d{&block, {}, {}};
        for (const auto& shift : m_shifts) {
            d.p.push_back(shiftedAll(p, shift.first));
            d.scores.push_back(blockScoreDistribution(d.p.back(), block.draw));
        }
        m_done.push_back(std::move(d));
        return m_done.back();
    }

    const std::vector<std::vector<double>>& of(const BlockInput& block)
    {
        return shifted(block).scores;
    }

private:
    const Knowledge& m_knowledge;
    std::vector<std::pair<double, double>> m_shifts;
    std::deque<Block> m_done; // stays in place as it grows: callers hold references
};

// The type's figures, or only its answers where they are fewer than minimumAnswers.
TypeReadiness typeReadinessWith(const ExamTypeInput& type, const Knowledge& knowledge,
                                BlockDistributions& distributions, int minimumAnswers)
{
    TypeReadiness r;
    r.code = type.code;
    r.count = type.count;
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
        for (int id : block.ids)
            r.answers += knowledge.answers(id);
    }
    if (r.answers < minimumAnswers)
        return r;
    std::vector<double> total;
    const auto& shifts = distributions.shifts();
    for (size_t k = 0; k < shifts.size(); ++k) {
        // The paper's distribution with every estimate moved by the shift:
        // the blocks' distributions convolved.
        std::vector<double> paper{1.0};
        for (const BlockInput& block : type.blocks)
            paper = convolved(paper, distributions.of(block)[k]);
        total.resize(paper.size(), 0.0);
        for (size_t sc = 0; sc < paper.size(); ++sc)
            total[sc] += shifts[k].second * paper[sc];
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

} // namespace

TypeReadiness typeReadiness(const ExamTypeInput& type, const Knowledge& knowledge)
{
    BlockDistributions distributions(knowledge);
    return typeReadinessWith(type, knowledge, distributions, 0);
}

std::vector<TypeReadiness> typesReadiness(const std::vector<ExamTypeInput>& types,
                                          const Knowledge& knowledge, int minimumAnswers)
{
    BlockDistributions distributions(knowledge);
    std::vector<TypeReadiness> figures;
    figures.reserve(types.size());
    for (const ExamTypeInput& type : types)
        figures.push_back(typeReadinessWith(type, knowledge, distributions, minimumAnswers));
    return figures;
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
    BlockDistributions distributions(knowledge);
    const TypeReadiness now = typeReadinessWith(type, knowledge, distributions, 0);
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
    // shift, the other blocks' distributions (made for the figure now)
    // convolved once.
    const auto& shifts = distributions.shifts();
    const size_t blocks = type.blocks.size();
    std::vector<std::vector<std::vector<double>>> others(shifts.size()); // [shift][block]
    for (size_t k = 0; k < shifts.size(); ++k) {
        for (size_t b = 0; b < blocks; ++b) {
            std::vector<double> rest{1.0};
            for (size_t c = 0; c < blocks; ++c)
                if (c != b)
                    rest = convolved(rest, distributions.of(type.blocks[c])[k]);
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
            std::vector<double> p = distributions.shifted(type.blocks[b]).p[k];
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
