#pragma once

#include "progress/ExamRecord.h"

#include <QTimeZone>

// A finished exam of count questions for tests: question ids from firstId on,
// every third question answered wrong, every fifth left unanswered; serial
// moves the start by a day so that exams differ.
inline ExamRecord sampleExam(int count, int serial = 0, int firstId = 1)
{
    ExamRecord exam;
    exam.started = QDateTime(QDate(2026, 11, 2), QTime(9, 30), QTimeZone::utc()).addDays(serial);
    exam.examType = 1 + serial % 4;
    for (int i = 1; i <= count; ++i) {
        RecordedQuestion q;
        q.position = i;
        Question& b = q.question;
        b.id = firstId + i - 1;
        b.chapter = 1 + (b.id / 200) % 4;
        b.text = QStringLiteral("Ερώτηση %1: πόσα Ω έχει ο αντιστάτης;").arg(b.id);
        b.picture = i % 2 ? QStringLiteral("0") : QStringLiteral("eikona%1").arg(b.id);
        for (int k = 0; k < 4; ++k)
            b.answers[static_cast<size_t>(k)] = QStringLiteral("%1 kΩ").arg(k * 10 + i);
        b.key = 1 + b.id % 4;
        q.marked = i % 5 == 0 ? 0 : (i % 3 == 0 ? 1 + b.key % 4 : b.key);
        q.confirmed = q.marked != 0 && i % 7 != 0;
        q.secondsShown = 10 + i % 50;
        q.timesShown = 1 + i % 3;
        exam.clockSeconds += q.secondsShown;
        if (q.marked == b.key)
            ++exam.correct;
        exam.questions.push_back(q);
    }
    exam.percentage = count ? (200 * exam.correct + count) / (2 * count) : 0;
    exam.passed = exam.percentage >= 80;
    exam.ended = exam.started.addSecs(exam.clockSeconds);
    exam.endedBy = ExamRecord::End::LastConfirmation;
    return exam;
}

// The questions of samplePractice(): few, so that two copies answer the same ones.
inline constexpr int kPracticeQuestions = 5;

// A practice answer, now, to question index (0 to kPracticeQuestions - 1) of
// the first sample exam's questions.
inline PracticeRecord samplePractice(int index, bool right)
{
    static const ExamRecord exam = sampleExam(kPracticeQuestions);
    PracticeRecord p;
    p.answered = QDateTime::currentDateTimeUtc();
    p.asked = exam.questions[size_t(index)];
    const int key = p.asked.question.key;
    p.asked.marked = right ? key : key % 4 + 1;
    p.asked.confirmed = true;
    return p;
}
