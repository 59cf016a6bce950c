/*
 * Joins what the store knows of past answers and bookmarks to the questions of a bank, and builds
 * the record of one practice answer for the store.
 */
#include "windows/StudyData.h"

#include "exam/Erotiseis.h"
#include "progress/ProgressStore.h"
#include "questionbank/QuestionVersion.h"
#include "progress/StudyRecords.h"
#include "windows/ProgressRecording.h"

QHash<int, QuestionStudy> studyOfBank(const std::vector<BankQuestion>& bank, ProgressStore& store)
{
    QHash<int, QuestionStudy> study;
    const QSqlDatabase db = store.database();
    const QHash<QString, QuestionHistory> histories = readQuestionHistories(db);
    const QSet<int> bookmarks = readBookmarks(db);
    for (const BankQuestion& q : bank) {
        // History is found by number and a hash of text, answers and key, so a question whose
        // wording changes starts without history. Its bookmark goes by number alone and stays.
        const auto it = histories.constFind(
            questionVersionKey(q.erotisiAA, questionVersionHash(q.erotisi, q.apantiseis, q.sosto)));
        const bool marked = bookmarks.contains(q.erotisiAA);
        if (it == histories.cend() && !marked)
            continue;
        // Reached only with a history or a bookmark; other questions get no entry.
        QuestionStudy& s = study[q.erotisiAA];
        if (it != histories.cend()) {
            s.box = it->box;
            s.lastAnswered = it->lastAnswered;
            s.right = it->right;
            s.wrong = it->wrong;
            s.brokenOff = it->brokenOff;
        }
        s.bookmarked = marked;
    }
    return study;
}

PracticeRecord practiceRecord(const TErotisi& slot, int seconds, const QDateTime& answered)
{
    PracticeRecord p;
    p.answered = answered;
    RecordedQuestion& q = p.question;
    q = recordedQuestion(slot);
    // A practice answer is kept as a paper of one question, shown once and confirmed.
    q.position = 1;
    q.confirmed = true;
    q.secondsShown = seconds;
    q.timesShown = 1;
    return p;
}
