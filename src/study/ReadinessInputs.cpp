/*
 * Turns the bank's questions and the stored answer events into inputs for the readiness estimate,
 * and its results into arrays whose index is the exam type's code. The figures of one moment and
 * the history by day take the same path: inputs per question version, one input per type, then
 * placement by code. The type sets are passed in, so they have to be read from the catalogue
 * before either is called. The history runs the estimate for several day ends together and then
 * spreads the work per day over threads.
 */
#include "study/ReadinessInputs.h"

#include "study/PracticeChoice.h"

#include <QSet>

#include <algorithm>
#include <set>
#include <thread>

// The result lists the answered versions first, in the hash's order, then the bank's questions
// without a current answered version. A question whose stored versions are all outdated therefore
// appears both with its old answers and again as current with none.
std::vector<readiness::QuestionInput> readinessQuestions(const BankContents& bank,
                                                         const AnswerEvents& store)
{
    QHash<int, size_t> inputOfVersion;
    std::vector<readiness::QuestionInput> inputs;
    inputs.reserve(size_t(store.versions.size()) + bank.questions().size());
    QSet<int> answeredCurrent;
    for (auto it = store.versions.cbegin(); it != store.versions.cend(); ++it) {
        readiness::QuestionInput in;
        in.bankId = it->bankId;
        in.chapter = it->chapter;
        const Question* q = bank.find(it->bankId);
        // An id that the bank no longer has gives a null q: the version then counts as not current
        // and keeps the chapter stored with it.
        in.versionCurrent = q && bank.versionHashOf(q->id) == it->hash;
        if (in.versionCurrent) {
            in.chapter = q->chapter;
            answeredCurrent.insert(in.bankId);
        }
        inputOfVersion.insert(it.key(), inputs.size());
        inputs.push_back(std::move(in));
    }
    // Counted first, so that each list is made once at its size.
    std::vector<size_t> counts(inputs.size(), 0);
    // Holds for each event the index of its input, with inputs.size() as the mark for a version
    // that the store does not list. The second pass skips those events and needs no further hash
    // lookup.
    std::vector<size_t> inputOfEvent;
    inputOfEvent.reserve(store.events.size());
    for (const AnswerEvent& e : store.events) {
        const auto it = inputOfVersion.constFind(e.version);
        inputOfEvent.push_back(it == inputOfVersion.cend() ? inputs.size() : *it);
        if (it != inputOfVersion.cend())
            ++counts[*it];
    }
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i].answers.reserve(counts[i]);
    for (size_t k = 0; k < store.events.size(); ++k) {
        const AnswerEvent& e = store.events[k];
        const size_t at = inputOfEvent[k];
        if (at < inputs.size())
            inputs[at].answers.push_back({e.day, e.right});
    }
    for (const Question& q : bank.questions()) {
        if (answeredCurrent.contains(q.id))
            continue;
        // Inserting the id here as well keeps an id that occurs twice in the bank from getting two
        // empty inputs.
        answeredCurrent.insert(q.id);
        inputs.push_back({q.id, q.chapter, true, {}});
    }
    return inputs;
}

std::array<std::vector<int>, kExamTypeCount + 1> readExamTypeSets(BankCatalogue& bank)
{
    std::array<std::vector<int>, kExamTypeCount + 1> sets;
    for (int t = 1; t <= kExamTypeCount; ++t) {
        const QSet<int>& set = examTypeSet(bank, t);
        sets[size_t(t)].assign(set.begin(), set.end());
        // A QSet has no fixed order, so sorting makes the lists the same from run to run.
        std::sort(sets[size_t(t)].begin(), sets[size_t(t)].end());
    }
    return sets;
}

std::vector<readiness::ExamTypeInput>
examTypeInputs(const std::array<std::vector<int>, kExamTypeCount + 1>& sets)
{
    std::vector<readiness::ExamTypeInput> types;
    // Index 0 of the sets is unused, so type 1 lands at index 0 of this list; byType() goes back
    // to indexing by code.
    for (int t = 1; t <= kExamTypeCount; ++t)
        types.push_back(readiness::examTypeInput(t, sets[size_t(t)]));
    return types;
}

std::array<readiness::TypeReadiness, kExamTypeCount + 1>
byType(std::vector<readiness::TypeReadiness> figures)
{
    // A type without a figure keeps its default value, and a code outside 1 to kExamTypeCount is
    // dropped rather than written past the array.
    std::array<readiness::TypeReadiness, kExamTypeCount + 1> types;
    for (readiness::TypeReadiness& r : figures)
        if (r.code >= 1 && r.code <= kExamTypeCount)
            types[size_t(r.code)] = std::move(r);
    return types;
}

double julianDay(const QDateTime& utc)
{
    // Milliseconds become days, added to the Julian day of the Unix epoch, which starts at
    // midnight and hence ends in .5. Noon UTC on 1 January 1970 is 43200000 ms, so 0.5 + 2440587.5
    // = 2440588.0.
    return double(utc.toMSecsSinceEpoch()) / 86400000.0 + 2440587.5;
}

std::array<readiness::TypeReadiness, kExamTypeCount + 1>
readinessOfTypes(const BankContents& bank,
                 const std::array<std::vector<int>, kExamTypeCount + 1>& sets,
                 const AnswerEvents& store, const QDateTime& now, const readiness::Method& method)
{
    const readiness::Knowledge knowledge =
        readiness::estimateKnowledge(readinessQuestions(bank, store), julianDay(now), method);
    return byType(readiness::typesReadiness(examTypeInputs(sets), knowledge));
}

std::vector<DayReadiness>
readinessHistory(const BankContents& bank,
                 const std::array<std::vector<int>, kExamTypeCount + 1>& sets,
                 const AnswerEvents& store, const QDateTime& now, const QTimeZone& zone, int days,
                 const readiness::Method& method)
{
    std::vector<DayReadiness> history;
    const QDate today = now.toTimeZone(zone).date();
    // Today is one of the days: 90 starts 89 days back, and 1, 0 or a negative number gives today
    // alone.
    const QDate first = today.addDays(1 - std::max(days, 1));
    // The answers share few instants, so each is turned into a local date once.
    QSet<double> instants;
    for (const AnswerEvent& e : store.events)
        instants.insert(e.day);
    std::set<QDate> dates;
    for (double day : instants) {
        // The inverse of julianDay(), taken to the zone whose midnights divide the days.
        const QDate date =
            QDateTime::fromMSecsSinceEpoch(qint64((day - 2440587.5) * 86400000.0), QTimeZone::utc())
                .toTimeZone(zone)
                .date();
        // Answers outside the span add no day of their own, but they stay in the store handed to
        // the estimate below.
        if (date >= first && date <= today)
            dates.insert(date);
    }
    if (dates.empty())
        return history;
    const std::vector<QDate> order(dates.begin(), dates.end());
    std::vector<double> ends;
    // A day ends at the next local midnight, or at now if that comes first. With now at 15:00 on
    // 10 May, 9 May ends at 00:00 on 10 May and 10 May ends at 15:00.
    for (const QDate& date : order)
        ends.push_back(julianDay(std::min(QDateTime(date.addDays(1), QTime(0, 0), zone), now)));
    // Now as the last end, so that an answer timed after it (a clock set
    // wrong) counts as given now, as in the figure of today, not on a past day.
    ends.push_back(julianDay(now));
    // knowledge[k] belongs to order[k]; the entry for the additional last end is not read.
    const std::vector<readiness::Knowledge> knowledge =
        readiness::estimateKnowledgeAt(readinessQuestions(bank, store), ends, method);
    const std::vector<readiness::ExamTypeInput> types = examTypeInputs(sets);
    // The papers' distributions take the most time, and each day's stand on
    // their own, so the days are shared among the processor's cores.
    history.resize(order.size());
    // Each worker takes every step-th day: of 10 days among 4 workers, worker 1 takes 1, 5 and 9.
    // No two write the same element, and history already has its full size, so no lock is needed.
    const auto work = [&](size_t firstIndex, size_t step) {
        for (size_t k = firstIndex; k < order.size(); k += step) {
            DayReadiness& d = history[k];
            d.date = order[k];
            d.types = byType(readiness::typesReadiness(types, knowledge[k],
                                                       readiness::kMinimumAnswers));
        }
    };
    // hardware_concurrency() may return 0 when the number is unknown, hence the floor of one.
    const size_t workers =
        std::min<size_t>(order.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w)
        threads.emplace_back(work, w, workers);
    // The calling thread does the first share itself. The others hold references to this
    // function's locals, so they must be joined before it returns.
    work(0, workers);
    for (std::thread& thread : threads)
        thread.join();
    return history;
}
