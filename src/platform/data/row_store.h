#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace brovix::data {

/// All values of a table as text: row r, column c is text(r * columns + c).
/// Built once while a data set opens, then read only. The text is held in
/// large blocks that are filled in place and never moved, so that a growing
/// table costs neither copies nor the zeroing of memory it is about to fill.
class RowStore {
public:
    RowStore() : RowStore(0) {}
    explicit RowStore(std::size_t columnCount) : m_columns(columnCount) { m_offsets.push_back(0); }

    [[nodiscard]] std::size_t columnCount() const { return m_columns; }
    [[nodiscard]] std::size_t rowCount() const { return m_columns ? (m_offsets.size() - 1) / m_columns : 0; }

    [[nodiscard]] std::string_view text(std::size_t row, std::size_t column) const {
        const std::size_t cell = row * m_columns + column;
        const std::size_t begin = m_offsets[cell];
        const std::size_t end = m_offsets[cell + 1];
        if (begin == end)
            return {};
        // The block that starts at or before the cell: a cell never spans two.
        const auto block = std::upper_bound(m_blocks.begin(), m_blocks.end(), begin,
                                            [](std::size_t at, const Block& b) { return at < b.start; }) -
                           1;
        return {block->data.get() + (begin - block->start), end - begin};
    }

    /// Bulk filling, as the reader's replies arrive: room for `length` more
    /// bytes of text, then the cells' lengths. The text from `keepFrom` on
    /// (where the first cell not yet whole begins; textSize() when none is)
    /// stays contiguous with the room: when the block is full it moves to a
    /// new one, so that no cell spans two blocks. A long cell thus grows as
    /// its bytes arrive, at the cost of copying it a few times.
    char* growText(std::size_t length, std::size_t keepFrom) {
        if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().size < length) {
            const std::size_t carried = m_size - keepFrom;
            const std::size_t capacity = std::max(kBlockBytes, 2 * (carried + length));
            Block block{std::make_unique_for_overwrite<char[]>(capacity), capacity, carried, keepFrom};
            if (carried > 0) {
                Block& last = m_blocks.back();
                std::memcpy(block.data.get(), last.data.get() + last.size - carried, carried);
                last.size -= carried;
                if (last.size == 0)
                    m_blocks.pop_back();
            }
            m_blocks.push_back(std::move(block));
        }
        Block& block = m_blocks.back();
        char* at = block.data.get() + block.size;
        block.size += length;
        m_size += length;
        return at;
    }
    char* growText(std::size_t length) { return growText(length, m_size); }
    void appendLengths(const std::vector<std::uint32_t>& lengths, std::size_t firstOffset) {
        std::size_t offset = firstOffset;
        for (std::uint32_t len : lengths) {
            offset += len;
            m_offsets.push_back(offset);
        }
    }
    [[nodiscard]] std::size_t textSize() const { return m_size; }

private:
    static constexpr std::size_t kBlockBytes = 4 << 20;

    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t capacity;
        std::size_t size;
        std::size_t start; ///< offset of its first byte in the table's text
    };

    std::size_t m_columns;
    std::vector<Block> m_blocks;
    std::size_t m_size = 0;
    std::vector<std::size_t> m_offsets;
};

} // namespace brovix::data
