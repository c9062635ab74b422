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

/// The program's icon in the notification area, owned by the main window.
///
/// While IconVisible, the icon is in the notification area, with no tooltip;
/// it leaves with its owner. A tray host that appears or restarts later gets
/// the icon again (the toolkit follows the host's selection on the display).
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

    void setIcon(const QIcon& icon);
    QIcon Icon() const { return m_icon; }

    void setIconVisible(bool visible);
    bool IconVisible() const { return m_iconVisible; }

    void setPopupMenu(QMenu* menu);
    QMenu* PopupMenu() const { return m_popupMenu; }

    void setMinimizeToTray(bool minimize) { m_minimizeToTray = minimize; }
    bool MinimizeToTray() const { return m_minimizeToTray; }

    std::function<void()> OnClick;

    /// The toolkit's icon behind this one (for tests: its tooltip, its signals).
    QSystemTrayIcon& native() const { return *m_tray; }

    /// Whether the icon is on screen: visible and held by a running tray.
    bool shownInTray() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void minimizeToTray();
    void restoreMinimizedWith();

    struct MinimizedWindow {
        QPointer<QWidget> window;
        QRect geometry;
    };
    std::vector<MinimizedWindow> m_minimizedWith; ///< hidden with the owner, to come back with it
    QWidget* m_owner;
    QSystemTrayIcon* m_tray; // child: goes with this object, taking the icon away
    QIcon m_icon;
    QPointer<QMenu> m_popupMenu;
    bool m_iconVisible = false;
    bool m_minimizeToTray = false;
};

} // namespace brovix::platform
