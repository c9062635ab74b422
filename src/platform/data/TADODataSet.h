#pragma once

#include "platform/data/data_access_components.h"
#include "platform/data/error_reporter.h"
#include "platform/data/odbc_config.h"
#include "platform/data/reader_client.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brovix::data {

class TDataSource;

enum class TCommandType { cmdUnknown, cmdText, cmdTable, cmdStoredProc, cmdFile, cmdTableDirect };
enum class TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
enum class TCursorLocation { clUseServer, clUseClient };
enum class TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };

/// Members of the ExecuteOptions set, combined with '|'.
enum TExecuteOption : unsigned {
    eoAsyncExecute = 1,
    eoAsyncFetch = 2,
    eoAsyncFetchNonBlocking = 4,
    eoExecuteNoRecords = 8,
};

/// What a data set tells its data sources.
enum class DataChange {
    Opened,        ///< the data set opened: connect fields, show the first record
    Closed,        ///< the data set closed: show nothing
    RecordChanged, ///< a move: show the now current record
};

/// A data set reading one catalog table into a fixed, client-held set of rows
/// that can be traversed both ways. It opens once: every row is read while it
/// opens and the file is never touched afterwards. A failed open is reported
/// through the ErrorReporter and leaves the data set closed for good.
class TADODataSet {
public:
    /// Loads the data-access components; throws ComponentsMissingError when
    /// they cannot be loaded (uncaught by design: nothing works without them).
    explicit TADODataSet(ErrorReporter* reporter = nullptr, const DataAccessComponents& components = {});
    ~TADODataSet();
    TADODataSet(const TADODataSet&) = delete;
    TADODataSet& operator=(const TADODataSet&) = delete;

    // Settings; they take effect at Open().
    void SetConnectionString(std::string value) { m_connectionString = std::move(value); }
    [[nodiscard]] const std::string& ConnectionString() const { return m_connectionString; }
    void SetCommandText(std::string value) { m_commandText = std::move(value); }
    [[nodiscard]] const std::string& CommandText() const { return m_commandText; }
    void SetCommandType(TCommandType value) { m_commandType = value; }
    [[nodiscard]] TCommandType CommandType() const { return m_commandType; }
    void SetCursorType(TCursorType value) { m_cursorType = value; }
    [[nodiscard]] TCursorType CursorType() const { return m_cursorType; }
    void SetCursorLocation(TCursorLocation value) { m_cursorLocation = value; }
    [[nodiscard]] TCursorLocation CursorLocation() const { return m_cursorLocation; }
    void SetLockType(TADOLockType value) { m_lockType = value; }
    [[nodiscard]] TADOLockType LockType() const { return m_lockType; }
    void SetExecuteOptions(unsigned value) { m_executeOptions = value; }
    [[nodiscard]] unsigned ExecuteOptions() const { return m_executeOptions; }
    void SetMaxRecords(std::uint64_t value) { m_maxRecords = value; }
    [[nodiscard]] std::uint64_t MaxRecords() const { return m_maxRecords; }
    using ParameterList = std::vector<std::pair<std::string, std::string>>;
    void SetParameters(ParameterList value) { m_parameters = std::move(value); }
    [[nodiscard]] const ParameterList& Parameters() const { return m_parameters; }
    void SetErrorReporter(ErrorReporter* reporter) { m_reporter = reporter; }

    /// Opens the data set (the first call only; later calls do nothing). A
    /// failure is reported and leaves the data set closed. Returns Active().
    bool Open();
    /// Setting true opens (as Open()), false closes and releases the rows.
    void SetActive(bool active);
    [[nodiscard]] bool Active() const { return m_active; }
    /// The reported message of a failed open; empty otherwise.
    [[nodiscard]] const std::string& OpenError() const { return m_openError; }

    // Moves: O(1), no allocation. They do nothing while the data set is closed.
    void First();
    void Prior();
    void Next();
    void Last();
    /// At-beginning and at-end.
    [[nodiscard]] bool Bof() const { return m_bof; }
    [[nodiscard]] bool Eof() const { return m_eof; }
    [[nodiscard]] std::size_t RecordCount() const { return m_table.rows.rowCount(); }
    /// Index of the current row (0-based); 0 when there are none.
    [[nodiscard]] std::size_t RecNo() const { return m_current; }

    /// Columns of the open table, in table order.
    [[nodiscard]] const std::vector<ColumnInfo>& Fields() const { return m_table.columns; }
    /// Column index by name, without regard to letter case.
    [[nodiscard]] std::optional<std::size_t> FindField(std::string_view name) const;
    /// As FindField(); throws DataError "Field 'name' not found".
    [[nodiscard]] std::size_t FieldByName(std::string_view name) const;
    /// Plain form of a column of the current record: the stored text; empty
    /// for NULL, for a table without rows and while closed.
    [[nodiscard]] std::string_view FieldText(std::size_t field) const;
    /// Display form: as FieldText(), but Currency with two decimals.
    [[nodiscard]] std::string FieldDisplayText(std::size_t field) const;

    /// Reports a control whose column is missing, "Control: Field 'x' not
    /// found", once per data set; later calls do nothing. Returns whether a
    /// report was made.
    bool ReportMissingField(std::string_view controlName, std::string_view fieldName);

private:
    friend class TDataSource;
    void attach(TDataSource* source);
    void detach(TDataSource* source);
    void notify(DataChange change);
    void report(const std::string& message);
    void open();

    ErrorReporter* m_reporter;
    std::unique_ptr<OdbcInstLibrary> m_odbcinst;
    ReaderClient m_reader;

    std::string m_connectionString;
    std::string m_commandText;
    TCommandType m_commandType = TCommandType::cmdText;
    TCursorType m_cursorType = TCursorType::ctKeyset;
    TCursorLocation m_cursorLocation = TCursorLocation::clUseClient;
    TADOLockType m_lockType = TADOLockType::ltOptimistic;
    unsigned m_executeOptions = 0;
    std::uint64_t m_maxRecords = 0;
    ParameterList m_parameters;

    bool m_openAttempted = false;
    bool m_active = false;
    std::string m_openError;
    bool m_missingFieldReported = false;
    TableData m_table;
    std::size_t m_current = 0;
    bool m_bof = true;
    bool m_eof = true;

    std::vector<TDataSource*> m_sources;
};

} // namespace brovix::data
