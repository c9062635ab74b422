#include "TDBText.h"

#include <QPainter>

namespace brovix::platform {

TDBText::TDBText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
}

void TDBText::Bind(data::TDataSource* source, std::string_view field) {
    m_binding.bind(source, controlName(*this, "TDBText"), field,
                   [this] { setText(qText(m_binding.displayText())); });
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
