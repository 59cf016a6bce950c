#pragma once

class ExamSession;
class Tdm;

// Completes slots 1 to ErotiseisCount from the question bank after a draw: the
// question's texts and chapter, the four answers, the correct answer (the last
// one marked -1, else 0) and a fresh answer state; then makes slot 1 current.
// A slot whose question the question query does not hold is left as it was.
void FillErotiseis(Tdm& dm, ExamSession& session);
