#pragma once

#include "questionbank/Question.h"

#include <QString>

#include <array>

// One question slot of the exam paper.
struct TErotisi
{
    QString Eikona;  // picture name, "0" when the question has none
    QString Erotisi; // question text
    int ErotisiAA = 0;
    int ExamType = 0; // exam type the slot was loaded for
    int Kefalaio = 0;
    std::array<QString, 5> Apantisi; // answers 1 to 4; element 0 is unused
    int Epilogi = 0;                 // marked answer, 0 = none
    int Sosto = 0;                   // correct answer, 0 = none marked in the bank
    bool Confirmed = false;
};

// The slot's question: id, chapter, text, picture, answers and key.
Question questionOf(const TErotisi& slot);

// A slot holding the question, unmarked and unconfirmed, of exam type 0.
TErotisi slotOf(const Question& question);

// The paper's slots, indexed 1 to 100. An index outside that range throws
// AppError instead of reaching memory that is not a slot.
class TErotiseis
{
public:
    static constexpr int kCapacity = 100;

    TErotisi& operator[](int k);
    const TErotisi& operator[](int k) const;

private:
    std::array<TErotisi, kCapacity> m_slots;
};
