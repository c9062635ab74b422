#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <functional>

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
/// With MinimizeToTray, minimizing the owner window hides it, which takes it
/// off the taskbar; the icon stays and is the way back.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_owner;
    QSystemTrayIcon* m_tray; // child: goes with this object, taking the icon away
    QIcon m_icon;
    QPointer<QMenu> m_popupMenu;
    bool m_iconVisible = false;
    bool m_minimizeToTray = false;
};

} // namespace brovix::platform
