#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <stdexcept>

namespace brovix::app {

/// A short list written inline in a constant row: up to N items, in order.
/// A row with more items than room does not compile, since the constructor
/// throws while the row is evaluated.
template <typename T, std::size_t N> class InlineList {
public:
    constexpr InlineList() = default;
    constexpr InlineList(std::initializer_list<T> items) : m_size(items.size()) {
        if (items.size() > N)
            throw std::length_error("more items than the row has room for");
        std::copy(items.begin(), items.end(), m_items.begin());
    }

    [[nodiscard]] constexpr const T* begin() const { return m_items.data(); }
    [[nodiscard]] constexpr const T* end() const { return m_items.data() + m_size; }
    [[nodiscard]] constexpr std::size_t size() const { return m_size; }
    [[nodiscard]] constexpr bool empty() const { return m_size == 0; }
    [[nodiscard]] constexpr const T& operator[](std::size_t index) const {
        if (index >= m_size)
            throw std::out_of_range("no such item in the row");
        return m_items[index];
    }
    [[nodiscard]] constexpr operator std::span<const T>() const { return {m_items.data(), m_size}; }

private:
    std::array<T, N> m_items{};
    std::size_t m_size = 0;
};

} // namespace brovix::app
