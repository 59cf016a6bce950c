#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>

// Readings of the store for the study features. A store without the tables
// (one of an earlier format that could only be opened for reading) reads as
// empty; so does an invalid database.

// One version of a question: its repetition box and its answers, exams and
// practice together; unanswered exam questions count in neither.
struct QuestionHistory
{
    int box = 0;
    QDateTime lastAnswered; // UTC; invalid when never answered
    int right = 0;
    int wrong = 0;
};

// The key of a question's version in the readings: "bank id:hash".
QString questionVersionKey(int erotisiAA, const QString& hash);

QHash<QString, QuestionHistory> readQuestionHistories(const QSqlDatabase& db);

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
