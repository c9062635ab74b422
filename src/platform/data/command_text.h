#pragma once

#include <string>
#include <string_view>

namespace brovix::data {

/// The table of a "select * from <table>" command: keywords in any letter
/// case, any blanks between the words (none needed around '*'), the name
/// plain or in square brackets, an optional closing ';'. Any other command
/// throws DataError: reading something else would give wrong rows.
std::string tableOfSelectAll(std::string_view commandText);

} // namespace brovix::data
