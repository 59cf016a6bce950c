#pragma once

#include "exam/Erotiseis.h"

#include <QColor>
#include <QWidget>

class QLabel;
class TImage;
class TStaticText;

// One question as the exam window shows it (number, text, picture, up to
// four answers), for the study windows, with what they add: the answer judged
// in the review window's colours and a word that says it, and the question's
// explanation. A picture file that cannot be read does not stop anything:
// the picture's place says so.
class QuestionView : public QWidget
{
    Q_OBJECT

public:
    static inline const QColor kPageColour{193, 223, 221};
    static inline const QColor kWhite{255, 255, 255};

    explicit QuestionView(QWidget* parent = nullptr);

    TStaticText* ErotisiAA = nullptr;
    TStaticText* Erotisi = nullptr;
    TImage* Eikona = nullptr;
    QLabel* NoPicture = nullptr;
    TStaticText* Verdict = nullptr;
    QLabel* Epexigisi = nullptr;

    TStaticText* answerBox(int k) const;

    // Shows the slot's question under the caption, its answers white, no
    // verdict, no explanation; answers are clickable when choosing is on.
    void showQuestion(const QString& caption, const TErotisi& slot);
    void setChoosing(bool choosing);
    // Answer k yellow (0: none), the others white.
    void showMark(int k);
    // The marked answer yellow, the correct one green, and "Σωστό" or "Λάθος".
    void showVerdict(int marked, int correct);
    // The key alone, green, with the words that name it (for a question looked up).
    void showKey(int correct);
    // The explanation under the answers; hidden when empty.
    void setExplanation(const QString& text);

signals:
    void answerClicked(int k);

private:
    void setBoxColour(int k, const QColor& colour);

    TStaticText* m_answers[4] = {};
    bool m_choosing = false;
};
