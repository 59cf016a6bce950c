/*
 * Scores an exam and words its outcome: a slot is judged right or wrong, counts become a rounded
 * percentage, and the verdict is taken from that rounded figure. resultRow and resultSheetTitles
 * list their cells in the order of ResultColumn, by which the sheet is indexed, so the three must
 * change together.
 */
#include "exam/Scoring.h"

#include "exam/Erotiseis.h"
#include "questionbank/ExamFacts.h"
#include "questionbank/Kefalaia.h"

bool answeredCorrectly(const TErotisi& slot)
{
    return rightInExam(slot.Epilogi, slot.Sosto);
}

int percentage(int correct, int count)
{
    if (count <= 0)
        return 0;
    // Integer arithmetic keeps ties exact: 1 of 8 gives 12 remainder 4, a tie on an even quotient,
    // so 12; 3 of 8 gives 37 remainder 4, a tie on an odd one, so 38.
    const int scaled = 100 * correct;
    const int quotient = scaled / count;
    const int twiceRemainder = 2 * (scaled % count);
    if (twiceRemainder > count || (twiceRemainder == count && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

QString verdictWord(int percentage)
{
    return percentage >= kPassPercentage ? QStringLiteral("Προάγεται")
                                         : QStringLiteral("Απορίπτεται");
}

QString examTime(int seconds)
{
    // Hours do not wrap at 24; 3725 seconds give 01:02:05.
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

QString verdictLine(int correct, int count, int seconds)
{
    const int p = percentage(correct, count);
    return verdictWord(p) + QStringLiteral(" με ποσοστό ") + QString::number(p) +
           QStringLiteral("%, με ") + QString::number(correct) + QStringLiteral(" στις ") +
           QString::number(count) + QStringLiteral(" Ερωτήσεις.\r\nΧρόνος εξέτασης ") +
           examTime(seconds);
}

QStringList resultRow(int k, const TErotisi& slot)
{
    return {QString::number(k),
            kefalaioTitle(slot.Kefalaio),
            QString::number(slot.ErotisiAA),
            QString::number(slot.Epilogi),
            QString::number(slot.Sosto),
            answeredCorrectly(slot) ? QStringLiteral("Σωστό") : QStringLiteral("Λάθος")};
}

QStringList resultSheetTitles()
{
    return {QString(),
            QStringLiteral("Κεφάλαιο"),
            QStringLiteral("Ερώτηση"),
            QStringLiteral("Απάντηση"),
            QStringLiteral("Σωστό"),
            QStringLiteral("Αποτέλεσμα")};
}
