#pragma once

#include "catalog/catalog_types.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brovix::catalog {

/// A text that could not be turned into a value of its column's type; the
/// message says what was expected ("not a whole number: 'x'").
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Number of UTF-16 code units the UTF-8 text takes (the length Access
/// counts), or nothing when the text is not valid UTF-8.
std::optional<std::size_t> utf16Length(std::string_view utf8);

/// The type named by a column suffix ("text", "memo", "long", "double",
/// "currency", "datetime", "yesno"; any letter case), or nothing.
std::optional<ColumnType> columnTypeFromName(std::string_view name);
std::string_view columnTypeName(ColumnType type);

/// Splits a CSV header cell "Name:type" into a column; without a suffix the
/// column is Text. Throws ValueError for an empty name, one holding a control
/// character, or an unknown type.
Column parseColumnHeader(std::string_view cell);

/// Turns one field's text into a value of the column's type. Text and Memo
/// keep the text exactly; other types ignore surrounding blanks and take an
/// empty (or blank) text as NULL, except Yes/No, which has no NULL. Text holding
/// U+0000 is refused. Throws ValueError naming the problem.
Value parseValue(ColumnType type, std::string_view text);

/// Day count of a calendar date and time, as Date/Time stores it.
double dateTimeDays(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

} // namespace brovix::catalog
