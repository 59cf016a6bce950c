#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

// The about window: what the program is and where to send suggestions.
class TAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TAbout(QWidget* parent = nullptr);

    QLabel* StaticText1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* btnOk = nullptr;

public slots:
    void btnOkClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern TAbout* About;
