#include "platform/data/reader/long_value_pages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brovix::data::reader {

namespace {

/// A row-table entry's flag bits (deleted, moved) lie above this.
constexpr unsigned kOffsetMask = 0x1FFF;

unsigned loadU16(const std::vector<unsigned char>& page, std::size_t at) {
    return static_cast<unsigned>(page[at] | (page[at + 1] << 8));
}

} // namespace

LongValuePages::LongValuePages(const std::string& path, std::size_t pageSize, std::size_t rowCountOffset)
    : m_file(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), m_pageSize(pageSize),
      m_rowCountOffset(rowCountOffset), m_page(pageSize) {}

bool LongValuePages::load(std::uint32_t page) {
    if (page == m_loaded)
        return true;
    m_loaded = kNoPage;
    if (page == 0)
        return false; // the file's header: never a long value's
    const auto offset = static_cast<off_t>(page) * static_cast<off_t>(m_pageSize);
    std::size_t got = 0;
    while (got < m_pageSize) {
        const ssize_t n =
            ::pread(m_file.get(), m_page.data() + got, m_pageSize - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // past the end of a cut file, or unreadable
        got += static_cast<std::size_t>(n);
    }
    m_loaded = page;
    return true;
}

bool LongValuePages::row(std::int32_t pointer, std::span<const unsigned char>& row) {
    const auto page = static_cast<std::uint32_t>(pointer) >> 8;
    const std::size_t number = static_cast<std::uint32_t>(pointer) & 0xFF;
    if (!load(page))
        return false;
    // The row table: a count, then each row's start; rows are packed from the
    // page's end downwards, so a row ends where the one before it starts.
    const std::size_t entry = m_rowCountOffset + 2 + number * 2;
    if (entry + 2 > m_pageSize)
        return false;
    const unsigned start = loadU16(m_page, entry);
    const std::size_t end = number == 0 ? m_pageSize : loadU16(m_page, entry - 2) & kOffsetMask;
    // A row marked deleted or moved is not a value's.
    if (start >= m_pageSize || start > end || end > m_pageSize)
        return false;
    row = {m_page.data() + start, end - start};
    return true;
}

} // namespace brovix::data::reader
