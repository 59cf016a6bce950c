#pragma once

#include "exam/ResultFile.h"
#include "widgets/Dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

class TImage;

// The review window: the wrongly answered questions of the last exam, each
// with the marked answer in yellow and the correct one in green.
class TfrmResults : public TDialog
{
    Q_OBJECT

public:
    explicit TfrmResults(QWidget* parent = nullptr);

    QTableWidget* results = nullptr;
    QPushButton* btnExit = nullptr;
    QLabel* Erotisi = nullptr;
    QLabel* Answer1 = nullptr;
    QLabel* Answer2 = nullptr;
    QLabel* Answer3 = nullptr;
    QLabel* Answer4 = nullptr;
    TImage* Eikona = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* StaticText1 = nullptr;

    // The grid as rows and columns of text, row 0 the titles and column 0 the
    // row-number column, as the result file holds them.
    int gridRowCount() const;
    QString cell(int col, int row) const;
    // The grid row of the current selection; 0 when the grid has no rows.
    int currentGridRow() const;

    // Answer box k, 1 to 4.
    QLabel* answerBox(int k) const;

public slots:
    void FormShow();
    void showErotisi();
    void resultsAfterSelection(int col, int row);
    void btnExitClick();
    // Key is a Qt key code; a handled key is set to 0.
    void FormKeyDown(int& Key);
    void FormClose();

protected:
    // Escape closes the window.
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void clearGrid();
    void fillGrid(const ResultSheet& sheet);
    void setBoxColour(int k, const QColor& colour);
    void clearQuestion();
};

extern TfrmResults* frmResults;
