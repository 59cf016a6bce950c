#pragma once

#include "progress/ExamRecord.h"

class ExamSession;
struct ExamResult;
struct TErotisi;

// A slot's question, its answers, key and mark, as the store keeps them.
RecordedQuestion recordedQuestion(const TErotisi& slot);

// The record of a finished exam: the session's times and how it ended, the
// score as the verdict line gives it, every slot of the paper.
ExamRecord examRecord(const ExamSession& session, const ExamResult& result);
