/*
 * Builds and reads back the header page of a Jet 4 file. buildHeaderPage fills a zeroed page with
 * fixed fields, the masked password and the sort order, then applies jet::cryptHeader as its last
 * step. readPassword applies the same cryptHeader to a copy of the header bytes before extracting
 * the password.
 */
#include "catalog/jet4_header.h"

#include "catalog/jet4_page.h"
#include "common/jet_header.h"
#include "common/text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace brovix::catalog::jet4 {

namespace {

constexpr std::uint16_t kCodePage1252 = 1252;

} // namespace

std::vector<std::uint8_t> buildHeaderPage(std::u16string_view password, double createdDays) {
    std::vector<std::uint8_t> page(kPageSize, 0);
    std::copy(jet::kPageStart.begin(), jet::kPageStart.end(), page.begin());
    std::copy(jet::kSignature.begin(), jet::kSignature.end(), page.begin() + jet::kSignatureOffset);
    page[jet::kVersionOffset] = 0x01; // Jet 4

    put16(page, jet::kCodePageOffset, kCodePage1252);
    put32(page, jet::kDatabaseKeyOffset, 0); // 0: pages are not encrypted
    jet::putJet4Password(page, password, createdDays);
    put16(page, jet::kSortOrderOffset, kSortOrderGeneral);
    // This must be the last step: any field written after it would be stored unencrypted.
    jet::cryptHeader(page);
    return page;
}

std::string readPassword(std::span<const std::byte> headerPage) {
    // Input that is too short gives an empty password instead of an error.
    if (headerPage.size() < jet::kHeaderSize) {
        return {};
    }
    std::array<std::uint8_t, jet::kHeaderSize> page{};
    std::memcpy(page.data(), headerPage.data(), page.size());
    jet::cryptHeader(page);
    return text::utf16ToUtf8(jet::jet4Password(page));
}

} // namespace brovix::catalog::jet4
