/*
 * Turns UTF-16 text into the byte forms Jet 4 stores: plain UTF-16LE, or the compressed form, for
 * which compress() finds the cheapest mix of one-byte and two-byte runs by dynamic programming.
 * encodeText decides which form a value gets, and foldCase maps names unit by unit through
 * text::foldCase.
 */
#include "catalog/jet4_text.h"

#include "common/text.h"

#include <array>

namespace brovix::catalog::jet4 {

// Writes the low byte first for each code unit; surrogate pairs pass through unit by unit, so the
// output is always twice text.size() bytes.
std::vector<std::uint8_t> utf16leBytes(std::u16string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return out;
}

namespace {

// A unit whose high byte is zero can be written as its low byte alone in mode 0.
bool isNarrow(char16_t unit) {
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
    // Readers start in mode 0, so the empty prefix ending in mode 1 already costs one toggle byte.
    cost[0] = {0, 1};
    from[0] = {0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::uint8_t m = 0; m < 2; ++m) {
            // A wide unit cannot be written in mode 0; that state keeps kNone, so later steps
            // treat it as unreachable.
            if (m == 0 && !isNarrow(text[i])) {
                continue;
            }
            const std::size_t unitCost = m == 0 ? 1 : 2;
            std::size_t best = kNone;
            std::uint8_t bestFrom = m;
            for (std::uint8_t prev : {m, static_cast<std::uint8_t>(1 - m)}) {
                if (cost[i][prev] == kNone) {
                    continue;
                }
                // Staying in a mode adds nothing and switching adds one 00 byte; the kNone check
                // above keeps the sum from wrapping. For "aЖ" (U+0416): after 'a', mode 0 costs 1
                // and mode 1 costs 3; Ж allows only mode 1, at 3+2=5 by staying or 1+1+2=4 by
                // switching, so 4 wins with from = 0.
                const std::size_t c = cost[i][prev] + (prev == m ? 0 : 1) + unitCost;
                if (c < best) {
                    best = c;
                    bestFrom = prev;
                }
            }
            cost[i + 1][m] = best;
            from[i + 1][m] = bestFrom;
        }
    }
    std::vector<std::uint8_t> modes(n);
    // Walks back from the cheaper final mode, with ties going to mode 0; from[i][mode] gives the
    // mode of the character before, so modes fills right to left.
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

std::optional<std::vector<std::uint8_t>> encodeText(std::u16string_view text, bool mayCompress) {
    bool compressible = true;
    for (const char16_t unit : text) {
        // A low byte of 00 would read back as a mode toggle.
        if ((unit & 0xFF) == 0) {
            compressible = false;
            break;
        }
    }
    const bool startsWithMarker = !text.empty() && text.front() == u'\xFEFF';
    if (startsWithMarker && !compressible) {
        return std::nullopt;
    }
    if (compressible && (mayCompress || startsWithMarker)) {
        std::vector<std::uint8_t> body = compress(text);
        // The compressed form must be strictly shorter than UTF-16LE, marker included. For "aЖ"
        // the body is 4 bytes, and 4+2 is not under 4, so plain bytes are returned. Text that
        // starts with U+FEFF is compressed whatever its size.
        if (startsWithMarker || body.size() + 2 < text.size() * 2) {
            std::vector<std::uint8_t> out{0xFF, 0xFE};
            out.insert(out.end(), body.begin(), body.end());
            return out;
        }
    }
    return utf16leBytes(text);
}

std::u16string foldCase(std::u16string_view name) {
    std::u16string out;
    out.reserve(name.size());
    for (const char16_t c : name) {
        // Surrogates fold to themselves: the letters that fold are all below U+0500.
        out.push_back(static_cast<char16_t>(text::foldCase(c)));
    }
    return out;
}

} // namespace brovix::catalog::jet4
