#pragma once

#include "questionbank/Question.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class Tdm;

// Every question of a bank, each id once, read the way the exam reads a
// slot: the first row of an id, the first row of each answer number, the key
// the highest-numbered answer marked correct; with the index by id and each
// question's version hash (questionVersionHash()), computed once here so
// that the study features never hash the bank again.
class BankContents
{
public:
    BankContents() = default;
    explicit BankContents(std::vector<Question> questions);

    const std::vector<Question>& questions() const { return m_questions; }
    // The question with this id, or nullptr.
    const Question* find(int id) const;
    // The version hash of questions()[index].
    const QString& versionHash(size_t index) const { return m_hashes[index]; }
    // The version hash of the question with this id; empty when the bank lacks it.
    QString versionHashOf(int id) const;

private:
    std::vector<Question> m_questions;
    std::vector<QString> m_hashes;
    QHash<int, int> m_indexById;
};

// The catalogue of the bank, owned by the data module (Tdm::catalogue()):
// what the study features need of the whole bank, while the question query
// holds one exam type's set after a draw. Each part is read at its first
// need through statements of its own on the bank's connection, and kept until
// the bank is detached; the data module's two queries are never touched.
class BankCatalogue
{
public:
    static constexpr char16_t kQuestionsSql[] =
        u"SELECT EROTISIAA, KEFALAIO, EROTISI, EIKONA FROM EROTISEISN";
    static constexpr char16_t kAnswersSql[] =
        u"SELECT EROTISIAA, APANTISIAA, APANTISI, SOSTO FROM apantiseisN";

    explicit BankCatalogue(Tdm& bank) : m_bank(bank) {}

    // Every question with its index and hashes. Throws AppError when the bank
    // cannot be read, and reads again at the next call. The contents stay
    // valid for whoever holds them after the catalogue is cleared.
    std::shared_ptr<const BankContents> contents();
    // Every question in the bank's row order, each id once.
    const std::vector<Question>& questions() { return contents()->questions(); }
    // The question with this id, or nullptr.
    const Question* find(int id) { return contents()->find(id); }

    // The explanation of a question (BankExplanations): empty when it has
    // none or the bank has no table of them. Throws AppError as contents().
    QString explanationOf(int id);

    // Every explanation by question id, as explanationOf() gives them.
    const QHash<int, QString>& explanations();

    // The ids of the questions whose flag column (an exam type's set) is 1.
    // Throws AppError as contents().
    const QSet<int>& flagged(const QString& column);

    // Forgets what was read; the next call reads the bank again.
    void clear();

    // How many times the bank was read for this catalogue: the questions with
    // their answers, the explanations and each flag column count one each.
    int bankReads() const { return m_bankReads; }

private:
    std::shared_ptr<const BankContents> load();

    Tdm& m_bank;
    std::shared_ptr<const BankContents> m_contents;
    bool m_explanationsRead = false;
    QHash<int, QString> m_explanations;
    QHash<QString, QSet<int>> m_flagged;
    int m_bankReads = 0;
};
