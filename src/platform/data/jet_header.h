#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brovix::data {

/// What the checks of a catalog file can find wrong with it.
enum class FileProblem {
    None,
    Missing,       ///< nothing at the path
    Folder,        ///< the path is a folder
    Unreadable,    ///< exists but cannot be opened for reading
    NotJet,        ///< not a Jet 3 or Jet 4 database
    Truncated,     ///< a Jet file cut short
    WrongPassword, ///< the password does not match the stored one
};

/// The facts of a Jet database header that the data sets use.
struct JetHeader {
    int version = 0;          ///< 3 or 4
    std::size_t pageSize = 0; ///< 2048 (Jet 3) or 4096 (Jet 4)
    std::u16string password;  ///< the stored database password; empty for none
};

/// Decodes the header page of a Jet 3 or Jet 4 file (common/jet_header.h).
/// Returns nothing when `page` is not a Jet 3/4 header.
std::optional<JetHeader> decodeJetHeader(std::span<const std::byte> page);

/// Result of checkCatalogFile(): the problem, with the system's text for an
/// unreadable file.
struct FileCheck {
    FileProblem problem = FileProblem::None;
    std::string detail; ///< e.g. "Permission denied" for Unreadable
};

/// Checks the catalog file at `file` before any parser sees it: exists, is a
/// file, is readable, is a Jet 3/4 database of whole pages, and (when a
/// password is stored) `password` (UTF-8) matches it exactly. No password
/// stored: any password is accepted.
FileCheck checkCatalogFile(const std::filesystem::path& file, std::string_view password);

} // namespace brovix::data
