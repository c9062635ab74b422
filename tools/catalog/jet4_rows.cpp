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

std::vector<std::uint8_t> reference(std::size_t length, std::uint8_t kind, std::uint32_t pointer) {
    std::vector<std::uint8_t> out;
    append32(out, static_cast<std::uint32_t>(length) | (std::uint32_t{kind} << 24));
    append32(out, pointer);
    append32(out, 0);
    return out;
}

} // namespace

TableRows::TableRows(PageStore& store, const TableLayout& layout, std::uint32_t definition_page)
    : m_store(store), m_layout(layout), m_rows(store, definition_page) {}

std::vector<std::uint8_t> TableRows::store_long_value(std::size_t column, std::span<const std::uint8_t> data,
                                                      std::size_t inline_room) {
    if (data.size() > kMaxLongValueBytes) {
        throw std::logic_error("long value too long");
    }
    if (data.size() <= kMaxInlineLongValue && kLongValueReferenceSize + data.size() <= inline_room) {
        std::vector<std::uint8_t> out = reference(data.size(), kLongValueInline, 0);
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
    RowPages& pages = m_long_values.try_emplace(column, m_store, kLongValueOwner).first->second;
    if (data.size() <= kMaxRowSize) {
        return reference(data.size(), kLongValueSingleRow, pages.add(data));
    }
    // The chain is stored from its last piece backwards, so that each piece
    // knows the pointer to the one after it.
    const std::size_t pieces = (data.size() + kMaxChainChunk - 1) / kMaxChainChunk;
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

void TableRows::add_row(std::span<const Cell> cells) {
    m_rows.add(encode_row(m_layout, cells));
    ++m_row_count;
}

std::vector<std::uint32_t> TableRows::long_value_pages(std::size_t column) const {
    const auto found = m_long_values.find(column);
    return found == m_long_values.end() ? std::vector<std::uint32_t>{} : found->second.pages();
}

} // namespace brovix::catalog::jet4
