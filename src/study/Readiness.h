#pragma once

#include "questionbank/Kefalaia.h"

#include <QHash>
#include <QString>

#include <array>
#include <vector>

// How likely the candidate is to pass each exam type today: an estimate per
// question of answering it right, and from those the exact distribution of
// the score of a paper drawn as the exam draws it. Plain inputs, no store and
// no bank: ReadinessInputs.h fills them. docs/readiness.md gives the method.
namespace readiness {

struct Answer
{
    double day = 0; // Julian day (UTC) of the answer
    bool right = false;
};

// The answers to one version of a question of the bank.
struct QuestionInput
{
    int bankId = 0;
    int chapter = 0;
    // False for a version the bank has since changed: its answers still tell
    // of the chapter, not of the question as it reads now.
    bool versionCurrent = true;
    std::vector<Answer> answers;
};

// The estimate's settings; the defaults are those measured by tools/calibrate.
struct Method
{
    double halfLifeDays = 30;     // an answer this old weighs half
    double questionStrength = 3;  // answers' worth of the chapter's share in each question
    double chapterStrength = 6;   // answers' worth of the neutral prior in each chapter
    double neutral = 0.5;         // before any answer in the chapter
    double unseenShare = 1.0;     // an unanswered question's share of its chapter's figure
    // Answers' worth of "no correction" in the self-correction (0: none made).
    double correctionStrength = 20;
    double correctionHalfLifeDays = 20; // a shortfall this old weighs half in it
    bool trend = true; // the shortfall followed to today along its line
    double trendDamping = 10; // square days added to the spread of the shortfalls' ages
    // Spread, on the log-odds scale, of the whole estimate's own error,
    // which the pass probability allows for.
    double spread = 0.3;
};

struct Estimate
{
    double p = 0;      // probability of answering right today
    double weight = 0; // the answers' decayed weight
    int answers = 0;
};

class Knowledge
{
public:
    // The estimate of the bank's question (its present version); one never
    // answered gets its chapter's figure for unanswered questions.
    double p(int bankId, int chapter) const;
    int answers(int bankId) const;

    QHash<int, Estimate> byId;
    std::array<double, kKefalaiaCount + 1> chapterShare{}; // decayed share right, shrunk
    std::array<double, kKefalaiaCount + 1> unseen{};       // estimate of a question never answered
    double correction = 0; // log-odds added to every estimate, measured on the answers
    double spread = 0;     // as Method::spread
};

Knowledge estimateKnowledge(const std::vector<QuestionInput>& questions, double today,
                            const Method& method = {});

// The estimate as it stood at each of the ends (Julian days, in any order),
// from the answers given by then; the latest end counts every answer, one
// given after it as if given at it, as estimateKnowledge() does for today.
// The same figures as an estimateKnowledge() per end on those answers, in
// one pass over them.
std::vector<Knowledge> estimateKnowledgeAt(const std::vector<QuestionInput>& questions,
                                           const std::vector<double>& ends,
                                           const Method& method = {});

// One block of a paper: draw questions from ids, without replacement, every
// set of draw ids equally likely.
struct BlockInput
{
    int chapter = 0;
    int draw = 0;
    std::vector<int> ids;
};

struct ExamTypeInput
{
    int code = 0;
    int count = 0; // questions of the paper
    std::vector<BlockInput> blocks;
};

// The blocks of exam type code (1 to 4) over the type's set, as the draw
// makes them: each block takes the set's ids in its chapter's id range.
ExamTypeInput examTypeInput(int code, const std::vector<int>& setIds);

// P(right = s) for s = 0 to draw, when draw of the probabilities p are taken
// without replacement, every subset equally likely. Exact: a recurrence over
// the questions (a random j-subset of the first i holds the i-th with
// probability j / i).
std::vector<double> blockScoreDistribution(const std::vector<double>& p, int draw);

// Whether a paper of count questions with right of them is passed, by the
// exam's rule (the rounded percentage against the pass line).
bool passes(int right, int count);

// Below this many answers to a type's set the measured calibration misses
// its goal (BENCHMARKS.md), so no figure is given for the type.
inline constexpr int kMinimumAnswers = 500;

struct TypeReadiness
{
    int code = 0;
    int count = 0;
    QString problem;                // Greek; the figures are empty when set
    std::vector<double> scores;     // P(right = s), s = 0 to count
    double passProbability = 0;
    double expectedRight = 0;
    int low = 0;                    // 10th percentile of the questions right
    int high = 0;                   // 90th percentile
    int answers = 0;                // answers to the present versions of the type's set
};

TypeReadiness typeReadiness(const ExamTypeInput& type, const Knowledge& knowledge);

// Several types' figures on one estimate, a block that types draw alike
// worked out once. A type with fewer than minimumAnswers answers to its set
// gets only its code, count and answers.
std::vector<TypeReadiness> typesReadiness(const std::vector<ExamTypeInput>& types,
                                          const Knowledge& knowledge, int minimumAnswers = 0);

// What the pass probability would gain if the candidate knew a question (its
// estimate 1) or a whole block's chapter.
struct Gain
{
    int bankId = 0; // 0 for a chapter
    int chapter = 0;
    double p = 0;    // the estimate now (a chapter: its questions' mean)
    double gain = 0; // pass probability then less now
};

// The chapters of the type's blocks, largest gain first.
std::vector<Gain> chapterGains(const ExamTypeInput& type, const Knowledge& knowledge);

// Up to limit questions of the type's set, largest gain first, each gain
// computed by typeReadiness. Only the candidates questions with the largest
// first-order gain (the block's draw share times 1 - p: the chance the
// question is on the paper and answered wrong) are computed; the rest can
// only gain less, up to the without-replacement effect within a block.
std::vector<Gain> questionGains(const ExamTypeInput& type, const Knowledge& knowledge,
                                int limit = 20, int candidates = 40);

} // namespace readiness
