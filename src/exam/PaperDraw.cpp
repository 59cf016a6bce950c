#include "exam/PaperDraw.h"

#include "exam/ExamSession.h"
#include "exam/PaperComposition.h"
#include "questionbank/AppError.h"
#include "questionbank/rtdm.h"

#include <QStringList>

#include <chrono>

namespace {

std::uint32_t steadyTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

TickCountSource tickCount = &steadyTickCount;

// Uniform integer in [a, b): the smaller bound plus a uniform offset below their distance.
int randomRange(std::mt19937& generator, int a, int b)
{
    const int span = a < b ? b - a : a - b;
    std::uniform_int_distribution<int> offset(0, span - 1);
    return (a < b ? a : b) + offset(generator);
}

// Rejection sampling cannot end when a block asks for more distinct ids than
// its range holds in the set, so such a bank is refused before drawing. The
// ids are counted with the very lookup the draw accepts them by, so a bank
// whose keys that lookup does not match (ids stored as text) is refused too.
void requireEnoughQuestions(Tdm& dm, const ExamTypeInfo& type)
{
    QStringList shortBlocks;
    for (int b = 0; b < type.blockCount; ++b) {
        const PaperBlock& block = type.blocks[b];
        int available = 0;
        for (int id = block.rangeFrom(); id < block.rangeTo(); ++id) {
            if (dm.findErotisi(id))
                ++available;
        }
        const int needed = blockSize(type, b);
        if (available < needed) {
            shortBlocks << QStringLiteral("κεφάλαιο «%1» (ερωτήσεις %2 έως %3): χρειάζονται %4, "
                                          "υπάρχουν %5")
                               .arg(kefalaioTitle(block.kefalaio))
                               .arg(block.rangeFrom())
                               .arg(block.rangeTo() - 1)
                               .arg(needed)
                               .arg(available);
        }
    }
    if (!shortBlocks.isEmpty()) {
        throw AppError(QStringLiteral("Η τράπεζα ερωτήσεων δεν έχει αρκετές διαφορετικές "
                                      "ερωτήσεις για εξέταση τύπου %1 (%2):\n%3")
                           .arg(type.code)
                           .arg(QString::fromLatin1(type.name), shortBlocks.join(u'\n')));
    }
}

const ExamTypeInfo& examTypeInfo(int examType)
{
    if (examType < 1 || examType > kExamTypeCount)
        throw AppError(QStringLiteral("Άγνωστος τύπος εξέτασης %1").arg(examType));
    return ExamTypes[examType];
}

} // namespace

void setTickCountSource(TickCountSource source)
{
    tickCount = source ? source : &steadyTickCount;
}

void drawPaper(Tdm& dm, ExamSession& session, int examType)
{
    std::mt19937 generator(tickCount());
    drawPaper(dm, session, examType, generator);
}

void drawPaper(Tdm& dm, ExamSession& session, int examType, std::mt19937& generator)
{
    const ExamTypeInfo& type = examTypeInfo(examType);
    session.ErotiseisCount = type.erotiseisCount;
    session.ExamType = type.code;
    dm.selectErotiseis(QString::fromUtf16(type.statement));
    drawFromQuestionQuery(dm, session, examType, generator);
}

void drawFromQuestionQuery(Tdm& dm, ExamSession& session, int examType, std::mt19937& generator)
{
    const ExamTypeInfo& type = examTypeInfo(examType);
    session.ErotiseisCount = type.erotiseisCount;
    session.ExamType = type.code;
    requireEnoughQuestions(dm, type);

    TErotiseis& paper = session.Erotiseis;
    const int count = session.ErotiseisCount;
    for (int i = 1; i <= count; ++i) {
        const PaperBlock& block = type.blocks[blockOfPosition(type, i)];
        session.RangeFrom = block.rangeFrom();
        session.RangeTo = block.rangeTo();
        for (;;) {
            const int x = randomRange(generator, session.RangeFrom, session.RangeTo);
            bool drawnBefore = false;
            for (int j = 1; j < i && !drawnBefore; ++j)
                drawnBefore = paper[j].ErotisiAA == x;
            if (drawnBefore || !dm.findErotisi(x))
                continue;
            paper[i].ErotisiAA = x;
            break;
        }
    }
}
