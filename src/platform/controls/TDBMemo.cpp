/*
 * Shows one bound column's display text as read-only plain text, wrapped to the widget's width
 * under a permanent vertical scroll bar. The callback given to the binding refills it, and each
 * paint is followed by mendFrameAtFractionalScale.
 */
#include "platform/controls/TDBMemo.h"

#include "platform/controls/device_frame.h"
#include "platform/rtf/rtf_reader.h"

#include <QEvent>
#include <QScrollBar>

namespace brovix::platform {

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TDBMemo::Bind(data::TDataSource* source, std::string_view field) {
    // The UTF-8 display text passes through rtf::unixLineEnds before it replaces the whole
    // content.
    m_binding.bind(source, controlName(*this, "TDBMemo"), field,
                   [this] { setPlainText(rtf::unixLineEnds(QString::fromUtf8(m_binding.displayText()))); });
}

bool TDBMemo::event(QEvent* event) {
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint)
        mendFrameAtFractionalScale(*this);
    return handled;
}

} // namespace brovix::platform
