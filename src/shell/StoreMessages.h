#pragma once

class ProgressStore;

// Shows the store's messages, without waiting for an answer, in front of the
// window the user is looking at.
void showProgressNotices(ProgressStore& store);

// At the end of the run, while the windows still exist: the last wait for a
// busy store, and what it still has not taken kept beside it. A message then
// (nothing could be kept) is waited for when mayAsk, as the program ends.
void endProgressRecording(ProgressStore& store, bool mayAsk);
