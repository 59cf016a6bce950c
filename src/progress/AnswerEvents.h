#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <vector>

// Every answer the store holds, exams and practice together, with its time,
// for the readiness estimate: each answer counts by the rule of
// AnswerOutcome.h, a question left unanswered as not right, one not reached
// nowhere. An exam broken off with Escape gives the answers marked in it; its
// questions shown and left unanswered count nowhere, as the candidate left
// them when stopping, not for want of an answer.

// A question's version as the store keeps it (the row of `questions`), with
// its marked answers counted as the study figures count them: right, wrong,
// and those marked in exams broken off with Escape, which are neither. A
// question left unanswered is in none of the three, though it is an event.
struct StoredVersion
{
    int bankId = 0;
    int chapter = 0;
    QString hash;
    int right = 0;
    int wrong = 0;
    int brokenOff = 0;
};

struct AnswerEvent
{
    int version = 0;  // questions.id
    double day = 0;   // Julian day (UTC) the exam ended or the practice answer was given
    bool right = false;
};

struct AnswerEvents
{
    QHash<int, StoredVersion> versions; // by questions.id
    std::vector<AnswerEvent> events;    // in no particular order
    QString problem;                    // what could not be read; empty when all was
};

// Reads every answer once, for both the events and the counts; an invalid or closed database reads as none, a store
// without practice_answers (the first format, read-only) gives its exams.
AnswerEvents readAnswerEvents(const QSqlDatabase& db);

// The statement over exams' answers, for its plan.
QString answerEventsExamSql();
