#pragma once

#include <cstdint>
#include <string>

namespace brovix::data::reader {

/// Reads every row (at most `maxRows` when not 0) of `table` in the catalog
/// file `path` with libmdb and writes the reply frames to `fd`. Returns false
/// when writing to `fd` failed (the data set is gone).
bool sendTable(int fd, const std::string& path, const std::string& table, std::uint64_t maxRows);

} // namespace brovix::data::reader
