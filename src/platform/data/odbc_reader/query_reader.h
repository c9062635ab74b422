#pragma once

#include <cstdint>
#include <string>

namespace brovix::data::odbcreader {

/// Connects through the ODBC driver manager with `connection` (an ODBC
/// connection string, handed to the driver unchanged), runs `command` and
/// writes the reply frames to `fd`: the columns, every row (at most `maxRows`
/// when not 0) as text in the forms the catalog file's reader gives, or the
/// driver's own diagnostic text. Returns false when writing to `fd` failed.
bool sendQuery(int fd, const std::string& connection, const std::string& command, std::uint64_t maxRows);

} // namespace brovix::data::odbcreader
