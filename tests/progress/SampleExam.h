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
        q.erotisiAA = firstId + i - 1;
        q.kefalaio = 1 + (q.erotisiAA / 200) % 4;
        q.erotisi = QStringLiteral("Ερώτηση %1: πόσα Ω έχει ο αντιστάτης;").arg(q.erotisiAA);
        q.eikona = i % 2 ? QStringLiteral("0") : QStringLiteral("eikona%1").arg(q.erotisiAA);
        for (int k = 0; k < 4; ++k)
            q.apantiseis[static_cast<size_t>(k)] = QStringLiteral("%1 kΩ").arg(k * 10 + i);
        q.sosto = 1 + q.erotisiAA % 4;
        q.epilogi = i % 5 == 0 ? 0 : (i % 3 == 0 ? 1 + q.sosto % 4 : q.sosto);
        q.confirmed = q.epilogi != 0 && i % 7 != 0;
        q.secondsShown = 10 + i % 50;
        q.timesShown = 1 + i % 3;
        exam.clockSeconds += q.secondsShown;
        if (q.epilogi == q.sosto)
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
    p.question = exam.questions[size_t(index)];
    p.question.epilogi = right ? p.question.sosto : p.question.sosto % 4 + 1;
    p.question.confirmed = true;
    return p;
}
