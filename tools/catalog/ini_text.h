#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace brovix::catalog {

using IniEntry = std::pair<std::string_view, std::string_view>;

/// The text of an ini file with every section named `section` (letter case
/// ignored) taken out and a new one holding `entries` added at the end. A
/// section taken out is its header, its keys and the comments between them;
/// comments after its last key belong to what follows and stay. Everything
/// else, comments and blank lines included, stays as it was, except that
/// blank lines that would meet where a section went are kept once.
std::string withIniSection(std::string_view text, std::string_view section,
                           std::span<const IniEntry> entries);

} // namespace brovix::catalog
