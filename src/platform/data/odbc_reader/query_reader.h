#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brovix::data::odbcreader {

/// The driver manager's environment and the connection kept between the
/// requests of one data set and the next: opening a catalog on a server runs
/// one command for each table, and a connection (with its log-in) per table
/// would cost more than most tables take to read.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Runs `command` through the connection made with `connection` (an ODBC
    /// connection string, handed to the driver unchanged; the kept connection
    /// when it was made with the same string and still works, else a new
    /// one, which the driver may take `connectMillis` to make) and writes the
    /// reply frames to `fd`: that the connection is there, the columns, every
    /// row (at most `maxRows` when not 0) as text in the forms the catalog
    /// file's reader gives, or the driver's own diagnostic text. Returns false
    /// when writing to `fd` failed.
    bool sendQuery(int fd, const std::string& connection, const std::string& command, std::uint64_t maxRows,
                   std::uint32_t connectMillis);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace brovix::data::odbcreader
