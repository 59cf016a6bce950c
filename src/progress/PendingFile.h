#pragma once

#include "progress/ExamRecord.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The file beside the store that keeps what a busy store had not taken when
// the program ended, until the next opening moves it in
// (docs/progress-format.md, "What waits when the program ends"): JSON with
// a format marker and a version, written whole or not at all.
namespace pendingfile {

inline constexpr char kFormat[] = "Aitherodromos progress pending";
inline constexpr int kVersion = 1;

QByteArray write(const std::vector<StoreRecord>& records);

struct Contents
{
    enum class State
    {
        Read,
        Foreign, // not a file of ours: no marker, or another one
        Damaged, // ours, but cut short or with a value the store would refuse
        Newer,   // a later release's: left for it
    };
    State state = State::Damaged;
    std::vector<StoreRecord> records;
    QString problem; // in Greek, for Foreign and Damaged
};

// Every record, or none: a file with one bad value is not read at all.
Contents read(const QByteArray& bytes);

} // namespace pendingfile
