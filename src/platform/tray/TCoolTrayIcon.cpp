#include "platform/tray/TCoolTrayIcon.h"

#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/tray/tray_host_watch.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace brovix::platform {

TCoolTrayIcon::TCoolTrayIcon(QWidget* owner) : QObject(owner), m_owner(owner) {
    setObjectName(QStringLiteral("CoolTrayIcon"));
    owner->installEventFilter(this);
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        m_hostWatch = new TrayHostWatch(this);
        connect(m_hostWatch, &TrayHostWatch::found, this, &TCoolTrayIcon::makeNative);
        connect(m_hostWatch, &TrayHostWatch::hostRegistered, this, &TCoolTrayIcon::registerAgain);
        // After the owner's construction, so that a host found at once gets
        // the icon with its settings.
        QTimer::singleShot(0, m_hostWatch, &TrayHostWatch::start);
    } else {
        makeNative(); // nothing to wait for (offscreen and the like)
    }
}

TCoolTrayIcon::~TCoolTrayIcon() {
    if (m_tray)
        m_tray->hide();
}

void TCoolTrayIcon::makeNative() {
    // The toolkit takes D-Bus when a host is registered now, and sticks to it.
    m_overDBus = TrayHostWatch::statusNotifierHostRegistered();
    m_tray = new QSystemTrayIcon(this);
    m_tray->setIcon(m_icon);
    m_tray->setToolTip(QString());
    m_tray->setContextMenu(m_popupMenu);
    // Only the single click is handled: a double click's second press
    // arrives as DoubleClick and does nothing, so a double click runs OnClick
    // once. The menu opens on the right button's press without us.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && OnClick)
            dispatchEvent(OnClick);
    });
    // An X11 tray that goes and comes back gets the icon again: the toolkit
    // follows the tray's selection on the display.
    m_tray->setVisible(m_iconVisible);
}

void TCoolTrayIcon::registerAgain() {
    // A restarted watcher is told about the item by the toolkit as soon as
    // it owns its bus name, which may be before it can take the call; the
    // toolkit does not try again. A host registering with it is the sign
    // that it works: an item it does not list is shown anew, which
    // registers it.
    if (!m_tray || !m_overDBus || !m_iconVisible || TrayHostWatch::ownItemRegistered())
        return;
    m_tray->hide();
    m_tray->show();
}

void TCoolTrayIcon::SetIcon(const QIcon& icon) {
    m_icon = icon;
    if (m_tray)
        m_tray->setIcon(icon);
}

void TCoolTrayIcon::SetIconVisible(bool visible) {
    m_iconVisible = visible;
    if (m_tray)
        m_tray->setVisible(visible);
}

void TCoolTrayIcon::SetPopupMenu(QMenu* menu) {
    m_popupMenu = menu;
    if (m_tray)
        m_tray->setContextMenu(menu);
}

bool TCoolTrayIcon::ShownInTray() const {
    // Asked only once the icon is made: asking earlier would settle the
    // toolkit's choice of tray for good.
    if (!m_iconVisible || !m_tray || !m_tray->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    // On X11 the toolkit learns of a tray that went away only from an event
    // it may not have read yet: the X server is asked, and answers after
    // whatever came before the question (the tray's end, then the request to
    // minimize).
    return m_overDBus || TrayHostWatch::x11TrayPresent();
}

void TCoolTrayIcon::hideAllToTray() {
    // The application goes as a whole: the owner and every other window of
    // the program on screen, each to come back with the owner, where it was.
    m_minimizedWith.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != m_owner && window->isVisible() && qobject_cast<TForm*>(window)) {
            m_minimizedWith.push_back({window, window->geometry()});
            window->hide();
        }
    }
    m_owner->hide();
}

void TCoolTrayIcon::restoreMinimizedWith() {
    for (const auto& [window, geometry] : m_minimizedWith) {
        if (window && !window->isVisible()) {
            window->setGeometry(geometry);
            window->show();
        }
    }
    m_minimizedWith.clear();
}

bool TCoolTrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_owner)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        // Shown by the program (the tray's way back), not merely told by the
        // window manager that its minimized state has changed: a window
        // manager may clear that state as the window is hidden.
        restoreMinimizedWith();
    } else if (event->type() == QEvent::WindowStateChange && m_minimizeToTray &&
               (m_owner->windowState() & Qt::WindowMinimized) && ShownInTray()) {
        // Hidden rather than iconified: no taskbar entry stays behind. Done
        // after the state change has been delivered, as a window must not be
        // hidden from inside its own event. The minimized state is left for
        // the window's next Show to clear: clearing it here would map the
        // window again behind Qt's back on X11. Without a tray to come back
        // from, the window stays minimized as any window does.
        QTimer::singleShot(0, this, [this] {
            if ((m_owner->windowState() & Qt::WindowMinimized) && m_owner->isVisible())
                hideAllToTray();
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brovix::platform
