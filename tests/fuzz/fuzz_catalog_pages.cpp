// A catalog file's long-value pages as the table reader finds a Memo's rows
// in them, and the text it decodes from any bytes. A row found always lies
// within its page, and the decoded text is valid UTF-8 equal to a plain
// unit-by-unit decoding of the same bytes.
#include "common/text.h"
#include "fuzz/fuzz_support.h"
#include "platform/data/reader/long_value_pages.h"
#include "platform/data/text_decode.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

using brovix::fuzz::check;

namespace {

constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kRowCountOffset = 0x0C;

/// The decoding without its shortcuts: each code unit on its own, a lone
/// surrogate or a cut unit as U+FFFD.
std::string plainDecode(std::span<const unsigned char> raw) {
    std::u16string units;
    bool compressed = raw.size() >= 2 && raw[0] == 0xFF && raw[1] == 0xFE;
    const bool toggles = compressed;
    std::string out;
    auto flushUnits = [&] {
        out += brovix::text::utf16ToUtf8(units);
        units.clear();
    };
    for (std::size_t i = toggles ? 2 : 0; i < raw.size();) {
        if (toggles && raw[i] == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            units.push_back(raw[i++]);
        } else if (i + 1 < raw.size()) {
            units.push_back(static_cast<char16_t>(raw[i] | (raw[i + 1] << 8)));
            i += 2;
        } else {
            flushUnits();
            brovix::text::appendUtf8(0xFFFD, out);
            ++i;
        }
    }
    flushUnits();
    return out;
}

void checkText(std::span<const unsigned char> raw) {
    std::string decoded = "x"; // appended to, never replaced
    brovix::data::appendJet4Text(raw, decoded);
    check(decoded.front() == 'x', "text before the value changed");
    decoded.erase(0, 1);
    check(brovix::text::utf8ToUtf16(decoded).has_value(), "decoded text that is not UTF-8");
    check(decoded == plainDecode(raw), "decoded text differs from a plain decoding");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    checkText(bytes);
    // The first four bytes name a row; the rest is the file, whose page 0 a
    // long value never lies on.
    if (size < 4)
        return 0;
    std::int32_t pointer = 0;
    std::memcpy(&pointer, data, sizeof pointer);
    const std::filesystem::path file = brovix::fuzz::ScratchDir::path() / "catalog.mdb";
    brovix::fuzz::writeFile(file, brovix::fuzz::asText(data + 4, size - 4));
    brovix::data::reader::LongValuePages pages(file.string(), kPageSize, kRowCountOffset);
    check(pages.usable(), "a written file not opened");
    for (int look = 0; look < 2; ++look) { // the second from the page kept
        std::span<const unsigned char> row;
        if (!pages.row(pointer, row))
            continue;
        const auto page = static_cast<std::uint32_t>(pointer) >> 8;
        check(page != 0, "a row on the header page");
        check((std::uint64_t{page} + 1) * kPageSize <= size - 4, "a row on a page past the file's end");
        checkText(row);
    }
    return 0;
}
