#pragma once

#include "common/unique_fd.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brovix::data::reader {

/// The rows of long-value pages, read straight from the catalog file.
///
/// A table's Memo values sit on a few long-value pages, one after the other,
/// so most lookups land on the page read for the value before; libmdb reads
/// that page again for every value (and copies its page buffers three times
/// over to do so), which dominated the reading of large tables. This keeps
/// the last page read and reads a page only when asked for another.
class LongValuePages {
public:
    /// Reads `path` itself; `pageSize` and `rowCountOffset` are the file
    /// format's. A file that cannot be opened again leaves the pages
    /// unusable, and the caller reads through libmdb instead.
    LongValuePages(const std::string& path, std::size_t pageSize, std::size_t rowCountOffset);

    [[nodiscard]] bool usable() const { return m_file.valid(); }

    /// The row that `pointer` (page number << 8 | row number) names, as the
    /// page holds it; false when the page cannot be read or its row table
    /// places the row outside the page (a damaged file).
    bool row(std::int32_t pointer, std::span<const unsigned char>& row);

private:
    bool load(std::uint32_t page);

    UniqueFd m_file;
    std::size_t m_pageSize;
    std::size_t m_rowCountOffset;
    std::vector<unsigned char> m_page;
    /// The page m_page holds; none yet. Page numbers fill 24 bits at most.
    static constexpr std::uint32_t kNoPage = 0xFFFFFFFF;
    std::uint32_t m_loaded = kNoPage;
};

} // namespace brovix::data::reader
