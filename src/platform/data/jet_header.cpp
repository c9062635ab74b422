#include "platform/data/jet_header.h"

#include "common/rc4.h"
#include "common/unique_fd.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace brovix::data {
namespace {

constexpr std::size_t kEncryptedStart = 0x18;
constexpr std::size_t kEncryptedLength = 0x80;
constexpr std::size_t kPasswordOffset = 0x42;
constexpr std::size_t kCreationDateOffset = 0x72;
constexpr std::string_view kJetMagic{"Standard Jet DB\0", 16};

} // namespace

std::optional<JetHeader> decodeJetHeader(std::span<const std::byte> page) {
    if (page.size() < kEncryptedStart + kEncryptedLength)
        return std::nullopt;
    const auto* raw = reinterpret_cast<const std::uint8_t*>(page.data());
    if (raw[0] != 0 || raw[1] != 1 || raw[2] != 0 || raw[3] != 0 ||
        std::memcmp(raw + 4, kJetMagic.data(), kJetMagic.size()) != 0)
        return std::nullopt;
    JetHeader header;
    switch (raw[0x14]) {
    case 0:
        header.version = 3;
        header.pageSize = 2048;
        break;
    case 1:
        header.version = 4;
        header.pageSize = 4096;
        break;
    default:
        return std::nullopt; // later engines' formats
    }

    std::array<std::uint8_t, kEncryptedLength> plain{};
    std::memcpy(plain.data(), raw + kEncryptedStart, plain.size());
    rc4(kJetHeaderKey, plain);
    auto at = [&](std::size_t offset) { return plain[offset - kEncryptedStart]; };

    if (header.version == 3) {
        // Jet 3: 20 single-byte characters, no date mask.
        for (std::size_t i = 0; i < 20 && at(kPasswordOffset + i) != 0; ++i)
            header.password += static_cast<char16_t>(at(kPasswordOffset + i));
        return header;
    }

    double created = 0;
    std::array<std::uint8_t, 8> dateBytes{};
    for (std::size_t i = 0; i < dateBytes.size(); ++i)
        dateBytes[i] = at(kCreationDateOffset + i);
    std::memcpy(&created, dateBytes.data(), sizeof created);
    // The mask is the integer part of the creation date; a damaged date must
    // not make the conversion undefined.
    std::int32_t maskValue = 0;
    if (std::isfinite(created) && created > -2147483648.0 && created < 2147483648.0)
        maskValue = static_cast<std::int32_t>(created);
    const auto maskBits = static_cast<std::uint32_t>(maskValue);
    const std::array<std::uint8_t, 4> mask{
        static_cast<std::uint8_t>(maskBits), static_cast<std::uint8_t>(maskBits >> 8),
        static_cast<std::uint8_t>(maskBits >> 16), static_cast<std::uint8_t>(maskBits >> 24)};
    for (std::size_t i = 0; i < 40; i += 2) {
        const auto lo = static_cast<std::uint8_t>(at(kPasswordOffset + i) ^ mask[i % 4]);
        const auto hi = static_cast<std::uint8_t>(at(kPasswordOffset + i + 1) ^ mask[(i + 1) % 4]);
        const auto unit = static_cast<char16_t>(lo | (hi << 8));
        if (unit == 0)
            break;
        header.password += unit;
    }
    return header;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        auto cont = [&](std::size_t k) {
            return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        };
        auto bits = [&](std::size_t k) {
            return static_cast<char32_t>(static_cast<unsigned char>(text[i + k]) & 0x3F);
        };
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && cont(1)) {
            cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | bits(1);
            len = 2;
        } else if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            cp = (static_cast<char32_t>(b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = 0xFFFD;
        } else if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
            cp = (static_cast<char32_t>(b0 & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF)
                cp = 0xFFFD;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

FileCheck checkCatalogFile(const std::filesystem::path& file, std::string_view password) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {FileProblem::Missing, {}};
        return {FileProblem::Unreadable, std::strerror(errno)};
    }
    if (S_ISDIR(st.st_mode))
        return {FileProblem::Folder, {}};
    if (!S_ISREG(st.st_mode))
        return {FileProblem::NotJet, {}};

    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return {FileProblem::Unreadable, std::strerror(errno)};
    std::vector<std::byte> page(4096);
    std::size_t got = 0;
    while (got < page.size()) {
        const ssize_t n = ::read(fd.get(), page.data() + got, page.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {FileProblem::Unreadable, std::strerror(errno)};
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    page.resize(got);

    // The signature alone decides whether this is a Jet file at all; only
    // then does a short file count as cut off.
    if (got < 0x15 || std::memcmp(page.data() + 4, kJetMagic.data(), std::min<std::size_t>(got - 4, 16)) != 0)
        return {FileProblem::NotJet, {}};
    const std::optional<JetHeader> header = decodeJetHeader(page);
    if (!header) {
        if (got < kEncryptedStart + kEncryptedLength && static_cast<std::uint8_t>(page[0x14]) <= 1)
            return {FileProblem::Truncated, {}};
        return {FileProblem::NotJet, {}};
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    // A database is made of whole pages: the header, the system table's
    // definition at page 2 and at least one more page.
    if (size < header->pageSize * 3 || size % header->pageSize != 0)
        return {FileProblem::Truncated, {}};
    if (!header->password.empty() && header->password != utf8ToUtf16(password))
        return {FileProblem::WrongPassword, {}};
    return {};
}

} // namespace brovix::data
