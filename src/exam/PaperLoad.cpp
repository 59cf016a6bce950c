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
        slot.Erotisi = dm.sqlErotiseis.fieldAsString(question->erotisi);
        slot.Eikona = dm.sqlErotiseis.fieldAsString(question->eikona);
        slot.Kefalaio = dm.sqlErotiseis.fieldAsInteger(question->kefalaio);
        slot.ExamType = session.ExamType;

        // Reset before reading, so an answer the bank lacks never keeps an earlier text.
        slot.Sosto = 0;
        for (int k = 1; k <= 4; ++k)
            slot.Apantisi[static_cast<size_t>(k)].clear();
        slot.Epilogi = 0;
        slot.Confirmed = false;

        for (int k = 1; k <= 4; ++k) {
            if (!dm.findApantisi(slot.ErotisiAA, k))
                continue;
            if (!answer)
                answer.emplace(dm.sqlApantiseis);
            slot.Apantisi[static_cast<size_t>(k)] =
                dm.sqlApantiseis.fieldAsString(answer->apantisi);
            if (dm.sqlApantiseis.fieldAsInteger(answer->sosto) == -1)
                slot.Sosto = k;
        }
    }
    session.CurrentErotisi = 1;
}
