#pragma once

#include "rtbank/BankRows.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// How well the questions of a bank are written: where a candidate could score
// without knowing the answer. Everything here is a warning; a bank with
// findings still builds and works.

// Highest share of a chapter's word-answer questions whose correct answer may
// be strictly the longest. Four answers of like length leave it the longest
// about one time in four; a writer who adds the qualifying clause to the key
// only drifts well past that.
inline constexpr double kLongestShareLimit = 0.30;

// Highest share of yes/no questions that may be keyed the same way ("Ναι" or
// "Όχι"), counted from kYesNoMinimum such questions up: three to one is the
// most a candidate who always answers the same way should be able to lean on.
inline constexpr double kYesNoShareLimit = 0.75;
inline constexpr int kYesNoMinimum = 4;

// The bank, and each chapter with at least kNoneOrAllMinimum questions that
// offer an "all / none of the above" answer, warns when fewer than
// kNoneOrAllLowShare or more than kNoneOrAllHighShare of those questions are
// keyed with it: neither "always pick it" nor "never pick it" should win.
inline constexpr int kNoneOrAllMinimum = 4;
inline constexpr double kNoneOrAllLowShare = 0.25;
inline constexpr double kNoneOrAllHighShare = 0.60;

// Highest share of a chapter's word-answer questions whose key is at least
// kMuchLongerRatio times as long as the next longest answer: a key that long
// is picked on sight.
inline constexpr double kMuchLongerRatio = 1.5;
inline constexpr double kMuchLongerShareLimit = 0.03;

struct ReportFigures
{
    int chapter = 0;   // 0: the whole bank
    int questions = 0; // questions with one correct answer among two or more
    std::array<int, 4> positions{};
    int wordQuestions = 0;  // ... whose correct answer is words, not a number
    int longest = 0;        // ... of those, correct answer strictly the longest
    int muchLonger = 0;     // ... and at least 1.5 times the next longest
    int yesNo = 0;          // keyed "Ναι …" or "Όχι …", with the other among the answers
    int yesNoKeyedNo = 0;   // ... keyed "Όχι …"
    int noneOrAll = 0;      // questions offering an "all / none of the above" answer
    int noneOrAllRight = 0; // ... keyed with it
    int oddForm = 0;        // one answer in another form than the other three
    int duplicates = 0;
    int sameNumbers = 0;
    int givesAway = 0;
    int keyEcho = 0; // a word of the text repeated in the correct answer only
    int unitRange = 0;
    int numberFormat = 0;
    int withoutExplanation = 0; // questions with no explanation, or an empty one
};

struct ReportFinding
{
    enum Kind
    {
        LongestShare,
        NoneOrAll,
        OddForm,
        Duplicate,
        SameNumbers,
        GivesAway,
        UnitRange,
        NumberFormat,
        YesNo,
        KeyEcho,
        KeyLength
    };
    Kind kind = LongestShare;
    int chapter = 0;
    QList<int> questions; // ids
    QString message;
};

// Explanations are not a matter of wording: questions without one are
// counted and listed, never warned about, so that a bank without any stays
// clean.
struct BankReport
{
    QList<ReportFigures> figures; // the whole bank first, then chapters 1 to 4
    QList<ReportFinding> findings;
    QList<int> withoutExplanation; // ids, in the bank's order
    bool anyExplanation = false;
};

BankReport bankReport(const BankRows& rows);

// Lower case, no accents, blanks collapsed: the form two texts are compared in.
QString normalisedText(const QString& text);

// One of the listed "all / none of the above" answers ("Όλα τα παραπάνω",
// "Και τα δύο", "Κανένα από αυτά", ...), as docs/bank-format.md lists them.
bool isAllOrNoneAnswer(const QString& answer);

QString reportText(const BankReport& report);
QByteArray reportJson(const BankReport& report);

// The machine name of a finding kind, as the JSON form writes it.
const char* findingKindName(ReportFinding::Kind kind);
