#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace brovix::platform {

class TrayHostWatch;

/// The program's icon in the notification area, owned by the main window.
///
/// While IconVisible, the icon is in the notification area, with no tooltip;
/// it leaves with its owner. A notification area that appears after the
/// program gets the icon: a StatusNotifierItem host on D-Bus (any desktop,
/// Wayland included) or an X11 system tray; one that restarts later gets it
/// again. The icon itself is made only once a notification area is there
/// (see TrayHostWatch), except on platforms that have none to look for.
/// A click with the left button runs OnClick once; a double click is not told
/// apart and runs it once too. The right button opens PopupMenu at the mouse.
/// With MinimizeToTray, minimizing the owner window while the icon is shown
/// in a tray hides the owner and the program's other open windows, which
/// takes them off the taskbar; the icon stays and is the way back, and the
/// other windows come back, where they were, when the owner is shown again.
/// With no tray to come back from, the owner minimizes as any window does.
///
/// The toolkit reports the left button's click on its press (X11 embedding),
/// so OnClick runs on the press rather than on the release.
class TCoolTrayIcon : public QObject {
    Q_OBJECT

public:
    explicit TCoolTrayIcon(QWidget* owner);
    ~TCoolTrayIcon() override;

    void SetIcon(const QIcon& icon);
    QIcon Icon() const { return m_icon; }

    void SetIconVisible(bool visible);
    bool IconVisible() const { return m_iconVisible; }

    void SetPopupMenu(QMenu* menu);
    QMenu* PopupMenu() const { return m_popupMenu; }

    void SetMinimizeToTray(bool minimize) { m_minimizeToTray = minimize; }
    bool MinimizeToTray() const { return m_minimizeToTray; }

    std::function<void()> OnClick;

    /// The toolkit's icon behind this one (for tests: its tooltip, its
    /// signals); only once HasNative().
    QSystemTrayIcon& Native() const { return *m_tray; }
    bool HasNative() const { return m_tray != nullptr; }

    /// Whether the icon is on screen: visible and held by a running tray.
    bool ShownInTray() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeNative();
    void registerAgain();
    /// Hides the owner and the program's other open windows, to come back
    /// with the owner from the tray.
    void hideAllToTray();
    void restoreMinimizedWith();

    struct MinimizedWindow {
        QPointer<QWidget> window;
        QRect geometry;
    };
    std::vector<MinimizedWindow> m_minimizedWith; ///< hidden with the owner, to come back with it
    QWidget* m_owner;
    QSystemTrayIcon* m_tray = nullptr;    // child: goes with this object, taking the icon away
    TrayHostWatch* m_hostWatch = nullptr; // child
    bool m_overDBus = false;              ///< the toolkit's icon went to a StatusNotifierItem host
    QIcon m_icon;
    QPointer<QMenu> m_popupMenu;
    bool m_iconVisible = false;
    bool m_minimizeToTray = false;
};

} // namespace brovix::platform
