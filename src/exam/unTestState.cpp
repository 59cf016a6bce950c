/*
 * Holds the exam's state as globals, with question slots numbered from 1 over a zero-based array.
 * Both index operators throw AppError for a number outside 1 to kCapacity before the array is
 * touched.
 */
#include "exam/unTestState.h"

#include "questionbank/AppError.h"

TErotiseis Erotiseis;
int CurrentErotisi = 0;
int RemainingErotiseis = 0;
bool TestRunning = false;
int ErotiseisCount = 0;
int RangeFrom = 0;
int RangeTo = 0;
int ExamType = 0;

namespace {

[[noreturn]] void slotOutOfRange(int k)
{
    throw AppError(QStringLiteral("Η θέση ερώτησης %1 δεν υπάρχει (οι θέσεις είναι 1 έως %2)")
                       .arg(k)
                       .arg(TErotiseis::kCapacity));
}

} // namespace

TErotisi& TErotiseis::operator[](int k)
{
    if (k < 1 || k > kCapacity)
        slotOutOfRange(k);
    return m_slots[static_cast<size_t>(k - 1)];
}

const TErotisi& TErotiseis::operator[](int k) const
{
    if (k < 1 || k > kCapacity)
        slotOutOfRange(k);
    return m_slots[static_cast<size_t>(k - 1)];
}

void resetExamStateForTesting()
{
    // A global added above needs its line here too, or its value carries over to the next test.
    Erotiseis = TErotiseis();
    CurrentErotisi = 0;
    RemainingErotiseis = 0;
    TestRunning = false;
    ErotiseisCount = 0;
    RangeFrom = 0;
    RangeTo = 0;
    ExamType = 0;
}
