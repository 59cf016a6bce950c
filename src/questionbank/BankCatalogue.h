#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <vector>

class Tdm;

// One question of the bank with its answers and key, read the way the exam
// reads a slot: the first row of an id, the first row of each answer number,
// the key the highest-numbered answer marked -1 (0 when none is).
struct BankQuestion
{
    int erotisiAA = 0;
    int kefalaio = 0;
    QString erotisi;
    QString eikona;
    std::array<QString, 4> apantiseis; // answers 1 to 4; an absent one is empty
    int sosto = 0;
};

// Every question of the bank, for the study features, which need the whole
// bank while the question query holds one exam type's set after a draw. It
// reads through statements of its own on the bank's connection, at the first
// call; the data module's two queries are never touched.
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
    const std::vector<BankQuestion>& questions();

    // The question with this id, or nullptr.
    const BankQuestion* find(int erotisiAA);

    // Forgets what was read; the next call reads the bank again.
    void clear();

private:
    void load();

    Tdm& m_bank;
    bool m_loaded = false;
    std::vector<BankQuestion> m_questions;
    QHash<int, int> m_indexById;
};
