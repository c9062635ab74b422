#pragma once

#include <QWidget>

namespace brovix::platform {

class ScreenCentring;

/// A top-level window as the program's windows are laid out: a fixed client
/// size, a frame without minimize and maximize boxes, centred on the desktop
/// the first time it is shown and only then. Closing a window only hides it,
/// except for the application's main window, whose closing ends the program.
/// Alt+F4 closes it, also where the window manager lets the key through.
class TForm : public QWidget {
    Q_OBJECT

public:
    enum class BorderStyle {
        Single, ///< fixed single border with the system menu and close box
        Dialog, ///< fixed dialog frame with only the close box
        None,   ///< no title bar and no frame (the splash window)
    };

    explicit TForm(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    /// Fixes the client area; the window cannot be resized.
    void SetClientSize(int width, int height);
    void SetBorderStyle(BorderStyle style);
    void SetStayOnTop(bool stayOnTop);
    /// Esc closes the window (from anywhere in it), as its close box does.
    void SetClosedByEscape();
    /// The window's keys in words, as screen readers announce them with the
    /// window (its accessible description); Esc added when it closes it.
    void SetKeysText(const QString& keys);

    /// Shows the window non-modally and brings it to the front; an already
    /// visible window is only brought to the front; a minimized one comes back
    /// in its normal state.
    void Show();
    void Hide() { hide(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyWindowFlags();
    void describeKeys();

    BorderStyle m_borderStyle = BorderStyle::Single;
    bool m_stayOnTop = false;
    bool m_closedByEscape = false;
    QString m_keysText;
    bool m_shownBefore = false;
    QRect m_placeWhenHidden;    ///< where the window was when the program last hid it
    ScreenCentring* m_centring; // child object
};

} // namespace brovix::platform
