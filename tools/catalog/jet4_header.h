#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brovix::catalog::jet4 {

/// Every page of a Jet 4 file, the header included, is this long.
inline constexpr std::size_t kPageSize = 4096;

/// The sort order General, of the database and of every text column.
inline constexpr std::uint16_t kSortOrderGeneral = 0x0409;

/// Builds the header page (page 0, laid out as common/jet_header.h says) of a
/// Jet 4 database: code page 1252, sort order General, no page encryption,
/// the creation date and the password (UTF-16, at most jet::kPasswordUnits
/// units; empty for none), masked and encrypted as Access keeps them.
std::vector<std::uint8_t> buildHeaderPage(std::u16string_view password, double createdDays);

/// Reads the database password back out of a header page (the first
/// kPageSize bytes of a Jet 4 file), as UTF-8; empty when there is none or
/// the page is too short to hold one.
std::string readPassword(std::span<const std::byte> headerPage);

} // namespace brovix::catalog::jet4
