#pragma once

#include "exam/ResultFile.h"
#include "questionbank/Question.h"

#include <QString>
#include <QStringList>

#include <optional>

class Tdm;

// The sheet without the rows whose marked answer text equals the correct
// answer text, compared as text; the title row and the order stay.
ResultSheet wrongAnswerRows(ResultSheet sheet);

// A cell's text as a 32-bit whole number: blanks in front, an optional sign,
// decimal digits. Anything else throws AppError naming the text.
int cellToInt(const QString& text);

// "k) text" for an answer the bank holds, empty for one it does not.
QString answerCaption(int k, const std::optional<QString>& text);

// What the review shows of one question: the bank's question (without its
// key, which the result sheet gives) and the captions of boxes 1 to 4.
struct ReviewQuestion
{
    Question question;
    QStringList captions;
};

// Looks the question up in the open question query and its four answers in the
// answer query; nothing when the question query does not hold the id.
std::optional<ReviewQuestion> lookupReviewQuestion(Tdm& dm, qint64 id);
