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
class TPageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit TPageControl(QWidget* parent);

    TTabSheet* AddPage(const QString& caption, const QString& name);
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index) { setCurrentIndex(index); }
};

} // namespace brovix::platform
