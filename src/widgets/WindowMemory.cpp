/*
 * Frees the drawing buffer of hidden windows by shrinking it to one pixel, on request or through
 * an event filter at each hide.
 */
#include "widgets/WindowMemory.h"

#include <QBackingStore>
#include <QEvent>
#include <QWidget>

namespace {

// Shared by the filters and read at each hide, so a change also reaches windows already
// registered.
bool released = true;

class ReleaseWhenHidden : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (released && event->type() == QEvent::Hide && !event->spontaneous())
            releaseBackingStore(static_cast<QWidget*>(watched));
        // False lets the window handle its event as usual.
        return false;
    }
};

} // namespace

void releaseBackingStore(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    if (store && !window->isVisible() && store->size().width() > 1)
        store->resize(QSize(1, 1));
}

void releaseBackingStoreWhenHidden(QWidget* window)
{
    window->installEventFilter(new ReleaseWhenHidden(window));
}

void setBackingStoresReleased(bool release)
{
    released = release;
}
