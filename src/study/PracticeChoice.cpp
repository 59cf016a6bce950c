/*
 * Picks the questions for a practice round, loads them into an ExamSession and tallies the
 * answers. practicePool() narrows the bank, and choosePractice() filters that pool and draws ids
 * from it. startPracticeRound() takes questions rather than ids, so a caller has to look them up
 * in between. roundTally() and wrongInRound() then read the same session.
 */
#include "study/PracticeChoice.h"

#include "exam/ExamSession.h"
#include "exam/PaperComposition.h"
#include "questionbank/AppError.h"
#include "questionbank/ExamFacts.h"
#include "study/Repetition.h"

#include <algorithm>

const QSet<int>& examTypeSet(BankCatalogue& bank, int examType)
{
    // Checked before ExamTypes is indexed; valid types count from 1.
    if (examType < 1 || examType > kExamTypeCount)
        throw AppError(QStringLiteral("Ο τύπος εξέτασης %1 δεν υπάρχει").arg(examType));
    return bank.flagged(QLatin1String(ExamTypes[examType].setColumn));
}

// The result points into bank, so that vector must outlive it unchanged. A null set admits every
// question, an empty one none.
std::vector<const Question*> practicePool(const std::vector<Question>& bank, const QSet<int>* set)
{
    std::vector<const Question*> pool;
    pool.reserve(bank.size());
    for (const Question& q : bank) {
        if (!set || set->contains(q.id))
            pool.push_back(&q);
    }
    return pool;
}

std::array<int, 5> chapterCounts(const std::vector<const Question*>& pool)
{
    // Element 0 collects chapters outside 1 to 4: a question of chapter 7 counts there, and the
    // sum still equals the pool's size.
    std::array<int, 5> counts{};
    for (const Question* q : pool)
        ++counts[static_cast<size_t>(q->chapter >= 1 && q->chapter <= 4 ? q->chapter : 0)];
    return counts;
}

namespace {

bool passes(const QuestionStudy& s, PracticeFilter filter, const QDateTime& now,
            const QTimeZone& zone)
{
    switch (filter) {
    case PracticeFilter::All:
        return true;
    case PracticeFilter::NeverAnswered:
        return !s.answered();
    case PracticeFilter::AnsweredWrong:
        return s.wrong > 0;
    case PracticeFilter::Bookmarked:
        return s.bookmarked;
    case PracticeFilter::Due:
        return repetition::isDue(s.box, s.lastAnswered, now, zone);
    }
    return false;
}

} // namespace

QList<int> choosePractice(const std::vector<const Question*>& pool,
                          const QHash<int, QuestionStudy>& study, const PracticeChoice& choice,
                          const QDateTime& now, const QTimeZone& zone, std::mt19937& random)
{
    // Questions without a study record are filtered as a default one instead of being dropped.
    static const QuestionStudy kNew;
    std::vector<int> ids;
    for (const Question* q : pool) {
        if (!choice.chapters.contains(q->chapter))
            continue;
        const auto it = study.constFind(q->id);
        if (passes(it == study.cend() ? kNew : *it, choice.filter, now, zone))
            ids.push_back(q->id);
    }
    // Shuffled before the cut, so a shortened round is a random sample and not the first ids in
    // bank order. A count of 0 or less asks for the full capacity.
    std::shuffle(ids.begin(), ids.end(), random);
    const int wanted =
        choice.count > 0 ? std::min(choice.count, kPracticeRoundCapacity) : kPracticeRoundCapacity;
    if (static_cast<int>(ids.size()) > wanted)
        ids.resize(static_cast<size_t>(wanted));
    return QList<int>(ids.begin(), ids.end());
}

void startPracticeRound(ExamSession& session, const std::vector<const Question*>& questions)
{
    const int count = std::min(static_cast<int>(questions.size()), kPracticeRoundCapacity);
    session.ErotiseisCount = count;
    session.ExamType = 0;
    session.RangeFrom = 0;
    session.RangeTo = 0;
    for (int k = 1; k <= count; ++k) {
        // Slots count from 1 and the vector from 0, so the first question goes to slot 1.
        session.Erotiseis[k] = slotOf(*questions[static_cast<size_t>(k - 1)]);
    }
    session.CurrentErotisi = 1;
    session.start();
}

std::array<ChapterTally, 5> roundTally(const ExamSession& session)
{
    std::array<ChapterTally, 5> tally{};
    for (int k = 1; k <= session.ErotiseisCount; ++k) {
        const TErotisi& slot = session.Erotiseis[k];
        // Unconfirmed slots count as neither right nor wrong, so the tallies can add up to less
        // than the round.
        if (!slot.Confirmed)
            continue;
        ChapterTally& t = tally[static_cast<size_t>(
            slot.Kefalaio >= 1 && slot.Kefalaio <= 4 ? slot.Kefalaio : 0)];
        if (rightInStudy(slot.Epilogi, slot.Sosto))
            ++t.right;
        else
            ++t.wrong;
    }
    return tally;
}

QList<int> wrongInRound(const ExamSession& session)
{
    QList<int> ids;
    for (int k = 1; k <= session.ErotiseisCount; ++k) {
        const TErotisi& slot = session.Erotiseis[k];
        if (slot.Confirmed && !rightInStudy(slot.Epilogi, slot.Sosto))
            ids << slot.ErotisiAA;
    }
    return ids;
}
