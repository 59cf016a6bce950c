#include "study/ReadinessInputs.h"

#include "study/PracticeChoice.h"

#include <QSet>

#include <algorithm>
#include <set>
#include <thread>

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
        std::sort(sets[size_t(t)].begin(), sets[size_t(t)].end());
    }
    return sets;
}

double julianDay(const QDateTime& utc)
{
    return double(utc.toMSecsSinceEpoch()) / 86400000.0 + 2440587.5;
}

std::array<readiness::TypeReadiness, kExamTypeCount + 1>
readinessOfTypes(const BankContents& bank,
                 const std::array<std::vector<int>, kExamTypeCount + 1>& sets,
                 const AnswerEvents& store, const QDateTime& now, const readiness::Method& method)
{
    const readiness::Knowledge knowledge =
        readiness::estimateKnowledge(readinessQuestions(bank, store), julianDay(now), method);
    std::array<readiness::TypeReadiness, kExamTypeCount + 1> types;
    for (int t = 1; t <= kExamTypeCount; ++t)
        types[size_t(t)] =
            readiness::typeReadiness(readiness::examTypeInput(t, sets[size_t(t)]), knowledge);
    return types;
}

std::vector<DayReadiness>
readinessHistory(const BankContents& bank,
                 const std::array<std::vector<int>, kExamTypeCount + 1>& sets,
                 const AnswerEvents& store, const QDateTime& now, const QTimeZone& zone, int days,
                 const readiness::Method& method)
{
    std::vector<DayReadiness> history;
    const QDate today = now.toTimeZone(zone).date();
    const QDate first = today.addDays(1 - std::max(days, 1));
    // The answers share few instants, so each is turned into a local date once.
    QSet<double> instants;
    for (const AnswerEvent& e : store.events)
        instants.insert(e.day);
    std::set<QDate> dates;
    for (double day : instants) {
        const QDate date =
            QDateTime::fromMSecsSinceEpoch(qint64((day - 2440587.5) * 86400000.0), QTimeZone::utc())
                .toTimeZone(zone)
                .date();
        if (date >= first && date <= today)
            dates.insert(date);
    }
    if (dates.empty())
        return history;
    const std::vector<readiness::QuestionInput> all = readinessQuestions(bank, store);
    std::array<readiness::ExamTypeInput, kExamTypeCount + 1> types;
    for (int t = 1; t <= kExamTypeCount; ++t)
        types[size_t(t)] = readiness::examTypeInput(t, sets[size_t(t)]);
    // Each day is worked out on its own from the answers given by its end, so
    // the days are shared among the processor's cores.
    const std::vector<QDate> order(dates.begin(), dates.end());
    history.resize(order.size());
    const auto work = [&](size_t firstIndex, size_t step) {
        std::vector<readiness::QuestionInput> byThen = all;
        for (size_t k = firstIndex; k < order.size(); k += step) {
            const QDate& date = order[k];
            const QDateTime end = std::min(QDateTime(date.addDays(1), QTime(0, 0), zone), now);
            const double endDay = julianDay(end);
            for (size_t i = 0; i < all.size(); ++i) {
                byThen[i].answers.clear();
                for (const readiness::Answer& a : all[i].answers) {
                    if (a.day <= endDay)
                        byThen[i].answers.push_back(a);
                }
            }
            const readiness::Knowledge knowledge =
                readiness::estimateKnowledge(byThen, endDay, method);
            DayReadiness& d = history[k];
            d.date = date;
            for (int t = 1; t <= kExamTypeCount; ++t) {
                // Below the limit no figure is shown, so none is made.
                int answers = 0;
                for (const readiness::BlockInput& block : types[size_t(t)].blocks)
                    for (int id : block.ids)
                        answers += knowledge.answers(id);
                readiness::TypeReadiness& r = d.types[size_t(t)];
                if (answers < readiness::kMinimumAnswers) {
                    r.code = t;
                    r.count = types[size_t(t)].count;
                    r.answers = answers;
                } else {
                    r = readiness::typeReadiness(types[size_t(t)], knowledge);
                }
            }
        }
    };
    const size_t workers =
        std::min<size_t>(order.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w)
        threads.emplace_back(work, w, workers);
    work(0, workers);
    for (std::thread& thread : threads)
        thread.join();
    return history;
}
