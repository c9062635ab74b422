/*
 * Reads a whole catalog table through the reader process in one open, then moves a cursor over the
 * rows it holds. Open runs the work only once, and a failure is trimmed, kept for OpenError and
 * shown. The moves only change m_current and the Bof/Eof flags. notify tells each attached data
 * source of an open, close or move.
 */
#include "platform/data/TADODataSet.h"

#include "common/text.h"
#include "platform/data/TDataSource.h"
#include "platform/data/data_error.h"
#include "platform/data/message_text.h"
#include "platform/data/open_catalog.h"
#include "platform/data/reader_protocol.h"
#include "platform/data/value_format.h"

#include <algorithm>
#include <unistd.h>

namespace brovix::data {

TADODataSet::TADODataSet(ErrorReporter* reporter, const DataAccessComponents& components)
    : m_reporter(reporter), m_odbcinst(std::make_unique<OdbcInstLibrary>(components.odbcinstLibrary)),
      m_reader(components.readerProgram, components.readerIdleTimeout, components.readerKeepConnection,
               components.readerConnectTimeout) {
    // The reader process stands in for the database driver: without it no
    // data set can work, just as without the configuration library.
    if (::access(components.readerProgram.c_str(), X_OK) != 0)
        throw ComponentsMissingError();
}

// Clears each attached source's back pointer, so a source that outlives this data set stops
// reaching it.
TADODataSet::~TADODataSet() {
    for (TDataSource* source : m_sources)
        if (source)
            source->m_dataSet = nullptr;
}

void TADODataSet::open() {
    CatalogRequest request{m_connectionString, {}, m_maxRecords, {}};
    switch (m_commandType) {
    case TCommandType::cmdText:
    case TCommandType::cmdUnknown:
        // The data source's driver decides whether the text runs as it is
        // or names a table of the catalog file.
        request.commandText = m_commandText;
        break;
    case TCommandType::cmdTable:
    case TCommandType::cmdTableDirect:
        request.table = m_commandText;
        break;
    default:
        throw DataError("Only SQL commands and table names can be executed");
    }
    // Parameters are checked after the command type, so a stored procedure given parameters fails
    // on its type first.
    if (!m_parameters.empty())
        throw DataError("The command takes no parameters, but " + std::to_string(m_parameters.size()) +
                        " were given");
    m_table = readCatalogTable(*m_odbcinst, m_reader, request);
}

bool TADODataSet::Open() {
    // A later call never retries: it returns false after a failed open, and true until
    // SetActive(false), then false.
    if (m_openAttempted)
        return m_active;
    m_openAttempted = true;
    try {
        open();
    } catch (const std::exception& e) {
        // Every failure of the open is this data set's: memory, file system,
        // the reader. None may escape into the window being built.
        m_table = TableData{};
        // Discards anything open() left behind, so RecordCount() is 0 and field reads are empty
        // after a failure.
        report(e.what());
        return false;
    }
    m_active = true;
    m_current = 0;
    m_bof = true;
    // An empty table opens with both Bof and Eof true and RecNo 0.
    m_eof = RecordCount() == 0;
    notify(DataChange::Opened);
    return true;
}

void TADODataSet::SetActive(bool active) {
    if (active) {
        Open();
        return;
    }
    if (!m_active)
        return;
    m_active = false;
    // Open() runs only once, so a data set closed here cannot be opened again.
    m_table = TableData{};
    m_current = 0;
    m_bof = m_eof = true;
    notify(DataChange::Closed);
}

void TADODataSet::First() {
    if (!m_active)
        return;
    m_current = 0;
    m_bof = true;
    m_eof = RecordCount() == 0;
    notify(DataChange::RecordChanged);
}

void TADODataSet::Last() {
    if (!m_active)
        return;
    const std::size_t count = RecordCount();
    // With 5 rows the index becomes 4, Eof true and Bof false. With none it stays 0 and both flags
    // are true.
    m_current = count ? count - 1 : 0;
    m_eof = true;
    m_bof = count == 0;
    notify(DataChange::RecordChanged);
}

void TADODataSet::Next() {
    if (!m_active || m_eof)
        return;
    m_bof = m_eof = false;
    // At the last row Next sets Eof without moving. With 3 rows at index 2 it stays 2, and the
    // following Next returns early.
    if (m_current + 1 < RecordCount())
        ++m_current;
    else
        m_eof = true;
    notify(DataChange::RecordChanged);
}

void TADODataSet::Prior() {
    if (!m_active || m_bof)
        return;
    m_bof = m_eof = false;
    // Clearing both flags first means a move off one end clears the other. At index 0 Prior only
    // sets Bof.
    if (m_current > 0)
        --m_current;
    else
        m_bof = true;
    notify(DataChange::RecordChanged);
}

std::optional<std::size_t> TADODataSet::FindField(std::string_view name) const {
    const auto& columns = m_table.columns;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (text::equalsIgnoreCaseUtf8(columns[i].name, name))
            return i;
    return std::nullopt;
}

std::size_t TADODataSet::FieldByName(std::string_view name) const {
    if (const auto field = FindField(name))
        return *field;
    throw DataError("Field '" + std::string(name) + "' not found");
}

std::string_view TADODataSet::FieldText(std::size_t field) const {
    // A closed data set, a column past the end or an empty table gives an empty view instead of
    // reading rows.
    if (!m_active || field >= m_table.columns.size() || RecordCount() == 0)
        return {};
    return m_table.rows.text(m_current, field);
}

std::string TADODataSet::FieldDisplayText(std::size_t field) const {
    const std::string_view plain = FieldText(field);
    // FieldText returns empty for an out-of-range column, so columns[field] is read only with a
    // valid index.
    if (!plain.empty() && m_table.columns[field].type == wire::kTypeCurrency)
        return currencyDisplayFromPlain(plain);
    return std::string(plain);
}

bool TADODataSet::ReportMissingField(std::string_view controlName, std::string_view fieldName) {
    // The flag is per data set: once any control's missing column is reported, other missing
    // columns go unreported.
    if (m_missingFieldReported)
        return false;
    m_missingFieldReported = true;
    const std::string message =
        std::string(controlName) + ": Field '" + std::string(fieldName) + "' not found";
    if (m_reporter)
        m_reporter->showError(message);
    return true;
}

void TADODataSet::report(const std::string& message) {
    m_openError = trimLayerMessage(message);
    if (m_reporter)
        m_reporter->showError(m_openError);
}

void TADODataSet::attach(TDataSource* source) {
    // Attaching twice keeps one entry, so each source is told of each change once.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void TADODataSet::detach(TDataSource* source) {
    std::erase(m_sources, source);
}

void TADODataSet::notify(DataChange change) {
    // Indexed: a receiver may detach a data source meanwhile.
    for (std::size_t i = 0; i < m_sources.size(); ++i)
        m_sources[i]->dataSetChanged(change);
}

} // namespace brovix::data
