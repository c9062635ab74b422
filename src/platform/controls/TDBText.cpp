#include "platform/controls/TDBText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace brovix::platform {

namespace {

// Screen readers meet a value field as static text: named after the caption
// it stands by, its value as the description (a plain label would offer its
// caption and no value).
class DBTextAccessible : public QAccessibleWidget {
public:
    explicit DBTextAccessible(TDBText* field) : QAccessibleWidget(field, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description)
            return static_cast<const TDBText*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* dbTextAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("brovix::platform::TDBText") && object && object->isWidgetType())
        return new DBTextAccessible(static_cast<TDBText*>(object));
    return nullptr;
}

} // namespace

TDBText::TDBText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    static const bool installed = (QAccessible::installFactory(dbTextAccessible), true);
    (void)installed;
}

void TDBText::Bind(data::TDataSource* source, std::string_view field) {
    m_binding.bind(source, controlName(*this, "TDBText"), field, [this] {
        setText(QString::fromUtf8(m_binding.displayText()));
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    });
}

void TDBText::paintEvent(QPaintEvent* /*event*/) {
    // Drawn here rather than by QLabel: one line whatever the value holds
    // (line breaks show as blanks), cut at the edge, no mnemonic.
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine | Qt::TextExpandTabs,
                     text());
}

} // namespace brovix::platform
