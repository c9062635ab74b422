/*
 * Provides low-level page building: little-endian writers, a PageStore owning every page by its
 * number, RowPages packing rows into data pages, usage maps, and chained table-definition pages.
 * RowPages fills row data from the page end downwards while the row-offset table grows up from the
 * 14-byte header, and it keeps the free-space field at offset 2 equal to the gap between them.
 * RowPages and buildUsageMap both allocate from the same store, so page numbers follow the order
 * of their calls.
 */
#include "catalog/jet4_page.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace brovix::catalog::jet4 {

// The value is stored low byte first, and both bytes must lie inside `out`.
void put16(std::span<std::uint8_t> out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::span<std::uint8_t> out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void append16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A page's number is its index in m_pages.
std::uint32_t PageStore::allocate() {
    m_pages.emplace_back(kPageSize, std::uint8_t{0});
    return static_cast<std::uint32_t>(m_pages.size() - 1);
}

std::vector<std::byte> PageStore::image() const {
    std::vector<std::byte> out(m_pages.size() * kPageSize);
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        std::memcpy(out.data() + i * kPageSize, m_pages[i].data(), kPageSize);
    }
    return out;
}

void RowPages::startPage() {
    const std::uint32_t number = m_store.allocate();
    Page& page = m_store.at(number);
    // A data page header holds the type byte, 0x01 at byte 1, the free space at byte 2, the owner
    // at byte 4 and the row count at kRowCountOffset.
    page[0] = kPageData;
    page[1] = 0x01;
    put32(page, 4, m_owner);
    put16(page, 2, static_cast<std::uint16_t>(kPageSize - kDataPageHeaderSize));
    m_pages.push_back(number);
    m_rows = 0;
    // m_freeEnd is the lowest byte used by row data; the page size means no rows yet.
    m_freeEnd = kPageSize;
}

std::uint32_t RowPages::add(std::span<const std::uint8_t> row) {
    if (row.empty() || row.size() > kMaxRowSize) {
        throw std::logic_error("row size out of range");
    }
    // A row needs its own bytes plus a 2-byte offset entry. On an empty page 4096 - 14 = 4082
    // bytes are free, so a row of kMaxRowSize (4080) fits exactly.
    const auto fits = [&] {
        return !m_pages.empty() && m_rows < kMaxRowsPerPage &&
               row.size() + 2 <= m_freeEnd - (kDataPageHeaderSize + 2 * m_rows);
    };
    if (!fits()) {
        startPage();
    }
    Page& page = m_store.at(m_pages.back());
    m_freeEnd -= row.size();
    std::memcpy(page.data() + m_freeEnd, row.data(), row.size());
    // The offset entry of row m_rows sits at 14 + 2 * m_rows and holds the row's start within the
    // page.
    put16(page, kDataPageHeaderSize + 2 * m_rows, static_cast<std::uint16_t>(m_freeEnd));
    ++m_rows;
    put16(page, kRowCountOffset, static_cast<std::uint16_t>(m_rows));
    // The free space is recomputed after the row count is raised, so it already accounts for the
    // new offset entry.
    put16(page, 2, static_cast<std::uint16_t>(m_freeEnd - (kDataPageHeaderSize + 2 * m_rows)));
    // For example, row 0 of page 3 gives the pointer 0x300.
    return pageRow(m_pages.back(), static_cast<std::uint32_t>(m_rows - 1));
}

namespace {

// The inline bitmap has 69 - 5 = 64 bytes, covering 512 pages; a bitmap page covers 4092 * 8 =
// 32736 pages; the 68 bytes after the type byte hold 17 pointers.
constexpr std::size_t kInlineBitmapBytes = kUsageMapSize - 5;
constexpr std::size_t kInlineBitmapPages = kInlineBitmapBytes * 8;
constexpr std::size_t kBitmapPageBytes = kPageSize - 4;
constexpr std::size_t kBitmapPagePages = kBitmapPageBytes * 8;
constexpr std::size_t kReferenceSlots = (kUsageMapSize - 1) / 4;

} // namespace

std::vector<std::uint8_t> buildUsageMap(std::span<const std::uint32_t> pages, PageStore& store) {
    std::vector<std::uint8_t> map(kUsageMapSize, 0);
    // `pages` must be ascending. The map stays inline while the last page minus the first is under
    // 512: pages 10 to 521 fit, with bits counted from page 10.
    if (pages.empty() || pages.back() - pages.front() < kInlineBitmapPages) {
        const std::uint32_t start = pages.empty() ? 0 : pages.front();
        map[0] = 0x00;
        put32(map, 1, start);
        for (const std::uint32_t page : pages) {
            const std::size_t bit = page - start;
            map[5 + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
        }
        return map;
    }
    // Each slot points to a bitmap page covering a fixed range of page numbers.
    map[0] = 0x01;
    std::size_t i = 0;
    while (i < pages.size()) {
        // Slot k covers pages k*32736 up to (k+1)*32736 - 1; page 40000 goes to slot 1, bit 7264.
        const std::size_t slot = pages[i] / kBitmapPagePages;
        // With 17 slots the reference map reaches only pages below 17 * 32736 = 556512.
        if (slot >= kReferenceSlots) {
            throw std::logic_error("page number beyond the usage map's reach");
        }
        // The bitmap page is allocated after the listed pages already exist, so it is not one of
        // them.
        const std::uint32_t bitmapPage = store.allocate();
        Page& bitmap = store.at(bitmapPage);
        bitmap[0] = kPageUsageBitmap;
        bitmap[1] = 0x01;
        put32(map, 1 + 4 * slot, bitmapPage);
        // The inner loop takes in every page of the same slot; because `pages` is ascending, each
        // slot gets just one bitmap page.
        for (; i < pages.size() && pages[i] / kBitmapPagePages == slot; ++i) {
            const std::size_t bit = pages[i] % kBitmapPagePages;
            bitmap[4 + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
        }
    }
    return map;
}

namespace {
constexpr std::size_t kDefinitionHeaderSize = 8;
constexpr std::size_t kDefinitionChunk = kPageSize - kDefinitionHeaderSize;
} // namespace

// Each page carries 4088 bytes after its 8-byte header: 5000 bytes need 2 pages, and an empty
// definition still gets 1.
std::size_t definitionPageCount(std::size_t definitionSize) {
    return std::max<std::size_t>(1, (definitionSize + kDefinitionChunk - 1) / kDefinitionChunk);
}

void writeDefinitionPages(PageStore& store, std::span<const std::uint32_t> pages,
                          std::span<const std::uint8_t> definition) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Page& page = store.at(pages[i]);
        // begin is clamped so that pages beyond the definition get a length of 0 instead of
        // reading past its end.
        const std::size_t begin = std::min(definition.size(), i * kDefinitionChunk);
        const std::size_t length = std::min(definition.size() - begin, kDefinitionChunk);
        page[0] = kPageTableDefinition;
        page[1] = 0x01;
        put16(page, 2, static_cast<std::uint16_t>(kDefinitionChunk - length));
        // Each page points to the next one in `pages`, and the last page gets 0.
        put32(page, 4, i + 1 < pages.size() ? pages[i + 1] : 0);
        std::memcpy(page.data() + kDefinitionHeaderSize, definition.data() + begin, length);
    }
}

} // namespace brovix::catalog::jet4
