#pragma once

#include "platform/controls/field_binding.h"

#include <QTextEdit>
#include <string>
#include <string_view>

namespace brovix::platform {

/// A read-only, data-aware rich-text view with a vertical scroll bar that is
/// always there: a value stored as RTF shows with its formatting, any other
/// value as plain text in the control's font.
class TDBRichEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit TDBRichEdit(QWidget* parent = nullptr);

    /// Binds to `field` of `source`, named after objectName() for the
    /// missing-column report; shows the current value at once.
    void Bind(data::TDataSource* source, std::string_view field);
    [[nodiscard]] data::TDataSource* DataSource() const { return m_binding.dataSource(); }
    [[nodiscard]] const std::string& DataField() const { return m_binding.dataField(); }

protected:
    bool event(QEvent* event) override;

private:
    void showValue();

    FieldBinding m_binding;
};

} // namespace brovix::platform
