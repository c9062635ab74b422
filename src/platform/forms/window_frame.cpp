#include "platform/forms/window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>

namespace brovix::platform {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

/// An atom that exists already; XCB_ATOM_NONE when no client ever made it.
xcb_atom_t existingAtom(xcb_connection_t* connection, std::string_view name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

/// The X11 connection, on the X11 platform only: the offscreen platform
/// answers as X11 too, without a connection.
xcb_connection_t* x11Connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

/// Whether the running window manager says it announces frame extents: it
/// lists _NET_FRAME_EXTENTS among the hints of _NET_SUPPORTED on the root
/// window. Without it there is no frame to wait for.
bool windowManagerAnnouncesFrames() {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    const xcb_atom_t supported = existingAtom(connection, "_NET_SUPPORTED");
    const xcb_atom_t extents = existingAtom(connection, "_NET_FRAME_EXTENTS");
    if (supported == XCB_ATOM_NONE || extents == XCB_ATOM_NONE)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, extents) != atoms + count;
}

} // namespace

namespace {
QPointer<QWidget> theMainWindow;
}

void setMainWindow(QWidget* window) {
    theMainWindow = window;
}

QWidget* mainWindow() {
    return theMainWindow;
}

bool onWayland() {
    return qGuiApp && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void makeWaylandTransient(QWidget& window, const QWidget* parent) {
    if (!onWayland() || !parent || parent == &window || !parent->isVisible())
        return;
    window.winId(); // the window's handle exists from here on
    QWindow* handle = window.windowHandle();
    QWindow* parentHandle = parent->window()->windowHandle();
    if (handle && parentHandle && !handle->transientParent())
        handle->setTransientParent(parentHandle);
}

std::optional<QMargins> windowManagerFrame(const QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.isWindow() || !window.windowHandle())
        return std::nullopt;
    const xcb_atom_t atom = existingAtom(connection, "_NET_FRAME_EXTENTS");
    if (atom == XCB_ATOM_NONE)
        return std::nullopt; // no window manager has ever announced a frame
    const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4 * 4)
        return std::nullopt;
    std::uint32_t extents[4]; // left, right, top, bottom
    std::memcpy(extents, xcb_get_property_value(reply.get()), sizeof extents);
    for (const std::uint32_t extent : extents) {
        if (extent > 1000) // not a frame anyone draws: ignore rather than fly off screen
            return std::nullopt;
    }
    return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                    static_cast<int>(extents[3]));
}

ScreenCentring::ScreenCentring(QWidget& window) : QObject(&window), m_window(window) {
    window.installEventFilter(this);
}

void ScreenCentring::centre(bool framed) {
    m_poll.stop();
    centreOn(QMargins());
    if (framed && windowManagerAnnouncesFrames()) {
        m_pollsLeft = 100;
        m_poll.start(30, this);
    }
}

void ScreenCentring::centreOn(const QMargins& frame) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect framed = QRect(QPoint(), m_window.size()).marginsAdded(frame);
    framed.moveCenter(screen->availableGeometry().center());
    // setGeometry places the client area itself (move() would place a frame
    // Qt may not know yet).
    m_window.setGeometry(QRect(framed.topLeft() + QPoint(frame.left(), frame.top()), m_window.size()));
}

void ScreenCentring::centreOnceFramed() {
    if (!m_poll.isActive()) // centred on its frame already, or given up
        return;
    const std::optional<QMargins> frame = windowManagerFrame(m_window);
    if (!frame)
        return;
    m_poll.stop();
    centreOn(*frame);
}

bool ScreenCentring::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == &m_window && (type == QEvent::WindowActivate || type == QEvent::Move))
        centreOnceFramed();
    return QObject::eventFilter(watched, event);
}

void ScreenCentring::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_poll.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    centreOnceFramed();
    if (m_poll.isActive() && --m_pollsLeft <= 0) {
        // No frame came: the client area is the best guess, wherever the
        // window manager may have put the window meanwhile.
        m_poll.stop();
        centreOn(QMargins());
    }
}

} // namespace brovix::platform
