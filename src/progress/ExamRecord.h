#pragma once

#include "questionbank/Question.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <variant>
#include <vector>

// One question of a finished exam as the store keeps it: the question (whose
// text, answers and key identify its version, see questionVersionHash()) and
// what became of it.
struct RecordedQuestion
{
    int position = 0; // 1 to the paper's length
    Question question;
    int marked = 0; // marked answer 1 to 4, 0 when none
    bool confirmed = false;
    int secondsShown = 0; // clock ticks credited to this question
    int timesShown = 0;
};

// A finished exam, filled by the exam window when it ends and handed to
// ProgressStore::record(). No widget, no bank: a plain value.
struct ExamRecord
{
    // How the exam ended: the clock ran out, the last open question was
    // confirmed, or the candidate pressed Escape.
    enum class End
    {
        Clock,
        LastConfirmation,
        Escape,
    };

    QDateTime started; // UTC
    QDateTime ended;   // UTC
    int examType = 0;  // 1 to 4
    int correct = 0;
    int percentage = 0;
    bool passed = false;
    int clockSeconds = 0;
    End endedBy = End::Escape;
    std::vector<RecordedQuestion> questions;
    // Made with the record: the store refuses a second exam of the same id,
    // so one kept beside the store and moved in twice counts once.
    QUuid id = QUuid::createUuid();
};

// The store's name of each way an exam ends ("clock", "last_confirmation",
// "escape").
QString endName(ExamRecord::End end);

// One answer of a practice round, recorded when it is judged: the question and
// its mark as in an exam, secondsShown the time it was on screen until then.
struct PracticeRecord
{
    QDateTime answered; // UTC
    RecordedQuestion asked;
    QUuid id = QUuid::createUuid(); // as ExamRecord::id
};

// A bookmark set or cleared, kept until the store takes it.
struct BookmarkRecord
{
    int erotisiAA = 0;
    bool on = false;
    QDateTime when; // UTC
};

// Whatever the store records, as it waits for a busy store.
using StoreRecord = std::variant<ExamRecord, PracticeRecord, BookmarkRecord>;
