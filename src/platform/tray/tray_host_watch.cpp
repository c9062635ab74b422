#include "platform/tray/tray_host_watch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimerEvent>
#include <cstdlib>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace brovix::platform {
namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

TrayHostWatch::TrayHostWatch(QObject* parent) : QObject(parent) {}

void TrayHostWatch::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // The watcher may come (or come back) at any time; a host registers
        // with it after it is there and says so with a signal.
        m_watcher =
            new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { check(); });
        bus.connect(kWatcherService, kWatcherPath, kWatcherService,
                    QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(onHostRegistered()));
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_x11Poll.start(500, this);
    check();
}

bool TrayHostWatch::statusNotifierHostRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kWatcherService))
        return false;
    QDBusInterface properties(kWatcherService, kWatcherPath,
                              QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    properties.setTimeout(2000); // a watcher that hangs must not hang the program
    const QDBusReply<QDBusVariant> reply = properties.call(QStringLiteral("Get"), kWatcherService,
                                                           QStringLiteral("IsStatusNotifierHostRegistered"));
    return reply.isValid() && reply.value().variant().toBool();
}

bool TrayHostWatch::ownItemRegistered() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusInterface properties(kWatcherService, kWatcherPath,
                              QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    properties.setTimeout(2000);
    const QDBusReply<QDBusVariant> reply = properties.call(QStringLiteral("Get"), kWatcherService,
                                                           QStringLiteral("RegisteredStatusNotifierItems"));
    if (!reply.isValid())
        return false;
    // An entry is a bus name, with the item's object path after it or not;
    // the toolkit's item has a connection of its own, so its owner is asked.
    const auto pid = static_cast<uint>(QCoreApplication::applicationPid());
    for (const QString& entry : reply.value().variant().toStringList()) {
        const QString service = entry.section(QLatin1Char('/'), 0, 0);
        if (bus.interface()->servicePid(service).value() == pid)
            return true;
    }
    return false;
}

bool TrayHostWatch::x11TrayPresent() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (!setup || xcb_setup_roots_length(setup) == 0)
        return false;
    // The tray of the first screen, as the toolkit's own tray icon looks for it.
    const std::string name = "_NET_SYSTEM_TRAY_S0";
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (!atom)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

void TrayHostWatch::check() {
    if (m_found)
        return;
    if (!statusNotifierHostRegistered() && !x11TrayPresent())
        return;
    m_found = true;
    m_x11Poll.stop();
    emit found();
}

void TrayHostWatch::onHostRegistered() {
    if (m_found)
        emit hostRegistered();
    else
        check();
}

void TrayHostWatch::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_x11Poll.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // Only the display is polled: the bus says itself when a host comes.
    if (!m_found && x11TrayPresent()) {
        m_found = true;
        m_x11Poll.stop();
        emit found();
    }
}

} // namespace brovix::platform
