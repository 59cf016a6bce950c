/*
 * Joins the bank's questions with the store's histories and bookmarks into one entry per question,
 * and builds the record of a single practice answer. The two public lookups differ in where the
 * histories come from, the database alone or answers already read, and share the same join.
 */
#include "study/StudyData.h"

#include "exam/Erotiseis.h"
#include "progress/AnswerEvents.h"
#include "progress/ProgressStore.h"
#include "progress/StudyRecords.h"
#include "study/ProgressRecording.h"

namespace {

QHash<int, QuestionStudy> studyOf(const BankContents& bank, const QSqlDatabase& db,
                                  const QHash<QString, QuestionHistory>& histories)
{
    QHash<int, QuestionStudy> study;
    const QSet<int> bookmarks = readBookmarks(db);
    const std::vector<Question>& questions = bank.questions();
    for (size_t i = 0; i < questions.size(); ++i) {
        const Question& q = questions[i];
        // The key combines the id with the hash at the same position i, so a reworded question
        // finds no history, while its bookmark, kept by id, still applies.
        const auto it = histories.constFind(questionVersionKey(q.id, bank.versionHash(i)));
        const bool marked = bookmarks.contains(q.id);
        // A question with neither history nor bookmark gets no entry, so a caller has to expect
        // ids that are absent.
        if (it == histories.cend() && !marked)
            continue;
        // A question that is only bookmarked keeps the defaults in its other fields.
        QuestionStudy& s = study[q.id];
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

} // namespace

QHash<int, QuestionStudy> studyOfBank(const BankContents& bank, ProgressStore& store)
{
    const QSqlDatabase db = store.database();
    return studyOf(bank, db, readQuestionHistories(db));
}

QHash<int, QuestionStudy> studyOfBank(const BankContents& bank, const QSqlDatabase& db,
                                      const AnswerEvents& answers)
{
    return studyOf(bank, db, readQuestionHistories(db, answers));
}

PracticeRecord practiceRecord(const TErotisi& slot, int seconds, const QDateTime& answered)
{
    PracticeRecord p;
    p.answered = answered;
    RecordedQuestion& q = p.asked;
    // This replaces the whole record, so the fields below must be set after it.
    q = recordedQuestion(slot);
    q.position = 1;
    q.confirmed = true;
    q.secondsShown = seconds;
    q.timesShown = 1;
    return p;
}
