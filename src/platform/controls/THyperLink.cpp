/*
 * Draws an underlined caption that, on a left release over it or on Enter or Space, may run
 * OnClick through the message dispatch and then opens m_href with the shell opener. The widget
 * resizes to caption plus border whenever the caption, border style or font changes. Press, move
 * and release keep m_pressed and m_pressedIn, which together with hover and focus choose the
 * caption colour in TextColor(). releaseProcessing repaints, runs pending events, and opens the
 * link only if the widget still exists.
 */
#include "platform/controls/THyperLink.h"

#include "platform/controls/hand_cursor.h"
#include "platform/forms/TApplication.h"
#include "platform/shell/shell_open.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace brovix::platform {

THyperLink::THyperLink(QWidget* parent) : QWidget(parent) {
    setCursor(handCursor());
    setFocusPolicy(Qt::StrongFocus);
    // Lets the Window colour set by SetColor fill the background behind the caption.
    setAutoFillBackground(true);
    SetColor(kClSilver);
    fitToCaption();
}

void THyperLink::SetCaption(const QString& caption) {
    m_caption = caption;
    setAccessibleName(caption);
    fitToCaption();
    update();
}

void THyperLink::SetBorderStyle(BorderStyle style) {
    m_borderStyle = style;
    fitToCaption();
    update();
}

void THyperLink::SetColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

QColor THyperLink::Color() const {
    return palette().color(QPalette::Window);
}

void THyperLink::SetNotPressedColor(const QColor& color) {
    m_notPressedColor = color;
    update();
}
void THyperLink::SetPressedColor(const QColor& color) {
    m_pressedColor = color;
    update();
}
void THyperLink::SetOverColor(const QColor& color) {
    m_overColor = color;
    update();
}

QColor THyperLink::TextColor() const {
    // While pressed, the colour tracks whether the pointer is still inside; hover and focus only
    // matter at rest.
    if (m_pressed)
        return m_pressedIn ? m_pressedColor : m_notPressedColor;
    if (m_hover || hasFocus())
        return m_overColor;
    return m_notPressedColor;
}

QFont THyperLink::captionFont() const {
    QFont f = font();
    f.setUnderline(true);
    return f;
}

QSize THyperLink::sizeHint() const {
    const QFontMetrics metrics(captionFont());
    // Caption width and height plus one border on each side.
    return {metrics.horizontalAdvance(m_caption) + 2 * border(), metrics.height() + 2 * border()};
}

void THyperLink::fitToCaption() {
    // updateGeometry makes layouts ask for the new sizeHint again.
    resize(sizeHint());
    updateGeometry();
}

void THyperLink::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (m_borderStyle == BorderStyle::Sunken)
        qDrawWinPanel(&painter, rect(), palette(), true);
    const QRect inner = rect().adjusted(border(), border(), -border(), -border());
    painter.setFont(captionFont());
    painter.setPen(TextColor());
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = inner;
        option.backgroundColor = Color();
        // The focus rectangle surrounds the caption area inside the border, drawn against the
        // link's own background colour.
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void THyperLink::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // Other buttons pass to the parent and never start a press.
        event->ignore();
        return;
    }
    m_pressed = true;
    m_pressedIn = true;
    update();
}

void THyperLink::mouseMoveEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    // Repaints only when the pointer crosses the edge during a press.
    if (m_pressed && inside != m_pressedIn) {
        m_pressedIn = inside;
        update();
    }
}

void THyperLink::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The press state is cleared before OnClick runs, so its handler and the repaint both see the
    // link at rest.
    m_pressed = false;
    m_pressedIn = false;
    const bool inside = rect().contains(event->position().toPoint());
    update();
    // A failed handler ends the click here, and nothing is opened.
    if (inside && OnClick && !dispatchEvent(OnClick))
        return; // the error box has been shown; this click opens nothing
    releaseProcessing(inside, event->button());
}

void THyperLink::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter opens the target without running OnClick.
        releaseProcessing(true, Qt::LeftButton); // as a release inside, without the click event
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // A click from the keyboard, once per press however long it is held.
        if (!event->isAutoRepeat() && !(OnClick && !dispatchEvent(OnClick)))
            releaseProcessing(true, Qt::LeftButton);
        return;
    }
    QWidget::keyPressEvent(event);
}

void THyperLink::releaseProcessing(bool inside, Qt::MouseButton button) {
    // The caption is back in its at-rest colour (TextColor() follows the
    // state, already cleared); show it before anything else happens.
    repaint();
    // Pending messages run now (other queued events of the window among
    // them); the target was stored before, and is read only afterwards.
    const QPointer<THyperLink> self(this);
    // Pending events may delete this widget; the QPointer turns null if they do, and nothing is
    // touched after that.
    QCoreApplication::processEvents();
    if (!self)
        return;
    // The opener's result is not looked at: a failure to open is no error
    // of the link.
    if (inside && button == Qt::LeftButton && !m_href.empty())
        (void)shell::open(m_href);
}

void THyperLink::enterEvent(QEnterEvent* event) {
    // The hover flag feeds TextColor(), and the repaint shows the change.
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void THyperLink::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void THyperLink::focusInEvent(QFocusEvent* event) {
    // TextColor() and the focus rectangle both depend on hasFocus(), so a focus change needs a
    // repaint.
    update();
    QWidget::focusInEvent(event);
}

void THyperLink::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void THyperLink::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        fitToCaption();
    QWidget::changeEvent(event);
}

} // namespace brovix::platform
