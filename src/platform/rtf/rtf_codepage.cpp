/*
 * Decodes byte strings from a Windows code page into QString and maps RTF font character sets to
 * code pages. Code page 1252 and any non-positive number use a built-in table. Other code pages
 * get an iconv name and are converted to UTF-8 through a Converter that closes its descriptor on
 * scope exit; when iconv cannot open the name, decoding falls back to 1252.
 */
#include "platform/rtf/rtf_codepage.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <string>

namespace brovix::rtf {

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 controls, as Windows does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decode1252(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes below 0x80 and from 0xA0 up keep their value as code point; only 0x80..0x9F go
        // through the table.
        text += c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

std::string iconvName(int codePage) {
    switch (codePage) {
    case 10000:
        return "MACINTOSH";
    case 65001:
        return "UTF-8";
    default:
        // Any other number, e.g. 1251, becomes "CP1251". If iconv does not know the name,
        // iconv_open fails and decodeCodePage falls back to 1252.
        return "CP" + std::to_string(codePage);
    }
}

/// Owns an iconv conversion descriptor.
class Converter {
public:
    explicit Converter(const std::string& from) : m_cd(::iconv_open("UTF-8", from.c_str())) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (valid())
            ::iconv_close(m_cd);
    }
    [[nodiscard]] bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    [[nodiscard]] iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

QString decodeCodePage(int codePage, std::string_view bytes) {
    if (codePage == kDefaultCodePage || codePage <= 0)
        return decode1252(bytes);
    const Converter converter(iconvName(codePage));
    if (!converter.valid())
        return decode1252(bytes);

    // Copied because iconv takes non-const input pointers.
    std::string input(bytes);
    std::string output(input.size() * 4 + 16, '\0');
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    QString text;
    while (inLeft > 0) {
        // On success iconv has consumed all input. On failure it leaves in, inLeft, out and
        // outLeft at the offending byte, so "a", a bad byte, "b" gives "a", U+FFFD, then "b" from
        // the final flush.
        if (::iconv(converter.get(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen: four output bytes per input byte suffice
        // Invalid or truncated sequence: show a replacement and go on after the byte.
        text += QString::fromUtf8(output.data(), out - output.data());
        text += QChar::ReplacementCharacter;
        out = output.data();
        outLeft = output.size();
        ++in;
        --inLeft;
    }
    text += QString::fromUtf8(output.data(), out - output.data());
    return text;
}

int codePageOfCharset(int charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    // Character sets not listed, e.g. 0, give 0, so the caller uses the document's code page.
    default:
        return 0;
    }
}

} // namespace brovix::rtf
