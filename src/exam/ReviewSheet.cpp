/*
 * Supplies what the review of an exam needs: the result rows answered wrong, strict parsing of
 * numeric cells, and a question with its answer captions. A lookup first positions the queries of
 * the Tdm it is given and then reads fields from the row found, so the two steps must stay in that
 * order.
 */
#include "exam/ReviewSheet.h"

#include "questionbank/AppError.h"
#include "questionbank/rtdm.h"

#include <limits>

ResultSheet wrongAnswerRows(ResultSheet sheet)
{
    // From the bottom up, so the rows still to visit keep their indices.
    for (qsizetype i = sheet.size() - 1; i >= 1; --i) {
        const QStringList& row = sheet[i];
        // value() gives an empty string for a missing cell, so a row lacking both cells compares
        // equal and is dropped.
        if (row.value(kColApantisi) == row.value(kColSosto))
            sheet.removeAt(i);
    }
    return sheet;
}

int cellToInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const qsizetype digits = i;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // One past the int maximum is let through so that "-2147483648" still parses. Stopping at
        // anything larger keeps qint64 from overflowing on long digit runs and leaves i short of
        // the end, which the check below rejects.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (i == digits || i != text.size() || value > std::numeric_limits<int>::max() ||
        value < std::numeric_limits<int>::min())
        throw AppError(QStringLiteral("Το «%1» δεν είναι έγκυρος ακέραιος αριθμός").arg(text));
    return int(value);
}

QString answerCaption(int k, const std::optional<QString>& text)
{
    return text ? QStringLiteral("%1) %2").arg(k).arg(*text) : QString();
}

std::optional<ReviewQuestion> lookupReviewQuestion(Tdm& dm, qint64 id)
{
    if (!dm.findErotisi(id))
        return std::nullopt;
    ReviewQuestion review;
    Question& q = review.question;
    q.id = static_cast<int>(id);
    q.chapter = dm.sqlErotiseis.fieldAsInteger(QStringLiteral("KEFALAIO"));
    q.text = dm.sqlErotiseis.fieldAsString(QStringLiteral("EROTISI"));
    q.picture = dm.sqlErotiseis.fieldAsString(QStringLiteral("EIKONA"));
    for (int k = 1; k <= 4; ++k) {
        std::optional<QString> text;
        if (dm.findApantisi(id, k))
            text = dm.sqlApantiseis.fieldAsString(QStringLiteral("APANTISI"));
        if (text)
            q.answers[size_t(k - 1)] = *text;
        // A missing answer still adds an empty caption, so box k stays at index k - 1.
        review.captions << answerCaption(k, text);
    }
    return review;
}
