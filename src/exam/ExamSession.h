#pragma once

#include "exam/Erotiseis.h"
#include "exam/ResultFile.h"
#include "questionbank/ExamFacts.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>

// What kind of round a session runs. The exam runs against a two-hour clock,
// moves on as soon as an answer is confirmed, and is judged as a whole at
// its end, which the result sheet keeps. A practice round is the same
// session with other rules: no clock, each answer judged when it is
// confirmed, and no result sheet.
struct SessionRules
{
    int clockLimit = 0;       // seconds at which the clock ends the round; 0: no limit
    bool judgeAtOnce = false; // confirming stops at the verdict; next() moves on
    bool keepsResultSheet = false;

    static SessionRules exam() { return {kExamClockLimit, false, true}; }
    static SessionRules practice() { return {0, true, false}; }
};

// What a step of the round leaves for the window to show.
enum class ExamStep
{
    ShowQuestion, // the slot CurrentErotisi, which may have changed
    ShowVerdict,  // the confirmed answer's verdict (rules that judge at once)
    ShowResults,  // the round has ended
};

// Per question of the paper, for the record of the candidate's progress.
struct SlotTime
{
    int seconds = 0; // clock ticks while the question was on screen
    int shown = 0;   // times it was presented
};

// The score of a finished paper: the result rows and the verdict.
struct ExamResult
{
    ResultSheet sheet; // the title row, then one result row per slot of the paper
    int correct = 0;
    int count = 0;
    int percentage = 0;
    QString verdictLine;
};

// The slot table and the state of one round, and the steps of the round:
// start on a drawn and loaded paper, mark, confirm, the walk to the next
// unconfirmed slot, the clock, the end and the score. Widget free; the exam
// window forwards its handlers here and shows the state.
class ExamSession
{
public:
    explicit ExamSession(SessionRules rules = SessionRules::exam()) : m_rules(rules) {}

    const SessionRules& rules() const { return m_rules; }

    // The paper's slots and the round's state. The draw writes ErotiseisCount,
    // ExamType, RangeFrom, RangeTo and the ids; the loading the rest of the
    // slots and CurrentErotisi; the steps below the rest.
    TErotiseis Erotiseis;
    int CurrentErotisi = 0;
    int RemainingErotiseis = 0;
    bool TestRunning = false;
    int ErotiseisCount = 0;
    int RangeFrom = 0;
    int RangeTo = 0;
    int ExamType = 0;
    // The exam clock in whole seconds: 1 at the start, one more per tick.
    int ClockSeconds = 0;

    const TErotisi& current() const { return Erotiseis[CurrentErotisi]; }

    // Whether the slot offers answer k: answers 1 and 2 always, 3 and 4 only
    // when the question has them.
    static bool offersAnswer(const TErotisi& slot, int k);

    // Starts the round on the loaded paper, slot CurrentErotisi on screen.
    void start();
    // Marks answer k of the current slot; an answer it does not offer is not
    // marked. Returns whether it was.
    bool mark(int k);
    // Confirms the current slot's mark, then moves on (or, with rules that
    // judge at once, stops at its verdict).
    ExamStep confirm();
    // The walk to the next unconfirmed slot, cyclically; ends the round when
    // none is left.
    ExamStep next();
    // One second of the clock, credited to the slot on screen; ends the round
    // at the clock's limit.
    ExamStep tick();
    // Ends a round that is still running; the first end counts.
    void end(ExamEnd how);

    // The score of slots 1 to ErotiseisCount.
    int correctCount() const;
    ExamResult result() const;

    // The record of the last round.
    ExamEnd endedBy() const { return m_endedBy; }
    QDateTime startedAt() const { return m_startedAt; }
    QDateTime endedAt() const { return m_endedAt; }
    // Slot k of the paper, 1 to ErotiseisCount.
    const SlotTime& slotTime(int k) const;

    // Where start and end times come from (UTC); tests set a fixed clock,
    // nullptr restores the system's.
    using Now = std::function<QDateTime()>;
    void setNow(Now now) { m_now = std::move(now); }

private:
    void present();
    SlotTime* currentTime();
    QDateTime now() const;

    SessionRules m_rules;
    ExamEnd m_endedBy = ExamEnd::NotEnded;
    QDateTime m_startedAt;
    QDateTime m_endedAt;
    std::array<SlotTime, TErotiseis::kCapacity> m_times{};
    Now m_now;
};
