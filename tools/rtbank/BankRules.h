#pragma once

#include "questionbank/PicturePath.h"
#include "rtbank/BankRows.h"

#include <QList>
#include <QString>

// What the program relies on in a bank, as checks on its rows.
struct BankIssue
{
    enum Kind
    {
        Error,
        Warning
    };
    Kind kind = Error;
    int questionRow = -1;      // index into BankRows::questions, or -1
    int answerRow = -1;        // index into BankRows::answers, or -1
    int explanationRow = -1;   // index into BankRows::explanations, or -1
    int otherQuestionRow = -1; // the earlier row of a duplicated id
    QString message;
};

// Why a name isSafePictureName() refuses is refused.
QString unsafePictureNameMessage(const QString& name);

// The name with control characters made visible, for messages.
QString printableName(const QString& name);

// Ids, chapters, answers 1 and 2, correct marks, picture names, explanations
// of questions that exist.
QList<BankIssue> rowIssues(const BankRows& rows);

// Every picture named by a question exists under imagesDir (names matched
// without regard to letter case) and decodes.
QList<BankIssue> pictureIssues(const BankRows& rows, const QString& imagesDir);

// One block of a paper: the distinct ids of the type's set in the block's range.
struct BlockCoverage
{
    int examType = 0;
    int firstPosition = 0;
    int lastPosition = 0;
    int kefalaio = 0;
    int rangeFrom = 0;
    int rangeTo = 0;
    int needed = 0;
    int available = 0;
};

QList<BlockCoverage> blockCoverage(const BankRows& rows);
