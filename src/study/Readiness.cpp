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

Knowledge estimateKnowledge(const std::vector<QuestionInput>& questions, double today,
                            const Method& method)
{
    const double decay = std::log(2.0) / std::max(method.halfLifeDays, 1e-9);
    const auto weightOf = [&](double day) {
        // An answer dated after today (a clock set back) weighs as today's.
        return std::exp(-decay * std::max(today - day, 0.0));
    };
    struct Sum
    {
        double right = 0;
        double weight = 0;
    };
    std::array<Sum, kKefalaiaCount + 1> chapters{};
    QHash<int, std::pair<Sum, int>> current;
    for (const QuestionInput& q : questions) {
        Sum s;
        for (const Answer& a : q.answers) {
            const double w = weightOf(a.day);
            s.weight += w;
            s.right += a.right ? w : 0;
        }
        const size_t c = q.chapter >= 1 && q.chapter <= kKefalaiaCount ? size_t(q.chapter) : 0;
        chapters[c].right += s.right;
        chapters[c].weight += s.weight;
        if (q.versionCurrent && !q.answers.empty()) {
            auto& entry = current[q.bankId];
            entry.first.right += s.right;
            entry.first.weight += s.weight;
            entry.second += int(q.answers.size());
        }
    }
    Knowledge k;
    for (size_t c = 0; c < chapters.size(); ++c) {
        k.chapterShare[c] = (chapters[c].right + method.chapterStrength * method.neutral) /
                            (chapters[c].weight + method.chapterStrength);
        // The questions the candidate met are the ones learnt; one never met
        // is known less, by a share measured, towards the neutral prior.
        k.unseen[c] = method.neutral +
                      method.unseenShare * (k.chapterShare[c] - method.neutral);
    }
    for (const QuestionInput& q : questions) {
        if (!q.versionCurrent || q.answers.empty() || k.byId.contains(q.bankId))
            continue;
        const auto& [s, n] = current.value(q.bankId);
        const size_t c = q.chapter >= 1 && q.chapter <= kKefalaiaCount ? size_t(q.chapter) : 0;
        Estimate e;
        e.p = (s.right + method.questionStrength * k.chapterShare[c]) /
              (s.weight + method.questionStrength);
        e.weight = s.weight;
        e.answers = n;
        k.byId.insert(q.bankId, e);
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
            double* row = &g[size_t(j) * size_t(width)];
            const double* below = &g[size_t(j - 1) * size_t(width)];
            for (int s = j; s >= 0; --s) {
                const double with = below[s] * (1.0 - pi) + (s > 0 ? below[s - 1] * pi : 0.0);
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

TypeReadiness typeReadiness(const ExamTypeInput& type, const Knowledge& knowledge)
{
    TypeReadiness r;
    r.code = type.code;
    r.count = type.count;
    std::vector<double> total{1.0};
    for (const BlockInput& block : type.blocks) {
        if (int(block.ids.size()) < block.draw) {
            r.problem = QStringLiteral("Η τράπεζα ερωτήσεων δεν έχει αρκετές ερωτήσεις στο "
                                       "κεφάλαιο «%1» για αυτόν τον τύπο εξέτασης: χρειάζονται "
                                       "%2, υπάρχουν %3.")
                            .arg(kefalaioTitle(block.chapter))
                            .arg(block.draw)
                            .arg(block.ids.size());
            r.scores.clear();
            return r;
        }
        std::vector<double> p;
        p.reserve(block.ids.size());
        for (int id : block.ids) {
            p.push_back(knowledge.p(id, block.chapter));
            r.answers += knowledge.answers(id);
        }
        const std::vector<double> part = blockScoreDistribution(p, block.draw);
        std::vector<double> sum(total.size() + part.size() - 1, 0.0);
        for (size_t a = 0; a < total.size(); ++a)
            for (size_t b = 0; b < part.size(); ++b)
                sum[a + b] += total[a] * part[b];
        total = std::move(sum);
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

} // namespace readiness
