#include "platform/controls/nav_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace brovix::platform {
namespace {

const char* buttonName(TNavigateBtn kind) {
    switch (kind) {
    case TNavigateBtn::nbFirst:
        return "First";
    case TNavigateBtn::nbPrior:
        return "Prior";
    case TNavigateBtn::nbNext:
        return "Next";
    case TNavigateBtn::nbLast:
        return "Last";
    }
    return "";
}

} // namespace

void drawNavGlyph(QPainter& painter, TNavigateBtn kind, QPoint center, const QColor& color) {
    // Small fixed glyphs as on classic navigators: a 5 x 9 triangle, and for
    // First and Last a 2 x 9 bar beside it, the pair centred. Drawn as
    // shapes, antialiased, so that at any scale of the screen their edges are
    // smooth at the screen's own pixels rather than steps of whole logical
    // pixels.
    constexpr qreal height = 9;
    constexpr qreal arrow = 5;
    constexpr qreal bar = 2;
    const bool withBar = kind == TNavigateBtn::nbFirst || kind == TNavigateBtn::nbLast;
    const bool right = kind == TNavigateBtn::nbNext || kind == TNavigateBtn::nbLast;
    const int width = int(arrow) + (withBar ? int(bar) + 1 : 0);
    const int halfWidth = width / 2; // whole pixels: an odd-width glyph sits half a pixel left
    qreal left = center.x() - halfWidth;
    const qreal top = center.y() - 4;
    QPainterPath glyph;
    auto triangle = [&](qreal x) {
        const qreal base = right ? x : x + arrow;
        const qreal tip = right ? x + arrow : x;
        glyph.moveTo(base, top);
        glyph.lineTo(tip, top + height / 2);
        glyph.lineTo(base, top + height);
        glyph.closeSubpath();
    };
    if (kind == TNavigateBtn::nbFirst) {
        glyph.addRect(QRectF(left, top, bar, height));
        left += bar + 1;
    }
    triangle(left);
    if (kind == TNavigateBtn::nbLast)
        glyph.addRect(QRectF(left + arrow + 1, top, bar, height));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(glyph);
    painter.restore();
}

NavButton::NavButton(TDBNavigator& navigator, TNavigateBtn kind)
    : QAbstractButton(&navigator), m_navigator(navigator), m_kind(kind) {
    setObjectName(buttonName(kind));
    setText(buttonName(kind)); // the accessible name; the face shows the glyph only
    setFocusPolicy(Qt::NoFocus);
    setShortcut(TDBNavigator::Keys(kind).constFirst());
    // A programmatic click (accessibility's "Press") acts as a mouse click.
    connect(this, &QAbstractButton::clicked, this, [this] { m_navigator.BtnClick(m_kind); });
}

void NavButton::cancelHold() {
    if (!m_held)
        return;
    m_held = false;
    setDown(false);
    m_navigator.holdEnded();
}

bool NavButton::event(QEvent* event) {
    // The key steps at once, as the click does, rather than after the pressed
    // look a button's shortcut shows first: a held key repeats every step.
    if (event->type() == QEvent::Shortcut) {
        m_navigator.keyPressed(m_kind);
        return true;
    }
    return QAbstractButton::event(event);
}

void NavButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    QPoint center = rect().center();
    if (isDown())
        center += QPoint(1, 1);
    if (isEnabled()) {
        drawNavGlyph(painter, m_kind, center, palette().color(QPalette::Active, QPalette::ButtonText));
    } else {
        // Embossed grey, as disabled glyphs are drawn.
        drawNavGlyph(painter, m_kind, center + QPoint(1, 1), palette().color(QPalette::Light));
        drawNavGlyph(painter, m_kind, center, palette().color(QPalette::Disabled, QPalette::Dark));
    }
}

void NavButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_held) {
        event->ignore();
        return;
    }
    m_held = true;
    setDown(true);
    m_navigator.buttonPressed(*this);
}

void NavButton::mouseMoveEvent(QMouseEvent* event) {
    if (!m_held) {
        event->ignore();
        return;
    }
    const bool over = hitButton(event->position().toPoint());
    if (over != isDown())
        setDown(over);
}

void NavButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_held) {
        event->ignore();
        return;
    }
    m_held = false;
    setDown(false);
    m_navigator.buttonReleased(*this, hitButton(event->position().toPoint()));
}

void NavButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancelHold(); // a disabled button neither repeats nor clicks
    QAbstractButton::changeEvent(event);
}

} // namespace brovix::platform
