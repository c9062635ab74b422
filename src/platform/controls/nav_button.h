#pragma once

#include "platform/controls/TDBNavigator.h"

#include <QAbstractButton>

class QPainter;

namespace brovix::platform {

/// One button of a TDBNavigator: drawn as a push button with its arrow
/// glyph; its presses and releases go to the navigator, which does the
/// moving and the repeating. Its shortcut is the first of the navigator's
/// keys for it.
class NavButton : public QAbstractButton {
    Q_OBJECT

public:
    NavButton(TDBNavigator& navigator, TNavigateBtn kind);

    [[nodiscard]] TNavigateBtn kind() const { return m_kind; }
    /// Held down by the left button (the pointer may be elsewhere).
    [[nodiscard]] bool held() const { return m_held; }
    /// Ends a hold without a click.
    void cancelHold();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TDBNavigator& m_navigator;
    TNavigateBtn m_kind;
    bool m_held = false;
};

/// Draws the arrow glyph of `kind` centred on `center`.
void drawNavGlyph(QPainter& painter, TNavigateBtn kind, QPoint center, const QColor& color);

} // namespace brovix::platform
