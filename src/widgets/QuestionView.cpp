/*
 * Builds and fills the panel that shows one question with its answers, picture, verdict and
 * explanation. showQuestion() clears what the previous question left, so it has to come before the
 * calls that judge or explain. showMark() then recolours the answer boxes, and showVerdict() and
 * showKey() build on it and fill the verdict line. m_choosing outlives a change of question and
 * decides whether a click on a box is passed on as answerClicked().
 */
#include "widgets/QuestionView.h"

#include "exam/ExamSession.h"
#include "questionbank/AppError.h"
#include "questionbank/ExamFacts.h"
#include "questionbank/PicturePath.h"
#include "widgets/AnswerColours.h"
#include "widgets/Controls.h"
#include "widgets/QuestionPicture.h"

#include <QGridLayout>
#include <QLabel>

QuestionView::QuestionView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QuestionView"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);

    ErotisiAA = new TStaticText(this);
    ErotisiAA->setObjectName(QStringLiteral("ErotisiAA"));
    ErotisiAA->setAccessibleName(QStringLiteral("Αριθμός ερώτησης"));
    Erotisi = new TStaticText(this);
    Erotisi->setObjectName(QStringLiteral("Erotisi"));
    Erotisi->setAccessibleName(QStringLiteral("Ερώτηση"));
    Erotisi->setMinimumHeight(80);
    Eikona = new TImage(this);
    Eikona->setObjectName(QStringLiteral("Eikona"));
    Eikona->setAccessibleName(QStringLiteral("Εικόνα ερώτησης"));
    Eikona->setFixedSize(280, 288);
    // A child of the picture control and of the same size, so the message stands exactly where the
    // picture would.
    NoPicture = new QLabel(Eikona);
    NoPicture->setObjectName(QStringLiteral("NoPicture"));
    NoPicture->setWordWrap(true);
    NoPicture->setAlignment(Qt::AlignCenter);
    NoPicture->setGeometry(0, 0, 280, 288);
    NoPicture->setFrameStyle(QFrame::Box);
    NoPicture->hide();

    grid->addWidget(ErotisiAA, 0, 0);
    grid->addWidget(Erotisi, 1, 0);
    // Spans rows 0 to 5, beside the number, the question and the four answers, so a tall picture
    // does not push the verdict's row between them.
    grid->addWidget(Eikona, 0, 1, 6, 1, Qt::AlignTop);
    for (int k = 1; k <= 4; ++k) {
        auto* box = new TStaticText(this);
        box->setObjectName(QStringLiteral("Answer%1").arg(k));
        box->setAccessibleName(QStringLiteral("Απάντηση %1").arg(k));
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setColor(kWhite);
        box->setMinimumHeight(56);
        // k is captured by value, so each box keeps its own number after the loop has moved on.
        connect(box, &TStaticText::clicked, this, [this, k] {
            if (m_choosing)
                emit answerClicked(k);
        });
        m_answers[k - 1] = box;
        // Answer 1 goes to row 2 and answer 4 to row 5, below the number and the question.
        grid->addWidget(box, 1 + k, 0);
    }
    Verdict = new TStaticText(this);
    Verdict->setObjectName(QStringLiteral("Verdict"));
    Verdict->setAccessibleName(QStringLiteral("Κρίση απάντησης"));
    grid->addWidget(Verdict, 6, 0, 1, 2);
    Epexigisi = new QLabel(this);
    Epexigisi->setObjectName(QStringLiteral("Epexigisi"));
    Epexigisi->setAccessibleName(QStringLiteral("Επεξήγηση"));
    Epexigisi->setWordWrap(true);
    Epexigisi->setTextFormat(Qt::PlainText);
    Epexigisi->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = Epexigisi->font();
    f.setPixelSize(16);
    Epexigisi->setFont(f);
    grid->addWidget(Epexigisi, 7, 0, 1, 2);
    // Row 8 holds nothing and takes the spare height, which keeps the rows above from being spread
    // apart.
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(0, 1);
}

TStaticText* QuestionView::answerBox(int k) const
{
    // k runs from 1 to 4 as in the question's data; it is not checked, and another value would
    // read outside the array.
    return m_answers[k - 1];
}

void QuestionView::setBoxColour(int k, const QColor& colour)
{
    answerBox(k)->setColor(colour);
}

void QuestionView::setChoosing(bool choosing)
{
    m_choosing = choosing;
    // A box disabled for want of an answer gets no hand cursor even while choosing is on.
    for (int k = 1; k <= 4; ++k)
        answerBox(k)->setClickable(choosing && answerBox(k)->isEnabled());
}

void QuestionView::showQuestion(const QString& caption, const TErotisi& slot)
{
    ErotisiAA->setText(caption);
    Erotisi->setText(slot.Erotisi);
    // An accessible name is what a screen reader speaks for the label, so it carries the question
    // itself; the general word stands in only when there is no text.
    Erotisi->setAccessibleName(slot.Erotisi.isEmpty() ? QStringLiteral("Ερώτηση") : slot.Erotisi);
    for (int k = 1; k <= 4; ++k) {
        TStaticText* box = answerBox(k);
        // A slot may offer fewer than four answers; the boxes left over are hidden, disabled and
        // emptied, so no text of the previous question stays in them.
        const bool offered = ExamSession::offersAnswer(slot, k);
        box->setEnabled(offered);
        box->setVisible(offered);
        const QString text =
            offered ? QStringLiteral("%1) ").arg(k) + slot.Apantisi[static_cast<size_t>(k)]
                    : QString();
        box->setText(text);
        box->setAccessibleName(text.isEmpty() ? QStringLiteral("Απάντηση %1").arg(k) : text);
        box->setColor(kWhite);
    }
    // Run again after the loop because it reads isEnabled(), which the loop has just changed for
    // this question.
    setChoosing(m_choosing);
    Verdict->clear();
    Verdict->hide();
    setExplanation({});
    NoPicture->hide();
    // Cleared before loading, so that a question without a picture, or with one that fails to
    // load, does not keep the previous one.
    Eikona->clearPicture();
    if (slot.Eikona.isEmpty() || slot.Eikona == QStringView(kNoPicture))
        return;
    try {
        Eikona->setPicture(QPixmap::fromImage(loadQuestionPicture(slot.Eikona)));
    } catch (const AppError&) {
        // The failure stays here and the question remains usable; the message names the picture as
        // the question gives it.
        NoPicture->setText(
            QStringLiteral("Η εικόνα «%1» της ερώτησης δεν βρέθηκε ή δεν διαβάζεται.")
                .arg(slot.Eikona));
        NoPicture->show();
    }
}

void QuestionView::showMark(int k)
{
    // With k = 0 no box matches, so all four turn white.
    for (int j = 1; j <= 4; ++j)
        setBoxColour(j, j == k ? kMarkedAnswerColour : kWhite);
}

void QuestionView::showVerdict(int marked, int correct)
{
    // The mark is painted before the key, so a marked answer that is also the correct one ends up
    // green. With 2 marked and 3 correct, box 2 is yellow and box 3 green.
    showMark(marked);
    if (correct >= 1 && correct <= 4)
        setBoxColour(correct, kCorrectAnswerColour);
    const bool right = rightInStudy(marked, correct);
    // A key outside 1 to 4 means that the question has no correct answer on record; the text then
    // says so instead of naming a number.
    Verdict->setText(right ? QStringLiteral("Σωστό")
                     : correct >= 1 && correct <= 4
                         ? QStringLiteral("Λάθος· σωστή είναι η απάντηση %1").arg(correct)
                         : QStringLiteral("Λάθος· η τράπεζα δεν ορίζει σωστή απάντηση"));
    // The name was set to a general word in the constructor, which would hide the verdict from a
    // screen reader.
    Verdict->setAccessibleName(Verdict->text());
    Verdict->setColor(right ? kCorrectAnswerColour : QColor(255, 200, 200));
    Verdict->show();
}

void QuestionView::showKey(int correct)
{
    // Clears the colours of an earlier mark or verdict, so that the key is the only coloured box.
    showMark(0);
    if (correct >= 1 && correct <= 4) {
        setBoxColour(correct, kCorrectAnswerColour);
        Verdict->setText(QStringLiteral("Σωστή απάντηση: %1").arg(correct));
    } else {
        Verdict->setText(QStringLiteral("Η τράπεζα δεν ορίζει σωστή απάντηση"));
    }
    Verdict->setAccessibleName(Verdict->text());
    Verdict->setColor(kPageColour);
    Verdict->show();
}

void QuestionView::setExplanation(const QString& text)
{
    // The heading word is added only to a real text, so an empty explanation leaves the label
    // empty as well as hidden.
    Epexigisi->setText(text.isEmpty() ? QString() : QStringLiteral("Επεξήγηση: ") + text);
    Epexigisi->setVisible(!text.isEmpty());
}
