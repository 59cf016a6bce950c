#include "exam/PaperDraw.h"

#include "exam/PaperComposition.h"
#include "exam/unTestState.h"
#include "questionbank/AppError.h"
#include "questionbank/rtdm.h"

#include <QSet>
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

// Distinct question ids of the query's current rows; the query holds one
// exam type's set, so these are exactly the ids a locate will accept.
QSet<qint64> idsOfQuery(TSQLQuery& query)
{
    QSet<qint64> ids;
    const QString field = QStringLiteral("EROTISIAA");
    for (int row = 0; row < query.recordCount(); ++row) {
        query.setCurrentRow(row);
        if (!query.fieldIsNull(field))
            ids.insert(query.fieldAsLargeInt(field));
    }
    return ids;
}

// Rejection sampling cannot end when a block asks for more distinct ids than
// its range holds in the set, so such a bank is refused before drawing.
void requireEnoughQuestions(TSQLQuery& query, const ExamTypeInfo& type)
{
    const QSet<qint64> ids = idsOfQuery(query);
    QStringList shortBlocks;
    for (int b = 0; b < type.blockCount; ++b) {
        const PaperBlock& block = type.blocks[b];
        int available = 0;
        for (qint64 id : ids) {
            if (block.holds(id))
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

} // namespace

void setTickCountSource(TickCountSource source)
{
    tickCount = source ? source : &steadyTickCount;
}

void drawPaper(Tdm& dm, int examType)
{
    std::mt19937 generator(tickCount());
    drawPaper(dm, examType, generator);
}

void drawPaper(Tdm& dm, int examType, std::mt19937& generator)
{
    if (examType < 1 || examType > kExamTypeCount)
        throw AppError(QStringLiteral("Άγνωστος τύπος εξέτασης %1").arg(examType));
    const ExamTypeInfo& type = ExamTypes[examType];

    ErotiseisCount = type.erotiseisCount;
    ExamType = type.code;
    dm.selectErotiseis(QString::fromUtf16(type.statement));
    requireEnoughQuestions(dm.sqlErotiseis, type);

    const int count = ErotiseisCount;
    for (int i = 1; i <= count; ++i) {
        const PaperBlock& block = type.blocks[blockOfPosition(type, i)];
        RangeFrom = block.rangeFrom();
        RangeTo = block.rangeTo();
        for (;;) {
            const int x = randomRange(generator, RangeFrom, RangeTo);
            bool drawnBefore = false;
            for (int j = 1; j < i && !drawnBefore; ++j)
                drawnBefore = Erotiseis[j].ErotisiAA == x;
            if (drawnBefore || !dm.findErotisi(x))
                continue;
            Erotiseis[i].ErotisiAA = x;
            break;
        }
    }
}
