#include "TForm.h"

#include "TApplication.h"
#include "window_frame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>

namespace brovix::platform {

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    applyWindowFlags();
}

void TForm::setCaption(const QString& caption) {
    setWindowTitle(caption);
    setAccessibleName(caption);
}

void TForm::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TForm::setBorderStyle(BorderStyle style) {
    m_borderStyle = style;
    applyWindowFlags();
}

void TForm::setStayOnTop(bool stayOnTop) {
    m_stayOnTop = stayOnTop;
    applyWindowFlags();
}

void TForm::applyWindowFlags() {
    Qt::WindowFlags flags = m_borderStyle == BorderStyle::Dialog ? Qt::Dialog : Qt::Window;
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

void TForm::centreOnScreen(const QMargins& frame) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect framed = QRect(QPoint(), size()).marginsAdded(frame);
    framed.moveCenter(screen->availableGeometry().center());
    // setGeometry places the client area itself (move() would place a frame
    // Qt may not know yet).
    setGeometry(QRect(framed.topLeft() + QPoint(frame.left(), frame.top()), size()));
}

void TForm::showEvent(QShowEvent* event) {
    // Centred the first time only: a window shown again after being hidden
    // reappears where the user left it.
    if (!m_shownBefore && !event->spontaneous()) {
        m_shownBefore = true;
        centreOnScreen(QMargins());
        // The window manager frames the window only after it is shown, so it
        // is centred once more, frame included, when the frame is announced.
        // That announcement brings no Qt event of its own: look on the next
        // moves and activations and, for a short while, every few
        // milliseconds. Without a window manager the look-out simply ends.
        if (m_borderStyle != BorderStyle::None) {
            m_centreWhenFramed = true;
            m_framePollsLeft = 100;
            m_framePoll.start(30, this);
        }
    }
    QWidget::showEvent(event);
}

void TForm::centreOnceFramed() {
    if (!m_centreWhenFramed)
        return;
    const std::optional<QMargins> frame = windowManagerFrame(*this);
    if (!frame)
        return;
    m_centreWhenFramed = false;
    m_framePoll.stop();
    centreOnScreen(*frame);
}

bool TForm::event(QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::WindowActivate || type == QEvent::Move)
        centreOnceFramed();
    return QWidget::event(event);
}

void TForm::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_framePoll.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    centreOnceFramed();
    if (m_centreWhenFramed && --m_framePollsLeft <= 0) {
        m_centreWhenFramed = false;
        m_framePoll.stop();
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    if (TApplication* application = TApplication::instance();
        application && application->MainForm() == this) {
        application->Terminate();
        event->accept();
        return;
    }
    event->accept(); // a closed window is hidden, never destroyed
}

} // namespace brovix::platform
