#pragma once

#include "exam/PaperComposition.h"
#include "questionbank/Question.h"

#include <QList>
#include <QSet>
#include <QString>

#include <random>
#include <vector>

// A paper drawn from plain inputs rather than the bank's question query:
// each block of an exam type's composition from its own candidates, without
// replacement, for whoever holds the questions themselves (the printed
// practice papers, the calibration's simulated exams).

// Each block's candidates: the ids of the bank's questions in the block's
// chapter range that typeSet holds, in id order and each once, so that the
// bank's row order plays no part.
std::vector<std::vector<int>> blockCandidates(const ExamTypeInfo& type,
                                              const std::vector<Question>& bank,
                                              const QSet<int>& typeSet);

// The paper's ids, position 1 first, each drawn uniformly from its block's
// candidates not drawn before. Only the generator's 32-bit words are used, so
// a generator seeded alike gives the same paper on any machine. When a block
// has fewer candidates than positions nothing is drawn: throws AppError "Η
// τράπεζα ερωτήσεων δεν έχει αρκετές ερωτήσεις για <paperName> (...)" naming
// each such block.
QList<int> drawByBlocks(const ExamTypeInfo& type, std::vector<std::vector<int>> candidates,
                        std::mt19937& generator, const QString& paperName);
