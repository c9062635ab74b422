#include "platform/data/text_decode.h"

#include "common/text.h"

#include <array>

namespace brovix::data {

namespace {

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

} // namespace

void appendJet4Text(std::span<const unsigned char> raw, std::string& out) {
    Utf16Sink sink(out);
    std::size_t i = 0;
    if (raw.size() >= 2 && raw[0] == 0xFF && raw[1] == 0xFE) {
        bool compressed = true;
        i = 2;
        while (i < raw.size()) {
            if (raw[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                sink.put(raw[i++]);
            } else if (i + 1 < raw.size()) {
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
    out.reserve(out.size() + raw.size() / 2);
    for (; i + 1 < raw.size(); i += 2)
        sink.put(static_cast<char16_t>(raw[i] | (raw[i + 1] << 8)));
    if (i < raw.size()) {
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
