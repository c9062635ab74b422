#pragma once

#include "platform/controls/field_binding.h"

#include <QLabel>
#include <string>
#include <string_view>

namespace brovix::platform {

/// A display-only, data-aware single-line text: shows the display form of
/// one column of the current record. It has a fixed size set by its owner,
/// never wraps, clips at its right edge (no "..."), shows "&" as itself, and
/// takes no keyboard focus. A hidden one serves handlers as the source of a
/// column's plain text (FieldText()).
class TDBText : public QLabel {
    Q_OBJECT

public:
    explicit TDBText(QWidget* parent = nullptr);

    /// Binds to `field` of `source`, named after objectName() for the
    /// missing-column report; shows the current value at once.
    void Bind(data::TDataSource* source, std::string_view field);
    [[nodiscard]] data::TDataSource* DataSource() const { return m_binding.dataSource(); }
    [[nodiscard]] const std::string& DataField() const { return m_binding.dataField(); }

    /// What the control shows: the display form of the current value.
    [[nodiscard]] std::string DisplayText() const { return m_binding.displayText(); }
    /// The plain form of the current value (the field's edit text), read
    /// afresh from the data set; empty without a value or while it is closed.
    [[nodiscard]] std::string FieldText() const { return m_binding.text(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FieldBinding m_binding;
};

} // namespace brovix::platform
