#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QObject;

namespace brovix::data {
class TDataSource;
class TFieldDataLink;
} // namespace brovix::data

namespace brovix::platform {

/// What a data-aware control keeps of the column it shows: the link to the
/// data source, made when the control is bound, named after the control so
/// that a missing column is reported as "<control>: Field '<column>' not
/// found".
class FieldBinding {
public:
    FieldBinding();
    ~FieldBinding();
    FieldBinding(const FieldBinding&) = delete;
    FieldBinding& operator=(const FieldBinding&) = delete;

    /// Follows column `field` of `source` (null: none); `onChange` runs now
    /// and whenever the control should show the current value again.
    void bind(data::TDataSource* source, std::string_view controlName, std::string_view field,
              const std::function<void()>& onChange);

    [[nodiscard]] data::TDataSource* dataSource() const;
    [[nodiscard]] const std::string& dataField() const { return m_field; }
    /// Display form of the current value; empty without one.
    [[nodiscard]] std::string displayText() const;
    /// Plain form of the current value, read afresh; empty without one.
    [[nodiscard]] std::string text() const;

private:
    std::string m_field;
    std::unique_ptr<data::TFieldDataLink> m_link;
};

/// The name a control reports itself by: its object name, or `fallback`.
std::string controlName(const QObject& control, std::string_view fallback);

} // namespace brovix::platform
