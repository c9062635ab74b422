#pragma once

#include "platform/data/TADODataSet.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brovix::data {

class TDataLink;

/// Binds a data set to the data-aware controls and the record navigator of
/// one page or window: they follow it through TDataLink objects.
class TDataSource {
public:
    TDataSource() = default;
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    /// The data set the links follow (not owned; may be null).
    void SetDataSet(TADODataSet* dataSet);
    [[nodiscard]] TADODataSet* DataSet() const { return m_dataSet; }

    /// Open and readable: the data set is set and Active.
    [[nodiscard]] bool Active() const { return m_dataSet && m_dataSet->Active(); }

private:
    friend class TADODataSet;
    friend class TDataLink;
    void dataSetChanged(DataChange change);
    void attach(TDataLink* link);
    void detach(TDataLink* link);

    TADODataSet* m_dataSet = nullptr;
    std::vector<TDataLink*> m_links;
    int m_notifying = 0;
};

/// Something that follows a data source: a control or a navigator. Told of
/// every change in the order the links were made. Links and data sources may
/// be destroyed in any order.
class TDataLink {
public:
    explicit TDataLink(TDataSource* source = nullptr);
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    void SetDataSource(TDataSource* source);
    [[nodiscard]] TDataSource* DataSource() const { return m_source; }
    [[nodiscard]] TADODataSet* DataSet() const { return m_source ? m_source->DataSet() : nullptr; }
    /// The data set is open.
    [[nodiscard]] bool Active() const { return m_source && m_source->Active(); }

protected:
    /// Opened, closed, or moved to another record (after a move that
    /// refreshes; a Next at the end or a Prior at the beginning tells nothing).
    virtual void DataSetChanged(DataChange change) = 0;

private:
    friend class TDataSource;
    TDataSource* m_source = nullptr;
};

/// A link that calls a function on every change; for navigators, which read
/// Active(), Bof() and Eof() of the data set when told.
class TCallbackDataLink : public TDataLink {
public:
    using Callback = std::function<void(DataChange)>;
    TCallbackDataLink(TDataSource* source, Callback callback);

protected:
    void DataSetChanged(DataChange change) override;

private:
    Callback m_callback;
};

/// A data-aware control's link to one column, by name, without regard to
/// letter case. The column is looked up when the data set opens (or at once
/// when it is open already); a missing column is reported once per data set
/// as "<control>: Field '<column>' not found" and the control then shows
/// nothing.
class TFieldDataLink : public TDataLink {
public:
    using Callback = std::function<void()>;
    /// `onChange` runs whenever the control should show the current value again.
    TFieldDataLink(TDataSource* source, std::string controlName, std::string fieldName, Callback onChange);

    [[nodiscard]] const std::string& ControlName() const { return m_controlName; }
    [[nodiscard]] const std::string& FieldName() const { return m_fieldName; }
    /// The data set is open and has the column.
    [[nodiscard]] bool HasField() const { return Active() && m_field.has_value(); }
    /// Display form of the current value; empty without a value.
    [[nodiscard]] std::string DisplayText() const;
    /// Plain form of the current value (what handlers read); empty without a value.
    [[nodiscard]] std::string Text() const;

protected:
    void DataSetChanged(DataChange change) override;

private:
    void resolve();

    std::string m_controlName;
    std::string m_fieldName;
    Callback m_onChange;
    std::optional<std::size_t> m_field;
};

} // namespace brovix::data
