#pragma once

#include "widgets/Dialog.h"

#include <QLabel>
#include <QPushButton>

// The about window: what the program is and where to send suggestions.
class TAbout : public TDialog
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
    // The window has no cancel button: Escape leaves it open.
    void reject() override {}
};

extern TAbout* About;
