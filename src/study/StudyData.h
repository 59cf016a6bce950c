#pragma once

#include "progress/ExamRecord.h"
#include "study/PracticeChoice.h"

class ProgressStore;
class QSqlDatabase;
struct AnswerEvents;
struct TErotisi;

// What the store knows of each question of the bank, by bank id: the store's
// records of the question's present version (a changed question has none)
// and its bookmark, the versions told by the bank's hashes. Empty where the
// store cannot be read.
QHash<int, QuestionStudy> studyOfBank(const BankContents& bank, ProgressStore& store);
// The same from the store's answers already read by readAnswerEvents() from
// db, for a window that needs both.
QHash<int, QuestionStudy> studyOfBank(const BankContents& bank, const QSqlDatabase& db,
                                      const AnswerEvents& answers);

// The record of an answer given in practice.
PracticeRecord practiceRecord(const TErotisi& slot, int seconds, const QDateTime& answered);
