#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>

struct AnswerEvents;

// Readings of the store for the study features. A table the store lacks
// (one of an earlier format that could only be opened for reading) reads as
// empty, and the others are read; an invalid database reads as empty.

// One version of a question: its repetition box and its answers, exams and
// practice together, by the rule of AnswerOutcome.h: questions left
// unanswered or not reached count nowhere.
struct QuestionHistory
{
    int box = 0;
    QDateTime lastAnswered; // UTC; invalid when never answered
    int right = 0;
    int wrong = 0;
    // Answers given in exams broken off with Escape: in neither right nor wrong.
    int brokenOff = 0;
};

// The key of a question's version in the readings: "bank id:hash".
QString questionVersionKey(int bankId, const QString& hash);

QHash<QString, QuestionHistory> readQuestionHistories(const QSqlDatabase& db);
// The same from the answers already read from db by readAnswerEvents(), so
// that a window needing both reads them once.
QHash<QString, QuestionHistory> readQuestionHistories(const QSqlDatabase& db,
                                                      const AnswerEvents& answers);

// Bank ids of the bookmarked questions.
QSet<int> readBookmarks(const QSqlDatabase& db);

// Practice answers, right and wrong, per chapter (of the question's version
// answered), chapters in ascending order; exams are not counted here.
struct PracticeChapterRow
{
    int chapter = 0;
    int right = 0;
    int wrong = 0;
};
QList<PracticeChapterRow> practiceByChapter(const QSqlDatabase& db);
