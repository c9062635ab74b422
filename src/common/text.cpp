/*
 * Decodes and encodes UTF-8 and UTF-16 and compares names without regard to case. nextCodePoint is
 * the one decoder. utf8ToUtf16 gives up at its first failure, while equalsIgnoreCaseUtf8 goes on,
 * comparing each undecodable byte as a value past U+10FFFF that only the same byte matches.
 * foldCase maps capitals of a few alphabets to small letters by fixed offsets. appendUtf8 is the
 * encoder that utf16ToUtf8 uses after joining surrogate pairs.
 */
#include "common/text.h"

#include <array>

namespace brovix::text {
namespace {

// The UTF-16 surrogate range: nextCodePoint rejects these as decoded values.
bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Past the Unicode range: an invalid byte compared as itself, equal only to
// the same byte.
char32_t byteAsCode(unsigned char byte) {
    // foldCase returns anything above 0x42F unchanged, so these values pass through folding
    // intact; byte 0xFF becomes 0x1100FF.
    return 0x110000 + byte;
}

} // namespace

std::string_view trimmed(std::string_view s, std::string_view blanks) {
    // An empty s, or one made only of blanks, gives an empty view; otherwise a last non-blank
    // exists at or after first. With blanks " " and s "  ab ", first is 2 and last is 3, giving
    // "ab".
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::string quoted(std::string_view s, char mark) {
    // A mark inside s is kept as it is, neither escaped nor doubled.
    return mark + std::string(s) + mark;
}

char32_t foldCase(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20; // Latin-1 capitals
    if (c == 0x178)
        return 0xFF;
    // The excluded code points, and any small letter, fall through unchanged.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A alternates capital/small in pairs, offset by one
        // block between U+0139 and U+0148 and from U+0179.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || c >= 0x179;
        // Outside the odd stretches capitals sit at even code points, inside them at odd ones:
        // U+0100 gives U+0101, U+0139 gives U+013A, U+017B gives U+017C, and U+017A stays.
        return ((c % 2 == 1) == oddPairs) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20; // Greek capitals
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20; // Cyrillic capitals
    // U+0400..U+040F map to U+0450..U+045F.
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

bool equalsIgnoreCaseUtf8(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Read before nextCodePoint moves i and j, so a failed decode compares the one byte it
        // skipped.
        const unsigned char byteA = a[i];
        const unsigned char byteB = b[j];
        const char32_t codeA = nextCodePoint(a, i).value_or(byteAsCode(byteA));
        const char32_t codeB = nextCodePoint(b, j).value_or(byteAsCode(byteB));
        if (foldCase(codeA) != foldCase(codeB))
            return false;
    }
    // Both texts must run out together, so a proper prefix of the other is unequal.
    return i == a.size() && j == b.size();
}

std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
    // pos must be below text.size(); each caller here loops only while it is.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++pos;
        return std::nullopt;
    }
    // The lead needs extra continuation bytes after it; fewer than extra + 1 bytes left from pos
    // is a truncated sequence.
    if (text.size() - pos <= extra) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[pos + k]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Smallest value each length may encode: C0 80 decodes to 0, below 0x80, and is rejected as
    // overlong.
    static constexpr std::array<char32_t, 4> kShortest{0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[extra] || cp > 0x10FFFF || isSurrogate(cp)) {
        ++pos;
        return std::nullopt;
    }
    pos += extra + 1;
    return cp;
}

void appendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // 0xE9 encodes as 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Every value from 0x10000 up takes four bytes; decoded and joined values here never
        // exceed 0x10FFFF.
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // No code point takes more UTF-16 units than UTF-8 bytes, so text.size() units always suffice.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> cp = nextCodePoint(text, pos);
        if (!cp)
            return std::nullopt;
        if (*cp >= 0x10000) {
            // U+1F600: v is 0xF600, giving 0xD83D and then 0xDE00.
            const char32_t v = *cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(*cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate joins only with an immediately following low one. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isSurrogate(cp)) {
            cp = 0xFFFD;
        }
        appendUtf8(cp, out);
    }
    return out;
}

} // namespace brovix::text
