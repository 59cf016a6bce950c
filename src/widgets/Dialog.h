#pragma once

#include <QDialog>

// A window of the program shown modally, with the one Escape rule: Escape
// pressed anywhere in the window, whichever control has the focus, is the
// window's reject(), before any control sees it. Each window overrides
// reject() with what Escape means there. Closing the window (its close
// button, close()) hides it as QDialog's own reject() does; it is not Escape.
class TDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TDialog(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
