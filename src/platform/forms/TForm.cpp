#include "platform/forms/TForm.h"

#include "platform/forms/TApplication.h"
#include "platform/forms/window_frame.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QStringList>

namespace brovix::platform {

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window), m_centring(new ScreenCentring(*this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    applyWindowFlags();
    // Alt+F4 is the window manager's key, and the window never sees it when
    // the window manager acts on it. One that has not yet taken the key for a
    // window it has just managed (mutter, for its first windows) lets it
    // through to the window: the window then closes itself, so the key
    // closes it every time.
    new QShortcut(
        QKeySequence(Qt::ALT | Qt::Key_F4), this, this, [this] { close(); }, Qt::WindowShortcut);
}

void TForm::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    setAccessibleName(caption);
}

void TForm::SetClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TForm::SetBorderStyle(BorderStyle style) {
    m_borderStyle = style;
    applyWindowFlags();
}

void TForm::SetStayOnTop(bool stayOnTop) {
    m_stayOnTop = stayOnTop;
    applyWindowFlags();
}

void TForm::SetKeysText(const QString& keys) {
    m_keysText = keys;
    describeKeys();
}

void TForm::SetClosedByEscape() {
    if (m_closedByEscape)
        return;
    m_closedByEscape = true;
    new QShortcut(
        QKeySequence(Qt::Key_Escape), this, this, [this] { close(); }, Qt::WindowShortcut);
    describeKeys();
}

void TForm::describeKeys() {
    QStringList parts;
    if (!m_keysText.isEmpty())
        parts << m_keysText;
    if (m_closedByEscape)
        parts << QStringLiteral("Esc: close the window");
    setAccessibleDescription(QStringLiteral("Keys: ") + parts.join(QStringLiteral("; ")) + QLatin1Char('.'));
}

void TForm::applyWindowFlags() {
    // A parentless dialog is made transient for the whole application, which
    // some window managers keep above the other windows: only a window that
    // stays on top anyway may be one. Others get the dialog's frame as an
    // ordinary top-level window, in ordinary z-order.
    const bool dialog = m_borderStyle == BorderStyle::Dialog && m_stayOnTop;
    Qt::WindowFlags flags = dialog ? Qt::Dialog : Qt::Window;
    if (m_borderStyle == BorderStyle::None) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (m_borderStyle == BorderStyle::Single)
            flags |= Qt::WindowSystemMenuHint;
    }
    if (m_stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible)
        show();
}

void TForm::Show() {
    // A window hidden while minimized (to the tray) comes back in its normal state.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm::showEvent(QShowEvent* event) {
    // Centred the first time only: a window shown again after being hidden
    // reappears where the user left it.
    if (!m_shownBefore && !event->spontaneous()) {
        m_shownBefore = true;
        // Wayland lets no program place its windows. An ordinary framed
        // window (the search window) is tied to the main window instead, so
        // the compositor may put it over it; the stay-on-top brand windows
        // are left alone, as a transient would be held above the main
        // window only.
        if (TApplication* application = TApplication::Instance();
            application && m_borderStyle != BorderStyle::None && !m_stayOnTop)
            makeWaylandTransient(*this, application->MainForm());
        m_centring->centre(m_borderStyle != BorderStyle::None);
    } else if (!event->spontaneous() && m_placeWhenHidden.isValid() && geometry() != m_placeWhenHidden) {
        // Some window managers (mutter) hand a withdrawn window back at its
        // frame's corner, and the toolkit takes that for the window's place.
        setGeometry(m_placeWhenHidden);
    }
    QWidget::showEvent(event);
}

void TForm::hideEvent(QHideEvent* event) {
    // Taken before the window manager has answered the withdrawal.
    if (!event->spontaneous())
        m_placeWhenHidden = geometry();
    QWidget::hideEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    if (TApplication* application = TApplication::Instance();
        application && application->MainForm() == this) {
        application->Terminate();
        event->accept();
        return;
    }
    // A closed window is hidden, never destroyed. Accepting the close would
    // also destroy its X window, and the next show would make another one (a
    // new window id and accessibility path): the close is declined and the
    // window hides itself instead.
    event->ignore();
    hide();
}

} // namespace brovix::platform
