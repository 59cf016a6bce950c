/*
 * Draws a paper's question ids from lists in memory, in two steps that share no state. The bank is
 * first filtered into one sorted id list per block, then each position takes a random id out of
 * its block's list. The lists are passed by value, so the draw can use them up without touching
 * the caller's copy.
 */
#include "exam/BlockDraw.h"

#include "questionbank/AppError.h"

#include <QStringList>

#include <algorithm>

namespace {

// A uniform number below n from the generator's 32-bit words, by rejection:
// the standard fixes mt19937's output but not uniform_int_distribution's
// mapping, and a seed must give the same paper everywhere.
quint32 uniformBelow(std::mt19937& generator, quint32 n)
{
    const quint64 words = quint64(1) << 32;
    // The largest multiple of n within 2^32, so that every remainder is equally frequent below it.
    // With n = 100 it is 4294967200, and the top 96 words are drawn again. n must not be 0.
    const quint64 limit = words - words % n;
    for (;;) {
        const quint64 x = generator();
        if (x < limit)
            return quint32(x % n);
    }
}

} // namespace

std::vector<std::vector<int>> blockCandidates(const ExamTypeInfo& type,
                                              const std::vector<Question>& bank,
                                              const QSet<int>& typeSet)
{
    std::vector<std::vector<int>> candidates(size_t(type.blockCount));
    for (int b = 0; b < type.blockCount; ++b) {
        const PaperBlock& block = type.blocks[b];
        auto& ids = candidates[size_t(b)];
        for (const Question& q : bank) {
            if (block.holds(q.id) && typeSet.contains(q.id))
                ids.push_back(q.id);
        }
        std::sort(ids.begin(), ids.end());
        // unique drops only neighbouring repeats, so it needs the sort before it. A repeated id
        // left in could be drawn twice.
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    return candidates;
}

QList<int> drawByBlocks(const ExamTypeInfo& type, std::vector<std::vector<int>> candidates,
                        std::mt19937& generator, const QString& paperName)
{
    QStringList shortBlocks;
    for (int b = 0; b < type.blockCount; ++b) {
        const int needed = blockSize(type, b);
        const size_t available = size_t(b) < candidates.size() ? candidates[size_t(b)].size() : 0;
        if (available < size_t(needed))
            shortBlocks << QStringLiteral("κεφάλαιο «%1»: χρειάζονται %2, υπάρχουν %3")
                               .arg(kefalaioTitle(type.blocks[b].kefalaio))
                               .arg(needed)
                               .arg(available);
    }
    // Refusing before the first draw leaves the generator unadvanced and ensures that no list
    // below runs empty.
    if (!shortBlocks.isEmpty())
        throw AppError(QStringLiteral("Η τράπεζα ερωτήσεων δεν έχει αρκετές ερωτήσεις για %1 (%2).")
                           .arg(paperName, shortBlocks.join(QStringLiteral("· "))));

    QList<int> paper;
    paper.reserve(type.erotiseisCount);
    for (int i = 1; i <= type.erotiseisCount; ++i) {
        auto& ids = candidates[size_t(blockOfPosition(type, i))];
        const quint32 pick = uniformBelow(generator, quint32(ids.size()));
        paper << ids[pick];
        // The last id fills the gap: picking 0 from 3, 7, 9 leaves 9, 7. The new order decides
        // later picks, so another way of removing would change the paper a seed gives.
        ids[pick] = ids.back();
        ids.pop_back();
    }
    return paper;
}
