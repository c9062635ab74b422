#include "TForm.h"

#include "TApplication.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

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
    show();
    raise();
    activateWindow();
}

void TForm::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm::showEvent(QShowEvent* event) {
    // Centred the first time only: a window shown again after being hidden
    // reappears where the user left it.
    if (!m_shownBefore && !event->spontaneous()) {
        m_shownBefore = true;
        centreOnScreen();
        // The window manager adds its frame only after the window is shown;
        // centre once more when the frame's size is known.
        m_centreWhenFramed = m_borderStyle != BorderStyle::None;
    }
    QWidget::showEvent(event);
}

bool TForm::event(QEvent* event) {
    // By its first activation the window manager has framed the window,
    // keeping the client area where it was asked to be.
    const auto type = event->type();
    if (m_centreWhenFramed && (type == QEvent::WindowActivate || type == QEvent::Move) &&
        frameGeometry().size() != size()) {
        m_centreWhenFramed = false;
        centreOnScreen();
    }
    return QWidget::event(event);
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
