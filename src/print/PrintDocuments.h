#pragma once

#include "exam/ResultFile.h"
#include "print/PrintPages.h"
#include "progress/MistakeRecords.h"
#include "questionbank/BankCatalogue.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>

#include <vector>

// The printed documents, made from plain inputs: the catalogue's questions,
// the store's readings, the result sheet. None reads the bank or the store.

// The explanations of the questions by bank id, as far as the caller has them.
using Explanations = QHash<int, QString>;

// A paper's number is its generator's seed: 1 to this.
inline constexpr quint32 kMaxPaperNumber = 999999;

// The bank ids of practice paper number of exam type examType (1 to 4),
// drawn as the exam draws: each block of the type's composition from the
// questions of its chapter's id range in typeSet, without replacement. The
// same number gives the same paper on any machine. Throws AppError with a
// Greek sentence when a block has too few questions, or for a number or type
// out of range.
QList<int> drawPracticePaper(const std::vector<Question>& bank, const QSet<int>& typeSet,
                             int examType, quint32 number);

// The paper of those ids: the questions numbered 1 to N, the answer grid, and
// on pages of their own the key with each question's bank id.
PrintDocument practicePaperDocument(const BankContents& bank, const QList<int>& ids,
                                    int examType, quint32 number, const QDate& date);

// My mistakes, as readMistakes() gives them: each with the answer marked
// the last time, the correct one and the explanation; a question the bank
// has changed or dropped since (by the catalogue's version hashes) is printed
// as stored, with a note. Throws AppError with no mistakes: no empty document.
PrintDocument mistakesDocument(const QList<StoredMistake>& mistakes, const BankContents& bank,
                               const Explanations& explanations, MistakeOrder order,
                               const QDate& date);

// The questions of a chapter (1 to 4) or the bookmarked ones, in id order.
std::vector<const Question*> chapterQuestions(const std::vector<Question>& bank,
                                                  int chapter);
std::vector<const Question*> bookmarkedQuestions(const std::vector<Question>& bank,
                                                     const QSet<int>& bookmarks);

// A booklet: with the correct answers and explanations, or without them and
// with the key at the end. Throws AppError for no questions.
PrintDocument bookletDocument(const std::vector<const Question*>& questions,
                              const QString& title, bool withAnswers,
                              const Explanations& explanations, const QDate& date);

// The last exam's result from the result sheet as the review reads it: the
// type (known by the paper's length and chapters), the date (when the sheet
// was written), the percentage and verdict by the exam's rule, and its wrong
// answers with the correct ones. Throws AppError for an empty sheet or a cell
// that is not a number.
PrintDocument resultDocument(const ResultSheet& sheet, const QDateTime& written,
                             const BankContents& bank, const QDate& date);

// The same from the result file the review window reads, dated by its last
// change. Throws AppError when there is none or it cannot be read.
PrintDocument lastResultDocument(const BankContents& bank, const QDate& date);

// The exam type a sheet's rows fit (1 to 4), or 0.
int examTypeOfSheet(const ResultSheet& sheet);

// "Κατηγορία 1" ..., for the documents' titles.
QString printExamTypeName(int examType);
