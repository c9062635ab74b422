#include "platform/controls/TDBMemo.h"

#include <QScrollBar>

namespace brovix::platform {

QString unixLineEnds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TDBMemo::Bind(data::TDataSource* source, std::string_view field) {
    m_binding.bind(source, controlName(*this, "TDBMemo"), field,
                   [this] { setPlainText(unixLineEnds(QString::fromUtf8(m_binding.displayText()))); });
}

} // namespace brovix::platform
