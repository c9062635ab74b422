#include "platform/data/text_decode.h"

#include "common/text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace brovix::data {

namespace {

static_assert(std::endian::native == std::endian::little, "code units are read as little-endian words");

/// Turns UTF-16 code units into UTF-8, pairing surrogates.
class Utf16Sink {
public:
    explicit Utf16Sink(std::string& out) : m_out(out) {}
    ~Utf16Sink() { flush(); }
    Utf16Sink(const Utf16Sink&) = delete;
    Utf16Sink& operator=(const Utf16Sink&) = delete;

    void put(char16_t unit) {
        if (unit < 0x80 && m_high == 0) {
            m_out += static_cast<char>(unit); // the common case, kept short
            return;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            flush();
            m_high = unit;
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (m_high) {
                text::appendUtf8(
                    0x10000 + ((static_cast<char32_t>(m_high) - 0xD800) << 10) + (unit - 0xDC00u), m_out);
                m_high = 0;
            } else {
                text::appendUtf8(0xFFFD, m_out);
            }
            return;
        }
        flush();
        text::appendUtf8(unit, m_out);
    }
    void flush() {
        if (m_high)
            text::appendUtf8(0xFFFD, m_out);
        m_high = 0;
    }

private:
    std::string& m_out;
    char16_t m_high = 0;
};

/// Where the run of compressed ASCII bytes (none 0, which switches modes)
/// that starts at `i` ends; eight bytes at a time while it lasts.
std::size_t compressedAsciiEnd(std::span<const unsigned char> raw, std::size_t i) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    for (std::uint64_t w; i + 8 <= raw.size(); i += 8) {
        std::memcpy(&w, raw.data() + i, 8);
        if ((w & kHighs) != 0 || ((w - kOnes) & ~w & kHighs) != 0)
            break;
    }
    while (i < raw.size() && raw[i] != 0 && raw[i] < 0x80)
        ++i;
    return i;
}

/// Where the run of UTF-16 ASCII units that starts at `i` ends; four units
/// at a time while it lasts.
std::size_t wideAsciiEnd(std::span<const unsigned char> raw, std::size_t i) {
    constexpr std::uint64_t kNotAscii = 0xFF80FF80FF80FF80;
    for (std::uint64_t w; i + 8 <= raw.size(); i += 8) {
        std::memcpy(&w, raw.data() + i, 8);
        if ((w & kNotAscii) != 0)
            break;
    }
    while (i + 1 < raw.size() && raw[i + 1] == 0 && raw[i] < 0x80)
        i += 2;
    return i;
}

} // namespace

void appendJet4Text(std::span<const unsigned char> raw, std::string& out) {
    // Catalog text is mostly ASCII: runs of it are copied in one go, and only
    // the rest goes unit by unit through the sink.
    Utf16Sink sink(out);
    const std::size_t size = raw.size();
    std::size_t i = 0;
    if (size >= 2 && raw[0] == 0xFF && raw[1] == 0xFE) {
        bool compressed = true;
        i = 2;
        while (i < size) {
            if (compressed) {
                const std::size_t end = compressedAsciiEnd(raw, i);
                if (end > i) {
                    sink.flush();
                    out.append(reinterpret_cast<const char*>(raw.data() + i), end - i);
                    i = end;
                    continue;
                }
            }
            if (raw[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                sink.put(raw[i++]);
            } else if (i + 1 < size) {
                sink.put(static_cast<char16_t>(raw[i] | (raw[i + 1] << 8)));
                i += 2;
            } else {
                sink.flush();
                text::appendUtf8(0xFFFD, out);
                ++i;
            }
        }
        return;
    }
    out.reserve(out.size() + size / 2);
    while (i + 1 < size) {
        const std::size_t end = wideAsciiEnd(raw, i);
        if (end > i) {
            sink.flush();
            const std::size_t at = out.size();
            out.resize(at + (end - i) / 2);
            for (char* to = out.data() + at; i < end; i += 2)
                *to++ = static_cast<char>(raw[i]);
            continue;
        }
        sink.put(static_cast<char16_t>(raw[i] | (raw[i + 1] << 8)));
        i += 2;
    }
    if (i < size) {
        sink.flush();
        text::appendUtf8(0xFFFD, out);
    }
}

void appendCp1252Text(std::span<const unsigned char> raw, std::string& out) {
    // 0x80..0x9F of code page 1252; its five unassigned bytes give U+FFFD.
    static constexpr std::array<char16_t, 32> high{
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    for (unsigned char c : raw) {
        if (c >= 0x80 && c <= 0x9F)
            text::appendUtf8(high[c - 0x80], out);
        else
            text::appendUtf8(c, out);
    }
}

} // namespace brovix::data
