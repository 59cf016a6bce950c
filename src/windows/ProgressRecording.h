#pragma once

#include "progress/ExamRecord.h"

class ExamSession;
class ProgressStore;
struct ExamResult;
struct TErotisi;

// A slot's question, its answers, key and mark, as the store keeps them.
RecordedQuestion recordedQuestion(const TErotisi& slot);

// The record of a finished exam: the session's times and how it ended, the
// score as the verdict line gives it, every slot of the paper.
ExamRecord examRecord(const ExamSession& session, const ExamResult& result);

// Shows the store's messages, without waiting for an answer, in front of the
// window the user is looking at.
void showProgressNotices(ProgressStore& store);

// At the end of the run, while the windows still exist: the last wait for a
// busy store, and what it still has not taken kept beside it. A message then
// (nothing could be kept) is waited for when mayAsk, as the program ends.
void endProgressRecording(ProgressStore& store, bool mayAsk);
