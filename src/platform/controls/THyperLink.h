#pragma once

#include "platform/controls/vcl_font.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace brovix::platform {

/// A link label: its caption underlined in the text colour of its state on
/// its own background (silver unless set), with the hand cursor, sized to
/// its caption. The caller's font gives the face, size and weight; the
/// underline is the control's own.
///
/// A click is a left-button press on the control and the release inside
/// it: at that release OnClick runs, then the release processing. A press
/// released outside runs neither. An error escaping OnClick skips the
/// release processing for that click (OnClick runs through the message
/// dispatch, which shows the error). Enter, while the link has the focus,
/// runs the release processing alone, opening the target the last click
/// set. Space is the keyboard's click: OnClick, then the release processing,
/// as a left-button click inside the control.
///
/// The release processing: the caption back in its at-rest colour, pending
/// messages processed, then, for a left-button release inside the control
/// and a non-empty HREF, HREF handed to the shell's "open" (the default
/// browser); its result is not looked at.
///
/// Colours: NotPressedColor (blue) at rest, PressedColor (red) while the
/// left button is held on it, OverColor (green) while the pointer is over it
/// with no button held and while it has the focus (then with a focus
/// rectangle).
class THyperLink : public QWidget {
    Q_OBJECT

public:
    enum class BorderStyle {
        None,   ///< the caption alone
        Sunken, ///< a 2-pixel sunken edge around it
    };

    explicit THyperLink(QWidget* parent = nullptr);

    /// The caption, shown as it is ("&" included); the control resizes to it.
    void SetCaption(const QString& caption);
    [[nodiscard]] const QString& Caption() const { return m_caption; }

    /// The target the release processing opens (8-bit text, as stored).
    void SetHREF(std::string href) { m_href = std::move(href); }
    [[nodiscard]] const std::string& HREF() const { return m_href; }

    void SetBorderStyle(BorderStyle style);
    [[nodiscard]] BorderStyle GetBorderStyle() const { return m_borderStyle; }
    /// The background colour.
    void SetColor(const QColor& color);
    [[nodiscard]] QColor Color() const;

    void SetNotPressedColor(const QColor& color);
    void SetPressedColor(const QColor& color);
    void SetOverColor(const QColor& color);
    [[nodiscard]] QColor NotPressedColor() const { return m_notPressedColor; }
    [[nodiscard]] QColor PressedColor() const { return m_pressedColor; }
    [[nodiscard]] QColor OverColor() const { return m_overColor; }
    /// The colour the caption is drawn in now.
    [[nodiscard]] QColor TextColor() const;

    /// The page's handler, run at a click before the release processing.
    std::function<void()> OnClick;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont captionFont() const;
    [[nodiscard]] int border() const { return m_borderStyle == BorderStyle::Sunken ? 2 : 0; }
    void fitToCaption();
    void releaseProcessing(bool inside, Qt::MouseButton button);

    QString m_caption;
    std::string m_href;
    BorderStyle m_borderStyle = BorderStyle::None;
    QColor m_notPressedColor{0x00, 0x00, 0xFF};
    QColor m_pressedColor{0xFF, 0x00, 0x00};
    QColor m_overColor{0x00, 0x80, 0x00};
    bool m_pressed = false;   // the left button went down on the control
    bool m_pressedIn = false; // ... and the pointer is on it now
    bool m_hover = false;
};

} // namespace brovix::platform
