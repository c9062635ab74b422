/*
 * Passes data-set changes from a TADODataSet to its data sources and from each source to its
 * links. Either end clears the other's back pointers when destroyed. A TFieldDataLink looks up its
 * column by name when the data set opens, has a missing one reported, and reads the current
 * record's text through the column.
 */
#include "platform/data/TDataSource.h"

#include <algorithm>

namespace brovix::data {

TDataSource::~TDataSource() {
    // Detaching first removes this source from the data set's list and notifies the links before
    // their back pointers are cleared.
    SetDataSet(nullptr);
    for (TDataLink* link : m_links)
        if (link)
            link->m_source = nullptr;
}

void TDataSource::SetDataSet(TADODataSet* dataSet) {
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->detach(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->attach(this);
    // Every switch tells the links Opened or Closed from Active(), so field links resolve or drop
    // their column at once.
    dataSetChanged(Active() ? DataChange::Opened : DataChange::Closed);
}

void TDataSource::dataSetChanged(DataChange change) {
    // Indexed, and links removed meanwhile leave a gap: a control may be
    // destroyed by what it does when told.
    ++m_notifying;
    for (std::size_t i = 0; i < m_links.size(); ++i)
        if (TDataLink* link = m_links[i])
            link->DataSetChanged(change);
    // Only the outermost pass compacts the list, so nested notifications never see indexes shift.
    if (--m_notifying == 0)
        std::erase(m_links, nullptr);
}

void TDataSource::attach(TDataLink* link) {
    m_links.push_back(link);
}

void TDataSource::detach(TDataLink* link) {
    // During a notification the entry is nulled, not erased, so the running loop keeps its
    // positions.
    if (m_notifying)
        std::replace(m_links.begin(), m_links.end(), link, static_cast<TDataLink*>(nullptr));
    else
        std::erase(m_links, link);
}

TDataLink::TDataLink(TDataSource* source) {
    SetDataSource(source);
}

TDataLink::~TDataLink() {
    if (m_source)
        m_source->detach(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (m_source)
        m_source->detach(this);
    m_source = source;
    if (m_source)
        m_source->attach(this);
}

TCallbackDataLink::TCallbackDataLink(TDataSource* source, Callback callback)
    : TDataLink(source), m_callback(std::move(callback)) {}

void TCallbackDataLink::DataSetChanged(DataChange change) {
    if (m_callback)
        m_callback(change);
}

TFieldDataLink::TFieldDataLink(TDataSource* source, std::string controlName, std::string fieldName,
                               Callback onChange)
    : TDataLink(source), m_controlName(std::move(controlName)), m_fieldName(std::move(fieldName)),
      m_onChange(std::move(onChange)) {
    if (Active())
        resolve();
}

void TFieldDataLink::resolve() {
    m_field.reset();
    TADODataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    // A missing column leaves m_field empty, so DisplayText and Text return empty strings.
    m_field = dataSet->FindField(m_fieldName);
    if (!m_field)
        dataSet->ReportMissingField(m_controlName, m_fieldName);
}

void TFieldDataLink::DataSetChanged(DataChange change) {
    if (change == DataChange::Opened)
        resolve();
    else if (change == DataChange::Closed)
        m_field.reset();
    if (m_onChange)
        m_onChange();
}

std::string TFieldDataLink::DisplayText() const {
    return HasField() ? DataSet()->FieldDisplayText(*m_field) : std::string();
}

std::string TFieldDataLink::Text() const {
    return HasField() ? std::string(DataSet()->FieldText(*m_field)) : std::string();
}

} // namespace brovix::data
