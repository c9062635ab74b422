#include "window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace brovix::platform {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t frameExtentsAtom(xcb_connection_t* connection) {
    static constexpr char kName[] = "_NET_FRAME_EXTENTS";
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace

std::optional<QMargins> windowManagerFrame(const QWidget& window) {
    // Only on the X11 platform: the offscreen platform answers as X11 too,
    // without a connection.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window.isWindow() || !window.windowHandle())
        return std::nullopt;
    const xcb_atom_t atom = frameExtentsAtom(connection);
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
    if (framed) {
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
    if (m_poll.isActive() && --m_pollsLeft <= 0)
        m_poll.stop();
}

} // namespace brovix::platform
