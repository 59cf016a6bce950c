#pragma once

#include "questionbank/Question.h"

#include <QHash>

#include <vector>

class Tdm;

// Every question of the bank, for the study features, which need the whole
// bank while the question query holds one exam type's set after a draw. It
// reads through statements of its own on the bank's connection, at the first
// call; the data module's two queries are never touched. Each question is
// read the way the exam reads a slot: the first row of an id, the first row of
// each answer number, the key the highest-numbered answer marked correct.
class BankCatalogue
{
public:
    static constexpr char16_t kQuestionsSql[] =
        u"SELECT EROTISIAA, KEFALAIO, EROTISI, EIKONA FROM EROTISEISN";
    static constexpr char16_t kAnswersSql[] =
        u"SELECT EROTISIAA, APANTISIAA, APANTISI, SOSTO FROM apantiseisN";

    explicit BankCatalogue(Tdm& bank) : m_bank(bank) {}

    // Every question in the bank's row order, each id once. Throws AppError
    // when the bank cannot be read, and reads again at the next call.
    const std::vector<Question>& questions();

    // The question with this id, or nullptr.
    const Question* find(int id);

    // Forgets what was read; the next call reads the bank again.
    void clear();

private:
    void load();

    Tdm& m_bank;
    bool m_loaded = false;
    std::vector<Question> m_questions;
    QHash<int, int> m_indexById;
};
