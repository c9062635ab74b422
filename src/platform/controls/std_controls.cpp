/*
 * Builds the Qt widgets behind the form controls: text-only labels, buttons that route clicks
 * through the message dispatch, and a tab control whose shortcuts wrap at both ends. Labels,
 * buttons and pages each take their caption as the name a screen reader speaks.
 */
#include "platform/controls/std_controls.h"

#include "platform/forms/TApplication.h"

#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace brovix::platform {

TLabel::TLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setTextFormat(Qt::PlainText);
    setAccessibleName(caption);
}

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // '&' marks a mnemonic in the caption, so it is stripped from the spoken name: "&Help" is read
    // as "Help".
    setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            dispatchEvent(OnClick);
    });
}

TBitBtn::TBitBtn(const QString& caption, Kind kind, QWidget* parent) : TButton(caption, parent) {
    if (kind == Kind::Help)
        setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
    setUsesScrollButtons(true);
    setDocumentMode(false);
    for (QToolButton* arrow : tabBar()->findChildren<QToolButton*>())
        arrow->setFocusPolicy(Qt::NoFocus);
    const auto turn = [this](QKeyCombination key, int step) {
        // Each shortcut is parented to the control, so Qt deletes it with the control, but it
        // fires from anywhere in the window.
        new QShortcut(
            QKeySequence(key), this, this, [this, step] { SelectNextPage(step); }, Qt::WindowShortcut);
    };
    turn(Qt::CTRL | Qt::Key_Tab, 1);
    turn(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1);
    turn(Qt::CTRL | Qt::Key_PageDown, 1);
    turn(Qt::CTRL | Qt::Key_PageUp, -1);
}

QString TPageControl::KeysText() {
    return QStringLiteral("Ctrl+Tab or Ctrl+PgDown: next page; Ctrl+Shift+Tab or Ctrl+PgUp: previous page");
}

void TPageControl::SelectNextPage(int step) {
    const int pages = count();
    if (pages == 0)
        return;
    // Adding `pages` before the second modulo brings a negative remainder into range. With 4 pages
    // at index 0 and step -1: (-1 % 4 + 4) % 4 = 3.
    setCurrentIndex(((currentIndex() + step) % pages + pages) % pages);
}

TTabSheet* TPageControl::AddPage(const QString& caption, const QString& name) {
    auto* page = new TTabSheet(this);
    page->setObjectName(name);
    page->setAccessibleName(caption);
    addTab(page, caption);
    return page;
}

} // namespace brovix::platform
