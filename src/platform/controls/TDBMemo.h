#pragma once

#include "platform/controls/field_binding.h"

#include <QPlainTextEdit>
#include <string>
#include <string_view>

namespace brovix::platform {

/// A read-only, data-aware multi-line text: shows the display form of one
/// column of the current record, word-wrapped, with a vertical scroll bar
/// that is always there.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TDBMemo(QWidget* parent = nullptr);

    /// Binds to `field` of `source`, named after objectName() for the
    /// missing-column report; shows the current value at once.
    void Bind(data::TDataSource* source, std::string_view field);
    [[nodiscard]] data::TDataSource* DataSource() const { return m_binding.dataSource(); }
    [[nodiscard]] const std::string& DataField() const { return m_binding.dataField(); }

protected:
    bool event(QEvent* event) override;

private:
    FieldBinding m_binding;
};

} // namespace brovix::platform
