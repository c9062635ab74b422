#pragma once

#include "catalog/jet4_header.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brovix::catalog::jet4 {

using Page = std::vector<std::uint8_t>;

/// Page types (first byte of a page).
inline constexpr std::uint8_t kPageData = 0x01;
inline constexpr std::uint8_t kPageTableDefinition = 0x02;
inline constexpr std::uint8_t kPageUsageBitmap = 0x05;

/// Data page layout: 14-byte header, then the row-offset table.
inline constexpr std::size_t kDataPageHeaderSize = 14;
inline constexpr std::size_t kRowCountOffset = 12;
/// The row number is the low byte of a page/row pointer.
inline constexpr std::size_t kMaxRowsPerPage = 255;
/// Largest row: a data page holding nothing else.
inline constexpr std::size_t kMaxRowSize = kPageSize - kDataPageHeaderSize - 2;
/// A file of Jet 4 pages may not grow past 2 GiB.
inline constexpr std::size_t kMaxPages = (std::size_t{1} << 31) / kPageSize;

/// The owner field of long-value pages: the bytes "LVAL".
inline constexpr std::uint32_t kLongValueOwner = 0x4C41564C;

constexpr std::uint32_t pageRow(std::uint32_t page, std::uint32_t row) {
    return (page << 8) | row;
}

void put16(std::span<std::uint8_t> out, std::size_t at, std::uint16_t value);
void put32(std::span<std::uint8_t> out, std::size_t at, std::uint32_t value);
void append16(std::vector<std::uint8_t>& out, std::uint16_t value);
void append32(std::vector<std::uint8_t>& out, std::uint32_t value);

/// All pages of the file, numbered by their position.
class PageStore {
public:
    /// Appends a zero-filled page and returns its number.
    std::uint32_t allocate();
    Page& at(std::uint32_t page) { return m_pages.at(page); }
    std::size_t size() const { return m_pages.size(); }
    /// The file image: every page in order.
    std::vector<std::byte> image() const;

private:
    std::vector<Page> m_pages;
};

/// Fills data pages of one owner (a table definition page, or kLongValueOwner)
/// with rows: each page is packed from its end downwards, at most
/// kMaxRowsPerPage rows, and a new page is started when a row does not fit.
class RowPages {
public:
    RowPages(PageStore& store, std::uint32_t owner) : m_store(store), m_owner(owner) {}

    /// Stores a row (1..kMaxRowSize bytes) and returns its page/row pointer.
    std::uint32_t add(std::span<const std::uint8_t> row);
    /// The pages filled so far, in order.
    const std::vector<std::uint32_t>& pages() const { return m_pages; }

private:
    void startPage();

    PageStore& m_store;
    std::uint32_t m_owner;
    std::vector<std::uint32_t> m_pages;
    std::size_t m_rows = 0;
    std::size_t m_freeEnd = 0;
};

/// Size of a usage-map row: type byte, then 68 bytes (a start page and a 64-byte
/// bitmap, or 17 bitmap-page pointers).
inline constexpr std::size_t kUsageMapSize = 69;

/// A usage-map row listing `pages` (ascending): inline (type 0) while they
/// fit in its bitmap, else a reference map (type 1) whose bitmap pages (type
/// 0x05) are added to `store`.
std::vector<std::uint8_t> buildUsageMap(std::span<const std::uint32_t> pages, PageStore& store);

/// Splits a table definition (the bytes after the 8-byte page header) over
/// table-definition pages, chained through their next-page field.
std::size_t definitionPageCount(std::size_t definitionSize);
void writeDefinitionPages(PageStore& store, std::span<const std::uint32_t> pages,
                          std::span<const std::uint8_t> definition);

} // namespace brovix::catalog::jet4
