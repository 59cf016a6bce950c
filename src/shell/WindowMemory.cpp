/*
 * Shrinks a hidden window's backing store to one pixel; visible windows are left alone.
 */
#include "shell/WindowMemory.h"

#include <QBackingStore>
#include <QWidget>

void releaseBackingStore(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    if (store && !window->isVisible() && store->size().width() > 1)
        store->resize(QSize(1, 1));
}
