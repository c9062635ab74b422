#include "catalog/jet4_header.h"

#include "catalog/jet4_text.h"
#include "common/rc4.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace brovix::catalog::jet4 {

namespace {

// The header's fixed RC4 key and the range it covers.
constexpr std::size_t kEncryptedStart = 0x18;
constexpr std::size_t kEncryptedSize = 128;

constexpr std::size_t kVersionOffset = 0x14;
constexpr std::size_t kCodePageOffset = 0x3C;
constexpr std::size_t kDatabaseKeyOffset = 0x3E;
constexpr std::size_t kPasswordOffset = 0x42;
constexpr std::size_t kSortOrderOffset = 0x6E;
constexpr std::size_t kCreationDateOffset = 0x72;

constexpr std::uint16_t kCodePage1252 = 1252;
constexpr std::uint16_t kSortOrderGeneral = 0x0409;

void put16(std::vector<std::uint8_t>& page, std::size_t at, std::uint16_t v) {
    page[at] = static_cast<std::uint8_t>(v & 0xFF);
    page[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The password is masked with the integer part of the creation date,
// repeated over the 40 bytes.
std::array<std::uint8_t, kPasswordUnits * 2> password_mask(double created_days) {
    const auto day = static_cast<std::int32_t>(std::floor(created_days));
    const auto bits = static_cast<std::uint32_t>(day);
    std::array<std::uint8_t, kPasswordUnits * 2> mask{};
    for (std::size_t i = 0; i < mask.size(); ++i) {
        mask[i] = static_cast<std::uint8_t>(bits >> (8 * (i % 4)));
    }
    return mask;
}

} // namespace

std::vector<std::uint8_t> build_header_page(std::u16string_view password, double created_days) {
    std::vector<std::uint8_t> page(kPageSize, 0);
    page[1] = 0x01;
    constexpr std::string_view kEngine{"Standard Jet DB"};
    std::memcpy(page.data() + 4, kEngine.data(), kEngine.size());
    page[kVersionOffset] = 0x01; // Jet 4

    put16(page, kCodePageOffset, kCodePage1252);
    std::memset(page.data() + kDatabaseKeyOffset, 0, 4); // 0: pages are not encrypted
    const auto mask = password_mask(created_days);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        std::uint8_t plain = 0;
        if (i / 2 < password.size()) {
            const char16_t unit = password[i / 2];
            plain = static_cast<std::uint8_t>(i % 2 == 0 ? unit & 0xFF : unit >> 8);
        }
        page[kPasswordOffset + i] = plain ^ mask[i];
    }
    put16(page, kSortOrderOffset, kSortOrderGeneral);
    const auto date_bits = std::bit_cast<std::uint64_t>(created_days);
    for (std::size_t i = 0; i < 8; ++i) {
        page[kCreationDateOffset + i] = static_cast<std::uint8_t>(date_bits >> (8 * i));
    }
    rc4(kJetHeaderKey, std::span(page).subspan(kEncryptedStart, kEncryptedSize));
    return page;
}

std::string read_password(std::span<const std::byte> header_page) {
    if (header_page.size() < kEncryptedStart + kEncryptedSize) {
        return {};
    }
    std::array<std::uint8_t, kEncryptedSize> block{};
    std::memcpy(block.data(), header_page.data() + kEncryptedStart, block.size());
    rc4(kJetHeaderKey, block);
    const auto at = [&](std::size_t offset) { return block[offset - kEncryptedStart]; };

    std::uint64_t date_bits = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        date_bits |= static_cast<std::uint64_t>(at(kCreationDateOffset + i)) << (8 * i);
    }
    const double created_days = std::bit_cast<double>(date_bits);
    if (!std::isfinite(created_days) || std::fabs(created_days) > 2147483647.0) {
        return {};
    }
    const auto mask = password_mask(created_days);
    std::u16string units;
    for (std::size_t i = 0; i < kPasswordUnits; ++i) {
        const auto lo = static_cast<char16_t>(at(kPasswordOffset + 2 * i) ^ mask[2 * i]);
        const auto hi = static_cast<char16_t>(at(kPasswordOffset + 2 * i + 1) ^ mask[2 * i + 1]);
        const auto unit = static_cast<char16_t>(lo | (hi << 8));
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return utf16_to_utf8(units);
}

} // namespace brovix::catalog::jet4
