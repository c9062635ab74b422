/*
 * Stores a table's rows and long values. A long value goes inline after a 12-byte reference, in a
 * single long-value row, or in a chain of long-value rows. Each column gets its own RowPages,
 * created on first use and owned by kLongValueOwner. The caller places the returned reference
 * bytes in the row's cell before addRow encodes and stores the row on the table's data pages.
 */
#include "catalog/jet4_rows.h"

#include <algorithm>
#include <stdexcept>

namespace brovix::catalog::jet4 {

namespace {

constexpr std::uint8_t kLongValueInline = 0x80;
constexpr std::uint8_t kLongValueSingleRow = 0x40;
constexpr std::uint8_t kLongValueChain = 0x00;
// A chained row starts with the pointer to the next one.
constexpr std::size_t kMaxChainChunk = kMaxRowSize - 4;

// The layout is the length in the low 24 bits with the kind in the top byte, then the pointer,
// then four zero bytes. A 100-byte single-row value gives 0x40000064.
std::vector<std::uint8_t> reference(std::size_t length, std::uint8_t kind, std::uint32_t pointer) {
    std::vector<std::uint8_t> out;
    append32(out, static_cast<std::uint32_t>(length) | (std::uint32_t{kind} << 24));
    append32(out, pointer);
    append32(out, 0);
    return out;
}

} // namespace

TableRows::TableRows(PageStore& store, const TableLayout& layout, std::uint32_t definitionPage)
    : m_store(store), m_layout(layout), m_rows(store, definitionPage) {}

std::vector<std::uint8_t> TableRows::storeLongValue(std::size_t column, std::span<const std::uint8_t> data,
                                                    std::size_t inlineRoom) {
    if (data.size() > kMaxLongValueBytes) {
        throw std::logic_error("long value too long");
    }
    // Inline needs both conditions: at most 64 bytes, and room in the row for the 12-byte
    // reference plus the data.
    if (data.size() <= kMaxInlineLongValue && kLongValueReferenceSize + data.size() <= inlineRoom) {
        std::vector<std::uint8_t> out = reference(data.size(), kLongValueInline, 0);
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
    // The column's page set is created on first use, so a column without out-of-row values owns no
    // long-value pages.
    RowPages& pages = m_longValues.try_emplace(column, m_store, kLongValueOwner).first->second;
    if (data.size() <= kMaxRowSize) {
        return reference(data.size(), kLongValueSingleRow, pages.add(data));
    }
    // The chain is stored from its last piece backwards, so that each piece
    // knows the pointer to the one after it.
    const std::size_t pieces = (data.size() + kMaxChainChunk - 1) / kMaxChainChunk;
    // The last piece is written first with a next pointer of 0. After the loop, `next` points to
    // the first piece. For 10000 bytes in chunks of 4076 there are 3 pieces, and the last holds
    // 1848 bytes.
    std::uint32_t next = 0;
    std::vector<std::uint8_t> row;
    for (std::size_t k = pieces; k > 0; --k) {
        const std::size_t begin = (k - 1) * kMaxChainChunk;
        const std::size_t length = std::min(kMaxChainChunk, data.size() - begin);
        row.clear();
        append32(row, next);
        row.insert(row.end(), data.begin() + static_cast<std::ptrdiff_t>(begin),
                   data.begin() + static_cast<std::ptrdiff_t>(begin + length));
        next = pages.add(row);
    }
    return reference(data.size(), kLongValueChain, next);
}

void TableRows::addRow(std::span<const Cell> cells) {
    m_rows.add(encodeRow(m_layout, cells));
    ++m_rowCount;
}

std::vector<std::uint32_t> TableRows::longValuePages(std::size_t column) const {
    const auto found = m_longValues.find(column);
    return found == m_longValues.end() ? std::vector<std::uint32_t>{} : found->second.pages();
}

} // namespace brovix::catalog::jet4
