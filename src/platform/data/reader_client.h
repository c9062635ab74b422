#pragma once

#include "platform/data/row_store.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brovix::data {

namespace readers {
class ReaderProcess;
}

/// One column of a table as the reader describes it.
struct ColumnInfo {
    std::string name;
    std::uint8_t type = 0; ///< libmdb's type code
};

/// A table read whole: its columns and all rows as text.
struct TableData {
    std::vector<ColumnInfo> columns;
    RowStore rows;
};

/// Why the reader process gave no table.
class ReaderFailure : public std::runtime_error {
public:
    enum class Kind {
        CannotStart,     ///< the reader program could not be started (detail: system text)
        CannotOpen,      ///< the parser rejected the file
        NoTable,         ///< no such table
        Damaged,         ///< the table cannot be read (detail: what)
        Crashed,         ///< the reader ended by a signal (detail: signal name)
        Failed,          ///< the reader ended without a complete reply
        TimedOut,        ///< the reader sent nothing for too long
        Driver,          ///< the ODBC driver refused (detail: its diagnostic text)
        ConnectTimedOut, ///< no connection within the limit (detail: the driver's text, or ours)
    };
    ReaderFailure(Kind kind, std::string detail)
        : std::runtime_error(detail), m_kind(kind), m_detail(std::move(detail)) {}
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const std::string& detail() const { return m_detail; }

private:
    Kind m_kind;
    std::string m_detail;
};

/// Runs a reader process for one table and collects its reply. The call is
/// synchronous; the reader gets its request over a socket (never on its
/// command line) and runs with its output discarded. The catalog file's
/// reader runs with an empty environment; the ODBC reader with this
/// process's, which is where the driver manager and drivers find their
/// settings. Once the ODBC reader has sent its whole reply the call returns
/// without waiting for the driver's teardown; that reader waits a while with
/// its connection for the next data set of the same source, then ends and
/// is reaped later.
class ReaderClient {
public:
    /// `program`: the reader executable; `idleTimeout`: how long the reader may
    /// stay silent before it is stopped.
    /// `keepConnection`: how long the ODBC reader keeps its connection for
    /// the next data set after a reply (0: it ends after each).
    /// `connectTimeout`: how long the ODBC reader's driver may take to make
    /// its connection; the driver is told, and a reader that has not
    /// connected a little after it is stopped.
    explicit ReaderClient(std::filesystem::path program,
                          std::chrono::milliseconds idleTimeout = std::chrono::seconds(60),
                          std::chrono::milliseconds keepConnection = std::chrono::seconds(5),
                          std::chrono::milliseconds connectTimeout = std::chrono::seconds(10));
    /// Reaps the ODBC readers that have ended since their replies came.
    ~ReaderClient();
    ReaderClient(const ReaderClient&) = default;
    ReaderClient& operator=(const ReaderClient&) = default;

    /// The reader's fixed place: <folder of this program>/<reader folder>/brovix-mdb-reader,
    /// where the reader folder is the installed libexec/brovix relative to bin
    /// (../libexec/brovix by default), fixed when the program is configured.
    static std::filesystem::path defaultProgram();

    [[nodiscard]] const std::filesystem::path& program() const { return m_program; }
    /// The ODBC reader: brovix-odbc-reader beside the catalog file's reader.
    [[nodiscard]] const std::filesystem::path& queryProgram() const { return m_queryProgram; }

    /// Reads `table` of `file` (at most `maxRows` rows, 0 for all). Throws
    /// ReaderFailure.
    [[nodiscard]] TableData readTable(const std::filesystem::path& file, const std::string& table,
                                      std::uint64_t maxRows = 0) const;

    /// Runs `command` through unixODBC with the ODBC connection string
    /// `connection`, handed to the driver as it is (at most `maxRows` rows, 0
    /// for all). `source` stands for the data source's settings in force: the
    /// reader and its connection serve the next data set only when they and
    /// this process's environment are the same. Throws ReaderFailure; a
    /// refusal of the driver is Kind::Driver with the driver's own text.
    /// A connection not made within the connect time-out is Kind::ConnectTimedOut
    /// with the driver's text, or "The data source did not answer within N
    /// seconds."; the other data sets of that source then fail at once with
    /// the same.
    [[nodiscard]] TableData readQuery(const std::string& connection, const std::string& command,
                                      std::uint64_t maxRows = 0, std::string_view source = {}) const;

    [[nodiscard]] std::chrono::milliseconds idleTimeout() const { return m_idleTimeout; }
    [[nodiscard]] std::chrono::milliseconds keepConnection() const { return m_keepConnection; }
    [[nodiscard]] std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
    /// How long a reader may take to say that it has connected: the connect
    /// time-out and a grace for the driver's own account of it to arrive.
    [[nodiscard]] std::chrono::milliseconds connectWait() const;

    // For reading ahead: the requests readTable() and readQuery() send, and
    // their replies, read ahead into `reader`, taken as they take them.
    [[nodiscard]] static std::string tableRequest(const std::filesystem::path& file, const std::string& table,
                                                  std::uint64_t maxRows);
    [[nodiscard]] std::string queryRequest(const std::string& connection, const std::string& command,
                                           std::uint64_t maxRows) const;
    /// The catalog file's reader's reply; `reader` is reaped.
    [[nodiscard]] TableData finishTableReply(readers::ReaderProcess& reader) const;
    /// An ODBC reader's reply to one request.
    [[nodiscard]] TableData finishQueryReply(readers::ReaderProcess& reply) const;

private:
    std::filesystem::path m_program;
    std::filesystem::path m_queryProgram;
    std::chrono::milliseconds m_idleTimeout;
    std::chrono::milliseconds m_keepConnection;
    std::chrono::milliseconds m_connectTimeout;
};

} // namespace brovix::data
