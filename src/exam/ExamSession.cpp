/*
 * Runs one round as a set of steps over shared state: start resets the record, mark and confirm
 * act on the current slot, and next or tick may end the round. Before start, the slots,
 * ErotiseisCount and CurrentErotisi must be filled in. RemainingErotiseis, not a scan of the
 * slots, tells when all is confirmed.
 */
#include "exam/ExamSession.h"

#include "exam/Scoring.h"
#include "questionbank/AppError.h"

bool ExamSession::offersAnswer(const TErotisi& slot, int k)
{
    if (k < 1 || k > 4)
        return false;
    return k <= 2 || !slot.Apantisi[static_cast<size_t>(k)].isEmpty();
}

QDateTime ExamSession::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

void ExamSession::start()
{
    TestRunning = true;
    RemainingErotiseis = ErotiseisCount;
    // The clock starts at one second, not zero; that second goes to the first
    // question, so the questions' seconds add up to the clock.
    ClockSeconds = 1;
    m_times.fill({});
    m_endedBy = ExamEnd::NotEnded;
    m_startedAt = now();
    m_endedAt = {};
    // Must follow the fill above, which would wipe the count of this first showing.
    present();
    if (SlotTime* time = currentTime())
        time->seconds = 1;
}

SlotTime* ExamSession::currentTime()
{
    // CurrentErotisi is 0 until a paper is loaded; null then lets the callers skip their counting.
    if (CurrentErotisi < 1 || CurrentErotisi > TErotiseis::kCapacity)
        return nullptr;
    return &m_times[static_cast<size_t>(CurrentErotisi - 1)];
}

void ExamSession::present()
{
    if (SlotTime* time = currentTime())
        ++time->shown;
}

bool ExamSession::mark(int k)
{
    if (!offersAnswer(current(), k))
        return false;
    Erotiseis[CurrentErotisi].Epilogi = k;
    return true;
}

ExamStep ExamSession::confirm()
{
    Erotiseis[CurrentErotisi].Confirmed = true;
    --RemainingErotiseis;
    // The slot stays current at its verdict, so ticks still go to it, and even after the last
    // confirmation the round ends only in next().
    if (m_rules.judgeAtOnce)
        return ExamStep::ShowVerdict;
    return next();
}

ExamStep ExamSession::next()
{
    for (;;) {
        // Tested before each move, so the search goes on only while a confirmation is due. In a
        // paper of 3 with slot 1 confirmed earlier and slot 3 just now, the walk wraps to 1, skips
        // it and stops at 2.
        if (RemainingErotiseis <= 0) {
            end(ExamEnd::LastConfirmation);
            return ExamStep::ShowResults;
        }
        ++CurrentErotisi;
        if (CurrentErotisi > ErotiseisCount)
            CurrentErotisi = 1;
        if (!Erotiseis[CurrentErotisi].Confirmed)
            break;
    }
    present();
    return ExamStep::ShowQuestion;
}

ExamStep ExamSession::tick()
{
    ++ClockSeconds;
    SlotTime* time = currentTime();
    if (TestRunning && time)
        ++time->seconds;
    // The clock starts at 1, so a limit of 10 is reached at the ninth tick, whose second is
    // already credited to the slot.
    if (m_rules.clockLimit > 0 && ClockSeconds >= m_rules.clockLimit) {
        end(ExamEnd::Clock);
        return ExamStep::ShowResults;
    }
    return ExamStep::ShowQuestion;
}

void ExamSession::end(ExamEnd how)
{
    if (!TestRunning)
        return;
    TestRunning = false;
    m_endedBy = how;
    m_endedAt = now();
}

int ExamSession::correctCount() const
{
    int c = 0;
    for (int k = 1; k <= ErotiseisCount; ++k) {
        if (answeredCorrectly(Erotiseis[k]))
            ++c;
    }
    return c;
}

ExamResult ExamSession::result() const
{
    ExamResult r;
    r.count = ErotiseisCount;
    r.sheet.reserve(ErotiseisCount + 1);
    r.sheet << resultSheetTitles();
    for (int k = 1; k <= ErotiseisCount; ++k) {
        const TErotisi& slot = Erotiseis[k];
        if (answeredCorrectly(slot))
            ++r.correct;
        r.sheet << resultRow(k, slot);
    }
    r.percentage = percentage(r.correct, r.count);
    r.verdictLine = verdictLine(r.correct, r.count, ClockSeconds);
    return r;
}

const SlotTime& ExamSession::slotTime(int k) const
{
    // Bounded by the paper's length, not the table's capacity: in an 80-question paper slot 81 is
    // refused though its entry exists.
    if (k < 1 || k > ErotiseisCount)
        throw AppError(QStringLiteral("Η θέση ερώτησης %1 δεν υπάρχει (οι θέσεις είναι 1 έως %2)")
                           .arg(k)
                           .arg(ErotiseisCount));
    return m_times[static_cast<size_t>(k - 1)];
}
