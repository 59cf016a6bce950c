#pragma once

#include "exam/ExamSession.h"
#include "widgets/Dialog.h"

#include <QTimer>

class ProgressStore;
class QTableWidget;
class TImage;
class TProgressBar;
class TStaticText;

// The exam window: the start screen with the four exam types, the help, the
// running exam against the clock and the result sheet, as groups of controls
// that are shown and hidden.
class TfrmTest : public TDialog
{
    Q_OBJECT

public:
    explicit TfrmTest(QWidget* parent = nullptr);

    enum Screen
    {
        StartScreen,
        HelpScreen,
        ExamScreen,
        ResultScreen
    };

    // Controls, in creation order.
    TImage* ImgHelp = nullptr;
    TStaticText* SOSTO = nullptr;
    QTableWidget* Results = nullptr;
    TImage* imgBackground = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TImage* btnHelp = nullptr;
    TImage* btnExit = nullptr;
    TImage* Eikona = nullptr;
    TImage* btnBack = nullptr;
    TImage* btnStartEntry = nullptr;
    TImage* btnConfirmOn = nullptr;
    TImage* btnConfirmOff = nullptr;
    TImage* btnNext = nullptr;
    TStaticText* Answer1 = nullptr;
    TStaticText* Answer2 = nullptr;
    TStaticText* Answer3 = nullptr;
    TStaticText* Answer4 = nullptr;
    TStaticText* ErotisiAA = nullptr;
    TStaticText* Erotisi = nullptr;
    TStaticText* Xronos = nullptr;
    TImage* btnStartKat1 = nullptr;
    TImage* btnStartEntryApal = nullptr;
    TImage* btnStartKat1Apal = nullptr;
    QTimer Timer1;

    // The slot table and the exam's state; the handlers below forward to it
    // and show what it holds.
    ExamSession Session;

    // Answer box k, 1 to 4.
    TStaticText* answerBox(int k) const;

    // The store each ended exam is recorded in (the application's); none, no record.
    void setProgressStore(ProgressStore* store) { m_progressStore = store; }

public slots:
    void FormShow();
    void FormClose();
    void btnHelpClick();
    void btnBackClick();
    void btnExitClick();

    void btnStartEntryClick();
    void btnStartKat1Click();
    void btnStartEntryApalClick();
    void btnStartKat1ApalClick();

    void FillErotiseis();
    void StartTest();
    void ShowErotisi();
    void Answer1Click();
    void Answer2Click();
    void Answer3Click();
    void Answer4Click();
    void btnConfirmOnClick();
    void btnNextClick();
    void Timer1Timer();
    void FormKeyDown(int key);
    void ShowResults();

protected:
    // Escape: back to the start screen, or the end of a running exam.
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void createResults();
    void setScreen(Screen screen);
    void startExam(int examType);
    void answerClick(int k);
    void showStep(ExamStep step);
    void setCaption(TStaticText* box, const QString& text, const QString& emptyName);
    void placeControls();
    void fitResultColumns();
    void recordProgress(const ExamResult& result);

    Screen m_screen = StartScreen;
    bool m_resultColumnsFitted = false;
    ProgressStore* m_progressStore = nullptr;
};

extern TfrmTest* frmTest;
