#pragma once

#include <QBasicTimer>
#include <QMargins>
#include <QObject>
#include <optional>

class QWidget;

namespace brovix::platform {

/// The frame the window manager has put around a top-level window, as the
/// window manager itself announces it (_NET_FRAME_EXTENTS on X11). Empty
/// until the window is framed, and always empty without X11 or without a
/// window manager. Qt's own frame geometry is not used: while the window
/// manager is still building the frame Qt can report a frame smaller than
/// the window, and it may not notice the finished frame until the window is
/// next moved.
std::optional<QMargins> windowManagerFrame(const QWidget& window);

/// Whether the program runs as a native Wayland client, where the compositor
/// alone places windows and keeps their stacking.
bool onWayland();

/// The application's main window, which boxes and other windows are tied to
/// on Wayland (set by the application object; null before).
void setMainWindow(QWidget* window);
QWidget* mainWindow();

/// On Wayland, makes `window` a transient of `parent` (when it has none yet),
/// so that the compositor places it over its parent, as it may centre a
/// dialog on it; a program cannot place its windows there itself. Elsewhere
/// nothing changes.
void makeWaylandTransient(QWidget& window, const QWidget* parent);

/// Centres a top-level window on the screen's work area, frame included.
/// The window manager frames a window only after it is shown, and that
/// brings no Qt event of its own; so the client area is centred at once and
/// the whole window once more when the frame is announced: looked for on the
/// window's next moves and activations and, for a short while, every few
/// milliseconds. A window manager that does not announce frames is not
/// waited for; one that never announces this window's frame gets the client
/// area centred once more when the look-out ends.
class ScreenCentring : public QObject {
public:
    /// Owned by `window`.
    explicit ScreenCentring(QWidget& window);

    /// Centres the window now and, if `framed`, again on its frame.
    void centre(bool framed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void centreOn(const QMargins& frame);
    void centreOnceFramed();

    QWidget& m_window;
    QBasicTimer m_poll; ///< active while the window waits to be centred on its frame
    int m_pollsLeft = 0;
};

} // namespace brovix::platform
