#pragma once

#include "questionbank/Question.h"

#include <QString>

// The version of a question: a SHA-256 (64 lower-case hex digits) of its text,
// its four answers and its key. A new edition of the bank that changes any of
// them makes a new version, which the store counts apart from the old one.
//
// Hashed bytes: the UTF-8 of text, answer 1, answer 2, answer 3, answer 4 and
// the key in decimal, each followed by the byte 0x1F (the unit separator).
QString questionVersionHash(const Question& question);
