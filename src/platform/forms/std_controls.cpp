/*
 * Builds the form controls on Qt widgets. Each takes its accessible name from its caption, TButton
 * runs OnClick through dispatchEvent, and TPageControl creates named tab pages that it parents
 * itself.
 */
#include "platform/forms/std_controls.h"

#include "platform/forms/TApplication.h"

#include <QStyle>

namespace brovix::platform {

TLabel::TLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setTextFormat(Qt::PlainText);
    setAccessibleName(caption);
}

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // Every '&' is dropped from the accessible name, so a caption such as "&OK" is read out as
    // "OK".
    setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    connect(this, &QPushButton::clicked, this, [this] {
        // A click with no OnClick set does nothing.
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
}

TTabSheet* TPageControl::AddPage(const QString& caption, const QString& name) {
    auto* page = new TTabSheet(this);
    page->setObjectName(name);
    page->setAccessibleName(caption);
    addTab(page, caption);
    return page;
}

} // namespace brovix::platform
