#pragma once

// Header only: a small store whose figures are computed by hand, for the
// report's tests and the study readings' tests.

#include "progress/ExamRecord.h"
#include "progress/ProgressStore.h"
#include "testutil/GeneratedStore.h"

#include <QTimeZone>

#include <vector>

// Bank ids 1 to 80, chapter 1 + id % 4, so each chapter holds 20. Question 36
// has no key in the bank (an unanswered 36 is right on the result sheet).
inline std::vector<Question> clockEndedBank()
{
    std::vector<Question> bank = generatedBank(80);
    bank[35].key = 0;
    return bank;
}

// Bank question id as a recorded question, answer marked (0: none).
inline RecordedQuestion clockEndedQuestion(const std::vector<Question>& bank, int id, int marked)
{
    RecordedQuestion q = recordedBankQuestion(bank[size_t(id - 1)]);
    q.marked = marked;
    q.confirmed = marked != 0;
    return q;
}

inline int wrongAnswerTo(const Question& b)
{
    return 1 + b.key % 4;
}

// An 80-question paper of ids 1 to 80 in order, ended by the clock at 7200 s:
// 1-10 answered wrong, 11-35 right (200 s each), 36-40 shown and left
// unanswered (40 s each, twice each), 41-80 never reached.
inline ExamRecord clockEndedExam(const std::vector<Question>& bank)
{
    ExamRecord exam;
    exam.started = QDateTime(QDate(2026, 5, 4), QTime(8, 0), QTimeZone::utc());
    exam.examType = 3;
    exam.endedBy = ExamRecord::End::Clock;
    for (int id = 1; id <= 80; ++id) {
        const Question& b = bank[size_t(id - 1)];
        const int marked = id <= 10 ? wrongAnswerTo(b) : id <= 35 ? b.key : 0;
        RecordedQuestion q = clockEndedQuestion(bank, id, marked);
        q.position = id;
        q.secondsShown = id <= 35 ? 200 : id <= 40 ? 40 : 0;
        q.timesShown = id <= 35 ? 1 : id <= 40 ? 2 : 0;
        exam.clockSeconds += q.secondsShown;
        // The result sheet's rule: 36, left unanswered without a key, is right there.
        exam.correct += q.marked == q.question.key;
        exam.questions.push_back(q);
    }
    exam.percentage = (200 * exam.correct + 80) / 160;
    exam.passed = exam.percentage >= 80;
    exam.ended = exam.started.addSecs(exam.clockSeconds);
    return exam;
}

// The same paper a day later, broken off with Escape after 41-44 were
// answered wrong (30 s each): left out of the figures, counted as seen.
inline ExamRecord brokenOffExam(const std::vector<Question>& bank)
{
    ExamRecord exam = clockEndedExam(bank);
    exam.started = exam.started.addDays(1);
    exam.endedBy = ExamRecord::End::Escape;
    exam.clockSeconds = 0;
    exam.correct = 0;
    for (RecordedQuestion& q : exam.questions) {
        const bool answered = q.question.id >= 41 && q.question.id <= 44;
        q.marked = answered ? wrongAnswerTo(bank[size_t(q.question.id - 1)]) : 0;
        q.confirmed = answered;
        q.secondsShown = answered ? 30 : 0;
        q.timesShown = answered ? 1 : 0;
        exam.clockSeconds += q.secondsShown;
        exam.correct += q.marked == q.question.key;
    }
    exam.percentage = (200 * exam.correct + 80) / 160;
    exam.passed = false;
    exam.ended = exam.started.addSecs(exam.clockSeconds);
    return exam;
}

// Then practice: 1 right (wrong in the exam), 11 wrong (right in the exam), 50 wrong.
inline std::vector<PracticeRecord> clockEndedPractice(const std::vector<Question>& bank)
{
    std::vector<PracticeRecord> answers;
    const QDateTime when(QDate(2026, 5, 6), QTime(18, 0), QTimeZone::utc());
    for (const auto& [id, right] : {std::pair{1, true}, {11, false}, {50, false}}) {
        const Question& b = bank[size_t(id - 1)];
        PracticeRecord p;
        p.answered = when.addSecs(60 * id);
        p.asked = clockEndedQuestion(bank, id, right ? b.key : wrongAnswerTo(b));
        p.asked.position = 1;
        p.asked.secondsShown = 9;
        p.asked.timesShown = 1;
        answers.push_back(p);
    }
    return answers;
}

// Writes the two exams and the practice answers to a new store at path;
// empty when stored, else what failed.
inline QString writeClockEndedStore(const QString& path)
{
    const std::vector<Question> bank = clockEndedBank();
    ProgressStore store(path);
    for (const ExamRecord& exam : {clockEndedExam(bank), brokenOffExam(bank)})
        if (store.record(exam) != ProgressStore::Outcome::Stored)
            return QStringLiteral("exam not stored");
    for (const PracticeRecord& p : clockEndedPractice(bank))
        if (store.recordPractice(p) != ProgressStore::Outcome::Stored)
            return QStringLiteral("practice answer not stored");
    return {};
}
