#include "study/ReadinessInputs.h"

#include "progress/QuestionVersion.h"
#include "questionbank/rtdm.h"

#include <QSet>

#include <algorithm>
#include <set>

std::vector<readiness::QuestionInput> readinessQuestions(const std::vector<BankQuestion>& bank,
                                                         const AnswerEvents& store)
{
    QHash<int, const BankQuestion*> byId;
    QHash<int, QString> currentHash;
    for (const BankQuestion& q : bank) {
        if (!byId.contains(q.erotisiAA))
            byId.insert(q.erotisiAA, &q);
    }
    QHash<int, size_t> inputOfVersion;
    std::vector<readiness::QuestionInput> inputs;
    inputs.reserve(size_t(store.versions.size()) + bank.size());
    QSet<int> answeredCurrent;
    for (auto it = store.versions.cbegin(); it != store.versions.cend(); ++it) {
        readiness::QuestionInput in;
        in.bankId = it->bankId;
        in.chapter = it->chapter;
        const BankQuestion* q = byId.value(it->bankId);
        if (q && !currentHash.contains(q->erotisiAA))
            currentHash.insert(q->erotisiAA, questionVersionHash(q->erotisi, q->apantiseis, q->sosto));
        in.versionCurrent = q && currentHash.value(q->erotisiAA) == it->hash;
        if (in.versionCurrent) {
            in.chapter = q->kefalaio;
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
    for (const BankQuestion& q : bank) {
        if (answeredCurrent.contains(q.erotisiAA))
            continue;
        answeredCurrent.insert(q.erotisiAA);
        inputs.push_back({q.erotisiAA, q.kefalaio, true, {}});
    }
    return inputs;
}

std::array<std::vector<int>, kExamTypeCount + 1> readExamTypeSets(Tdm& bank)
{
    std::array<std::vector<int>, kExamTypeCount + 1> sets;
    for (int t = 1; t <= kExamTypeCount; ++t) {
        TSQLQuery query(QStringLiteral("sqlReadinessSet"), bank.db, bank.SQLTransaction1);
        query.sql = QStringLiteral("SELECT EROTISIAA FROM EROTISEISN WHERE %1=1")
                        .arg(QLatin1String(ExamTypes[t].setColumn));
        query.open();
        const int id = query.fieldIndex(QStringLiteral("EROTISIAA"));
        const int rows = query.recordCount();
        for (int row = 0; row < rows; ++row) {
            query.setCurrentRow(row);
            sets[size_t(t)].push_back(query.fieldAsInteger(id));
        }
    }
    return sets;
}

double julianDay(const QDateTime& utc)
{
    return double(utc.toMSecsSinceEpoch()) / 86400000.0 + 2440587.5;
}

std::array<readiness::TypeReadiness, kExamTypeCount + 1>
readinessOfTypes(const std::vector<BankQuestion>& bank,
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

std::vector<DayReadiness> readinessHistory(const std::vector<BankQuestion>& bank,
                                           const std::array<std::vector<int>, kExamTypeCount + 1>& sets,
                                           const AnswerEvents& store, const QDateTime& now,
                                           const QTimeZone& zone, int days,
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
    std::vector<readiness::QuestionInput> byThen = all;
    for (const QDate& date : dates) {
        const QDateTime end = std::min(QDateTime(date.addDays(1), QTime(0, 0), zone), now);
        const double endDay = julianDay(end);
        for (size_t i = 0; i < all.size(); ++i) {
            byThen[i].answers.clear();
            for (const readiness::Answer& a : all[i].answers) {
                if (a.day <= endDay)
                    byThen[i].answers.push_back(a);
            }
        }
        const readiness::Knowledge knowledge = readiness::estimateKnowledge(byThen, endDay, method);
        DayReadiness d;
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
        history.push_back(std::move(d));
    }
    return history;
}
