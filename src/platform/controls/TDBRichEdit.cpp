/*
 * Shows one bound column's display text as read-only rich text, wrapped to the widget width under
 * a permanent vertical scroll bar. Each binding callback runs showValue, which hands the text to
 * rtf::setRichOrPlainText and returns the cursor to the start.
 */
#include "platform/controls/TDBRichEdit.h"

#include "platform/controls/device_frame.h"
#include "platform/rtf/rtf_reader.h"

#include <QEvent>

namespace brovix::platform {

TDBRichEdit::TDBRichEdit(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TDBRichEdit::Bind(data::TDataSource* source, std::string_view field) {
    m_binding.bind(source, controlName(*this, "TDBRichEdit"), field, [this] { showValue(); });
}

void TDBRichEdit::showValue() {
    rtf::setRichOrPlainText(*document(), m_binding.displayText());
    moveCursor(QTextCursor::Start); // a new record is read from its top
}

bool TDBRichEdit::event(QEvent* event) {
    const bool handled = QTextEdit::event(event);
    // Runs only after QTextEdit has handled the paint; the base result is returned unchanged.
    if (event->type() == QEvent::Paint)
        mendFrameAtFractionalScale(*this);
    return handled;
}

} // namespace brovix::platform
