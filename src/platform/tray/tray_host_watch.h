#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPointer>

class QDBusServiceWatcher;

namespace brovix::platform {

/// Looks out for a notification area that can take the program's icon: a
/// StatusNotifierItem host registered with the StatusNotifierWatcher on the
/// session bus (any desktop, Wayland included), or on X11 a system tray that
/// holds the display's tray selection. Reports `found` once, as soon as one is
/// there, at any time after the look-out starts; after that, `hostRegistered`
/// each time a host registers with a watcher (a panel that restarts).
///
/// The toolkit decides once per process, when its first tray icon is made,
/// whether the icon goes over D-Bus, and keeps that decision: an icon made
/// before a host runs never reaches one that starts later. So the icon must
/// not be made before this look-out has found its notification area.
class TrayHostWatch : public QObject {
    Q_OBJECT

public:
    explicit TrayHostWatch(QObject* parent);

    /// Starts looking (reports at once when an area is there already).
    void start();
    /// Whether a StatusNotifierItem host is registered now (asks the bus).
    static bool statusNotifierHostRegistered();
    /// Whether the watcher lists an item of this process.
    static bool ownItemRegistered();
    /// Whether an X11 system tray holds the display's tray selection now
    /// (asks the X server; false without X11).
    static bool x11TrayPresent();

signals:
    void found();
    void hostRegistered();

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    // Slots by name: the bus delivers its signals only to those.
    void check();
    void onHostRegistered();

private:
    QPointer<QDBusServiceWatcher> m_watcher;
    QBasicTimer m_x11Poll; ///< X11 announces a new tray only to the root window's clients: it is asked for
    bool m_found = false;
};

} // namespace brovix::platform
