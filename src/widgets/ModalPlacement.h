#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

// Where the program's secondary windows stand: a report belongs to the window
// it interrupts, and a modal window opens centred over its owner.

// The window a report or message box opening now belongs to: the topmost
// modal window shown, else the shown main window, else none (at start-up).
QWidget* reportOwner();

// The frame's top left that centres a frame of frameSize over ownerFrame and
// keeps it whole on the available area; a frame larger than that area keeps
// its top left (the title bar) on it.
QPoint centredFramePosition(const QRect& ownerFrame, const QSize& frameSize,
                            const QRect& available);

// A window's frame as the window system has it at this moment, and the width
// of its borders; Qt's own copy may lag behind a move by the window manager.
struct WindowFrame
{
    QRect frame;
    QMargins margins;
};
WindowFrame windowSystemFrame(const QWidget* window);

// Places the hidden window centred over owner's frame, on owner's screen.
void centreOver(QWidget* window, const QWidget* owner);
