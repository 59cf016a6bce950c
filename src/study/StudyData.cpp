#include "study/StudyData.h"

#include "exam/Erotiseis.h"
#include "progress/ProgressStore.h"
#include "progress/StudyRecords.h"
#include "study/ProgressRecording.h"

QHash<int, QuestionStudy> studyOfBank(const BankContents& bank, ProgressStore& store)
{
    QHash<int, QuestionStudy> study;
    const QSqlDatabase db = store.database();
    const QHash<QString, QuestionHistory> histories = readQuestionHistories(db);
    const QSet<int> bookmarks = readBookmarks(db);
    const std::vector<Question>& questions = bank.questions();
    for (size_t i = 0; i < questions.size(); ++i) {
        const Question& q = questions[i];
        const auto it = histories.constFind(questionVersionKey(q.id, bank.versionHash(i)));
        const bool marked = bookmarks.contains(q.id);
        if (it == histories.cend() && !marked)
            continue;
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

PracticeRecord practiceRecord(const TErotisi& slot, int seconds, const QDateTime& answered)
{
    PracticeRecord p;
    p.answered = answered;
    RecordedQuestion& q = p.asked;
    q = recordedQuestion(slot);
    q.position = 1;
    q.confirmed = true;
    q.secondsShown = seconds;
    q.timesShown = 1;
    return p;
}
