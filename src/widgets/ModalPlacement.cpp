/*
 * Works out where a secondary window belongs and places it there. reportOwner() picks the owner;
 * centreOver() then asks windowSystemFrame() for the owner's frame and borders, has
 * centredFramePosition() centre a frame of the new size over it within the screen, and steps
 * inwards by the borders to set the client area. With XCB compiled in, the frame comes from the X
 * server, and Qt's own geometry is the fallback. The calculations use the widget's pixels, so the
 * server's device pixels are converted first.
 */
#include "widgets/ModalPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#ifdef AITHERODROMOS_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

QWidget* reportOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    // No modal window is up, so a shown main window is the owner; other top-level windows are
    // passed over.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && qobject_cast<QMainWindow*>(window))
            return window;
    }
    return nullptr;
}

QPoint centredFramePosition(const QRect& ownerFrame, const QSize& frameSize, const QRect& available)
{
    QRect frame(QPoint(), frameSize);
    frame.moveCenter(ownerFrame.center());
    const auto keepOn = [](int start, int length, int areaStart, int areaLength) {
        // Tested first because qBound() needs its lower bound not above the upper one, which a
        // length beyond the area would break.
        if (length >= areaLength)
            return areaStart;
        // On an area from 0 to 1920, a frame 400 wide that would start at 1700 is moved back to
        // 1520, so its right edge meets the area's.
        return qBound(areaStart, start, areaStart + areaLength - length);
    };
    return {keepOn(frame.left(), frame.width(), available.left(), available.width()),
            keepOn(frame.top(), frame.height(), available.top(), available.height())};
}

#ifdef AITHERODROMOS_HAVE_XCB
namespace {

struct FreeReply
{
    // XCB hands its replies over as malloc'ed memory that the caller must free(), so a plain
    // delete would be wrong here.
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Asks the X server itself: where the client area is on the root window now,
// and the borders the window manager announced for it (none without one).
bool askX11(xcb_connection_t* c, xcb_window_t id, QRect& client, QMargins& margins)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry)
        return false;
    // The geometry's own x and y are relative to the parent, which may be a frame of the window
    // manager; translating (0, 0) to the root gives the place on the screen.
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr));
    if (!origin)
        return false;
    client = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);

    static const char name[] = "_NET_FRAME_EXTENTS";
    // The 1 asks for the atom only if it exists already. If it does not, nobody has announced
    // borders, and the margins stay zero without the call failing.
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr));
    margins = {};
    if (atom && atom->atom != XCB_ATOM_NONE) {
        const Reply<xcb_get_property_reply_t> extents(xcb_get_property_reply(
            c, xcb_get_property(c, 0, id, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        // Four 32-bit values make 16 bytes; a property of another shape is ignored.
        if (extents && extents->format == 32 &&
            xcb_get_property_value_length(extents.get()) == 16) {
            const auto* v = static_cast<const quint32*>(xcb_get_property_value(extents.get()));
            // The property lists left, right, top, bottom, while QMargins takes left, top, right,
            // bottom; hence the index 2 in second place.
            margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        }
    }
    return true;
}

} // namespace
#endif

WindowFrame windowSystemFrame(const QWidget* window)
{
#ifdef AITHERODROMOS_HAVE_XCB
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // internalWinId() only reports an existing native window, where winId() would create one.
    if (x11 && window->windowHandle() && window->internalWinId()) {
        QRect client;
        QMargins margins;
        if (askX11(x11->connection(), xcb_window_t(window->internalWinId()), client, margins)) {
            // Device pixels to the widget's pixels.
            const qreal ratio = window->devicePixelRatioF();
            // At a ratio of 2, a client area 800 device pixels wide becomes 400, and a title bar
            // of 60 becomes a margin of 30.
            if (ratio != 1.0) {
                client = QRect((QPointF(client.topLeft()) / ratio).toPoint(),
                               (QSizeF(client.size()) / ratio).toSize());
                margins =
                    QMargins(qRound(margins.left() / ratio), qRound(margins.top() / ratio),
                             qRound(margins.right() / ratio), qRound(margins.bottom() / ratio));
            }
            return {client.marginsAdded(margins), margins};
        }
    }
#endif
    // Reached without X11, before the window has a native handle, or when the server did not
    // answer.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {frame, QMargins(client.left() - frame.left(), client.top() - frame.top(),
                            frame.right() - client.right(), frame.bottom() - client.bottom())};
}

void centreOver(QWidget* window, const QWidget* owner)
{
    const WindowFrame ownerFrame = windowSystemFrame(owner);
    // The window manager frames it as it frames its owner; its own borders are
    // known only once it is shown.
    const QSize frameSize = window->size().grownBy(ownerFrame.margins);
    const QScreen* screen = QGuiApplication::screenAt(ownerFrame.frame.center());
    if (!screen)
        screen = owner->screen();
    // If no screen is found, the owner's frame itself serves as the area to stay on.
    const QRect available = screen ? screen->availableGeometry() : ownerFrame.frame;
    const QPoint frameTopLeft = centredFramePosition(ownerFrame.frame, frameSize, available);
    // Placed by its client area: a move() of a window never shown yet would
    // take the client area's place for the frame's.
    window->setGeometry(
        QRect(frameTopLeft + QPoint(ownerFrame.margins.left(), ownerFrame.margins.top()),
              window->size()));
}
