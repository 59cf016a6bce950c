#include "exam/Erotiseis.h"

#include "questionbank/AppError.h"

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
