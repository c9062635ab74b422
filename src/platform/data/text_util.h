#pragma once

#include <string_view>

namespace brovix::data {

/// ASCII letters compared without regard to case; other bytes exactly.
constexpr char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

/// UTF-8 texts compared without regard to letter case, the way file and
/// column names are matched: simple case folding of the Latin, Greek and
/// Cyrillic letters. Invalid UTF-8 bytes compare exactly.
bool equalsIgnoreCaseUtf8(std::string_view a, std::string_view b);

} // namespace brovix::data
