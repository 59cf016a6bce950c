/*
 * Guards the 1-based access to the paper's slots and copies a question's content between a slot
 * and a plain Question.
 */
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
    // Checked before the subtraction, because k = 0 would become -1 and then a huge unsigned
    // index.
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

Question questionOf(const TErotisi& slot)
{
    Question q;
    q.id = slot.ErotisiAA;
    q.chapter = slot.Kefalaio;
    q.text = slot.Erotisi;
    q.picture = slot.Eikona;
    // Question answers count from 0 and slot answers from 1, so answers[0] comes from Apantisi[1].
    for (size_t a = 0; a < q.answers.size(); ++a)
        q.answers[a] = slot.Apantisi[a + 1];
    q.key = slot.Sosto;
    return q;
}

TErotisi slotOf(const Question& question)
{
    // The fields not copied below keep their defaults, so a caller that needs the exam type sets
    // it afterwards.
    TErotisi slot;
    slot.ErotisiAA = question.id;
    slot.Kefalaio = question.chapter;
    slot.Erotisi = question.text;
    slot.Eikona = question.picture;
    for (size_t a = 0; a < question.answers.size(); ++a)
        slot.Apantisi[a + 1] = question.answers[a];
    slot.Sosto = question.key;
    return slot;
}
