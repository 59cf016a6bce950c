/*
 * Turns the ids a draw left in the slots into full questions. Each successful lookup leaves its
 * query at the found row, so the fields are read right after it. The session can start once this
 * is done, since it also sets the current slot.
 */
#include "exam/PaperLoad.h"

#include "exam/ExamSession.h"
#include "questionbank/rtdm.h"

#include <optional>

namespace {

// The columns read for every slot, found at the first row read: a paper reads
// them a hundred times and more.
struct QuestionColumns
{
    explicit QuestionColumns(const TSQLQuery& q)
        : erotisi(q.fieldIndex(QStringLiteral("EROTISI"))),
          eikona(q.fieldIndex(QStringLiteral("EIKONA"))),
          kefalaio(q.fieldIndex(QStringLiteral("KEFALAIO")))
    {
    }
    int erotisi, eikona, kefalaio;
};

// Kept apart from the question's columns because it is filled at the first answer found, which may
// come later than the first question.
struct AnswerColumns
{
    explicit AnswerColumns(const TSQLQuery& q)
        : apantisi(q.fieldIndex(QStringLiteral("APANTISI"))),
          sosto(q.fieldIndex(QStringLiteral("SOSTO")))
    {
    }
    int apantisi, sosto;
};

} // namespace

void FillErotiseis(Tdm& dm, ExamSession& session)
{
    std::optional<QuestionColumns> question;
    std::optional<AnswerColumns> answer;
    const int n = session.ErotiseisCount;
    for (int i = 1; i <= n; ++i) {
        TErotisi& slot = session.Erotiseis[i];
        if (!dm.findErotisi(slot.ErotisiAA))
            continue;
        if (!question)
            question.emplace(dm.sqlErotiseis);
        // A new slot, so an answer the bank lacks never keeps an earlier text.
        Question q;
        q.id = slot.ErotisiAA;
        q.text = dm.sqlErotiseis.fieldAsString(question->erotisi);
        q.picture = dm.sqlErotiseis.fieldAsString(question->eikona);
        q.chapter = dm.sqlErotiseis.fieldAsInteger(question->kefalaio);
        for (int k = 1; k <= 4; ++k) {
            // The answer's text then stays empty, which for answers 3 and 4 makes
            // ExamSession::offersAnswer refuse them.
            if (!dm.findApantisi(q.id, k))
                continue;
            if (!answer)
                answer.emplace(dm.sqlApantiseis);
            q.answers[static_cast<size_t>(k - 1)] =
                dm.sqlApantiseis.fieldAsString(answer->apantisi);
            // The loop does not stop at a match: with answers 2 and 4 both marked, the key ends as
            // 4.
            if (dm.sqlApantiseis.fieldAsInteger(answer->sosto) == kCorrectAnswerMark)
                q.key = k;
        }
        // Replaces the whole slot, earlier mark and confirmation included. slotOf leaves the exam
        // type 0, so it is set after this.
        slot = slotOf(q);
        slot.ExamType = session.ExamType;
    }
    session.CurrentErotisi = 1;
}
