#pragma once

#include "exam/PaperComposition.h"
#include "progress/AnswerEvents.h"
#include "questionbank/BankCatalogue.h"
#include "study/Readiness.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>
#include <vector>

class Tdm;

// Fills the readiness inputs from the bank's catalogue and the store's answers.

// Per question version answered: its answers, marked current when the bank's
// question of that id reads the same today (the same version hash); every
// question of the bank never answered gets an input without answers.
std::vector<readiness::QuestionInput> readinessQuestions(const BankContents& bank,
                                                         const AnswerEvents& store);

// The ids of each exam type's question set (index 1 to 4), read from the bank
// through a statement of its own; the data module's queries are not touched.
// Throws AppError when the bank cannot be read.
std::array<std::vector<int>, kExamTypeCount + 1> readExamTypeSets(BankCatalogue& bank);

// The four types' inputs (in type order) from their sets, and the figures
// made from them placed by their code.
std::vector<readiness::ExamTypeInput>
examTypeInputs(const std::array<std::vector<int>, kExamTypeCount + 1>& sets);
std::array<readiness::TypeReadiness, kExamTypeCount + 1>
byType(std::vector<readiness::TypeReadiness> figures);

// Julian day of a UTC time, as the store's julianday() gives it.
double julianDay(const QDateTime& utc);

// Every exam type's figures from the inputs above.
std::array<readiness::TypeReadiness, kExamTypeCount + 1> readinessOfTypes(
    const BankContents& bank, const std::array<std::vector<int>, kExamTypeCount + 1>& sets,
    const AnswerEvents& store, const QDateTime& now, const readiness::Method& method = {});

// Each type's figure as it stood at the end of a local day with answers.
struct DayReadiness
{
    QDate date;
    std::array<readiness::TypeReadiness, kExamTypeCount + 1> types;
};

// The days with answers among the last days local days up to now's, oldest
// first, each type's figure made from the answers given by that day's end
// (now, for today; an answer timed after now counts as given now, as in
// readinessOfTypes). A type with fewer than readiness::kMinimumAnswers
// answers then gets only its count of answers.
std::vector<DayReadiness>
readinessHistory(const BankContents& bank,
                 const std::array<std::vector<int>, kExamTypeCount + 1>& sets,
                 const AnswerEvents& store, const QDateTime& now, const QTimeZone& zone,
                 int days = 90, const readiness::Method& method = {});
