/*
 * Keeps a data-aware control's link to one column. bind() drops any old link, makes a new
 * TFieldDataLink named after the control when a source is given, then runs the change callback
 * once; the readers return null or empty while unbound.
 */
#include "platform/controls/field_binding.h"

#include "platform/data/TDataSource.h"

#include <QObject>
#include <QString>

namespace brovix::platform {

FieldBinding::FieldBinding() = default;
FieldBinding::~FieldBinding() = default;

void FieldBinding::bind(data::TDataSource* source, std::string_view controlName, std::string_view field,
                        const std::function<void()>& onChange) {
    m_link.reset(); // the old link goes first: a control follows one column
    m_field = std::string(field);
    if (source)
        m_link = std::make_unique<data::TFieldDataLink>(source, std::string(controlName), m_field, onChange);
    // Runs even for a null source, when displayText() and text() give empty, so the control shows
    // itself unbound at once.
    if (onChange)
        onChange();
}

data::TDataSource* FieldBinding::dataSource() const {
    return m_link ? m_link->DataSource() : nullptr;
}

std::string FieldBinding::displayText() const {
    return m_link ? m_link->DisplayText() : std::string();
}

std::string FieldBinding::text() const {
    return m_link ? m_link->Text() : std::string();
}

std::string controlName(const QObject& control, std::string_view fallback) {
    const QString name = control.objectName();
    return name.isEmpty() ? std::string(fallback) : name.toStdString();
}

} // namespace brovix::platform
