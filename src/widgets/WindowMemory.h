#pragma once

class QWidget;

// Gives back the pixels of a hidden window's backing store. The store is
// sized anew and the whole window painted again at its next showing, as at
// its first; nothing is painted into it while the window is hidden.
void releaseBackingStore(QWidget* window);

// Does the same each time the window is hidden (not when it is only minimised).
void releaseBackingStoreWhenHidden(QWidget* window);

// For the benchmarks: whether hidden windows give back their stores (they do
// unless told otherwise), to weigh what it saves.
void setBackingStoresReleased(bool release);
