#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

namespace brovix::platform {

/// A plain text label; "&" shows as itself.
class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(const QString& caption, QWidget* parent);
};

/// A push button whose click runs OnClick through the message dispatch.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(const QString& caption, QWidget* parent);

    std::function<void()> OnClick;
};

/// A button with a glyph left of its caption; Kind::Help shows the stock
/// question-mark glyph.
class TBitBtn : public TButton {
    Q_OBJECT

public:
    enum class Kind { Custom, Help };
    TBitBtn(const QString& caption, Kind kind, QWidget* parent);
};

/// One page of a TPageControl.
class TTabSheet : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

/// A row of tabbed pages; the pages are selected by their index.
///
/// Keys: Ctrl+Tab and Ctrl+PgDown turn to the next page, Ctrl+Shift+Tab and
/// Ctrl+PgUp to the previous one (round from the last to the first), from
/// anywhere in the window, not only from the tabs. The scroll arrows of a
/// tab row too long for the control are for the mouse: the keys reach every
/// page, so the arrows take no focus.
class TPageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit TPageControl(QWidget* parent);

    TTabSheet* AddPage(const QString& caption, const QString& name);
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index) { setCurrentIndex(index); }
    /// The keys in words, for the window's description to screen readers.
    static QString KeysText();
    /// Turns `step` pages on (negative: back), round the ends.
    void SelectNextPage(int step);
};

} // namespace brovix::platform
