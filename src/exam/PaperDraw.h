#pragma once

#include <cstdint>
#include <random>

class ExamSession;
class Tdm;

// Draws a paper of examType (1 to 4) into the session: sets ErotiseisCount and ExamType, narrows
// the question query to the type's question set and writes the question ids of
// slots 1 to ErotiseisCount, block by block, by rejection sampling over each
// block's id range. The generator is reseeded from the millisecond tick counter
// at every call.
//
// A bank that cannot fill every block with distinct ids of the set is refused
// with an AppError before any slot is written.
void drawPaper(Tdm& dm, ExamSession& session, int examType);

// Same, with the caller's generator (tests use a fixed seed).
void drawPaper(Tdm& dm, ExamSession& session, int examType, std::mt19937& generator);

// The draw without narrowing the question query: the query is taken to hold
// the type's question set already.
void drawFromQuestionQuery(Tdm& dm, ExamSession& session, int examType, std::mt19937& generator);

// The system's millisecond tick counter, as the draw reads it. Tests replace it
// to see that every draw reseeds; nullptr restores the steady clock.
using TickCountSource = std::uint32_t (*)();
void setTickCountSource(TickCountSource source);
