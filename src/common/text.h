#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Text as the catalog's names and values need it, for the data layer and the
// catalog writer alike: ASCII and Unicode case, UTF-8 and UTF-16.
namespace brovix::text {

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

/// `s` without the characters of `blanks` at either end.
std::string_view trimmed(std::string_view s, std::string_view blanks);

/// `s` between two `mark`s, as names, paths and addresses appear in messages.
std::string quoted(std::string_view s, char mark = '"');

/// Simple case folding of the Latin-1, Latin Extended-A, Greek and Cyrillic
/// letters, the way the catalog's table, column and file names are matched
/// ("Price" and "PRICE" are one name); any other code point is itself.
char32_t foldCase(char32_t c);

/// UTF-8 texts compared with foldCase(). Invalid UTF-8 bytes compare exactly.
bool equalsIgnoreCaseUtf8(std::string_view a, std::string_view b);

/// The code point at `pos` of the UTF-8 `text`, moving `pos` past it. Nothing
/// for a byte that does not start a valid sequence (truncated or overlong, a
/// surrogate, past U+10FFFF); `pos` then moves on by that one byte.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos);

/// Appends one code point as UTF-8.
void appendUtf8(char32_t cp, std::string& out);

/// UTF-8 as UTF-16 code units (characters past U+FFFF as surrogate pairs);
/// nothing when `text` is not valid UTF-8.
std::optional<std::u16string> utf8ToUtf16(std::string_view text);

/// UTF-16 code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

} // namespace brovix::text
