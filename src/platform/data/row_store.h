#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brovix::data {

/// All values of a table as text, held in one block: row r, column c is
/// text(r * columns + c). Built once while a data set opens, then read only.
class RowStore {
public:
    RowStore() : RowStore(0) {}
    explicit RowStore(std::size_t columnCount) : m_columns(columnCount) { m_offsets.push_back(0); }

    [[nodiscard]] std::size_t columnCount() const { return m_columns; }
    [[nodiscard]] std::size_t rowCount() const { return m_columns ? (m_offsets.size() - 1) / m_columns : 0; }

    [[nodiscard]] std::string_view text(std::size_t row, std::size_t column) const {
        const std::size_t cell = row * m_columns + column;
        return std::string_view(m_text).substr(m_offsets[cell], m_offsets[cell + 1] - m_offsets[cell]);
    }

    /// Appends one value of the next cell.
    void appendValue(std::string_view value) {
        m_text += value;
        m_offsets.push_back(m_text.size());
    }

    /// Bulk filling, as the reader's replies arrive: `length` more bytes of
    /// text, then the cells' lengths.
    char* growText(std::size_t length) {
        const std::size_t old = m_text.size();
        m_text.resize(old + length);
        return m_text.data() + old;
    }
    void appendLengths(const std::vector<std::uint32_t>& lengths, std::size_t firstOffset) {
        std::size_t offset = firstOffset;
        for (std::uint32_t len : lengths) {
            offset += len;
            m_offsets.push_back(offset);
        }
    }
    [[nodiscard]] std::size_t textSize() const { return m_text.size(); }

private:
    std::size_t m_columns;
    std::string m_text;
    std::vector<std::size_t> m_offsets;
};

} // namespace brovix::data
