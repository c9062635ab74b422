#include "catalog/jet4_text.h"

#include <array>

namespace brovix::catalog::jet4 {

std::optional<std::u16string> utf8_to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        std::size_t extra = 0;
        char32_t min = 0;
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
            min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
            min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
            min = 0x10000;
        } else {
            return std::nullopt;
        }
        if (text.size() - i <= extra) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                return std::nullopt;
            }
            cp = (cp << 6) | (cont & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::vector<std::uint8_t> utf16le_bytes(std::u16string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return out;
}

namespace {

bool is_narrow(char16_t unit) {
    return (unit >> 8) == 0;
}

// Cheapest compressed encoding: mode 0 keeps one byte per narrow character,
// mode 1 two bytes per character; switching modes costs one 00 byte. Returns
// the bytes after the FF FE marker.
std::vector<std::uint8_t> compress(std::u16string_view text) {
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t n = text.size();
    // cost[i][m]: bytes for the first i characters, ending in mode m.
    std::vector<std::array<std::size_t, 2>> cost(n + 1, {kNone, kNone});
    std::vector<std::array<std::uint8_t, 2>> from(n + 1, {0, 0});
    cost[0] = {0, 1};
    from[0] = {0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::uint8_t m = 0; m < 2; ++m) {
            if (m == 0 && !is_narrow(text[i])) {
                continue;
            }
            const std::size_t unit_cost = m == 0 ? 1 : 2;
            std::size_t best = kNone;
            std::uint8_t best_from = m;
            for (std::uint8_t prev : {m, static_cast<std::uint8_t>(1 - m)}) {
                if (cost[i][prev] == kNone) {
                    continue;
                }
                const std::size_t c = cost[i][prev] + (prev == m ? 0 : 1) + unit_cost;
                if (c < best) {
                    best = c;
                    best_from = prev;
                }
            }
            cost[i + 1][m] = best;
            from[i + 1][m] = best_from;
        }
    }
    std::vector<std::uint8_t> modes(n);
    std::uint8_t mode = cost[n][0] <= cost[n][1] ? 0 : 1;
    for (std::size_t i = n; i > 0; --i) {
        modes[i - 1] = mode;
        mode = from[i][mode];
    }
    std::vector<std::uint8_t> out;
    std::uint8_t current = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (modes[i] != current) {
            out.push_back(0);
            current = modes[i];
        }
        out.push_back(static_cast<std::uint8_t>(text[i] & 0xFF));
        if (current == 1) {
            out.push_back(static_cast<std::uint8_t>(text[i] >> 8));
        }
    }
    return out;
}

} // namespace

std::optional<std::vector<std::uint8_t>> encode_text(std::u16string_view text, bool may_compress) {
    bool compressible = true;
    for (const char16_t unit : text) {
        if ((unit & 0xFF) == 0) {
            compressible = false;
            break;
        }
    }
    const bool starts_with_marker = !text.empty() && text.front() == u'\xFEFF';
    if (starts_with_marker && !compressible) {
        return std::nullopt;
    }
    if (compressible && (may_compress || starts_with_marker)) {
        std::vector<std::uint8_t> body = compress(text);
        if (starts_with_marker || body.size() + 2 < text.size() * 2) {
            std::vector<std::uint8_t> out{0xFF, 0xFE};
            out.insert(out.end(), body.begin(), body.end());
            return out;
        }
    }
    return utf16le_bytes(text);
}

namespace {

char16_t fold_unit(char16_t c) {
    if (c >= u'A' && c <= u'Z') {
        return static_cast<char16_t>(c + 0x20);
    }
    if (c < 0xC0) {
        return c;
    }
    if (c <= 0xDE) {
        return c == 0xD7 ? c : static_cast<char16_t>(c + 0x20);
    }
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs capital/small letters; the parity of the
        // capital letter changes at U+0138 and again at U+0149.
        if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
            return static_cast<char16_t>(c | 1);
        }
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
            return (c & 1) ? static_cast<char16_t>(c + 1) : c;
        }
        if (c == 0x178) {
            return 0xFF;
        }
        return c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) {
        return static_cast<char16_t>(c + 0x20);
    }
    if (c >= 0x400 && c <= 0x40F) {
        return static_cast<char16_t>(c + 0x50);
    }
    if (c >= 0x410 && c <= 0x42F) {
        return static_cast<char16_t>(c + 0x20);
    }
    return c;
}

} // namespace

std::u16string fold_case(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        out.push_back(fold_unit(c));
    }
    return out;
}

} // namespace brovix::catalog::jet4
