#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace brovix::catalog {

/// The column types a catalog file can hold (the Access names in comments).
enum class ColumnType {
    Text,     ///< Text: at most 255 UTF-16 code units
    Memo,     ///< Memo: any length
    Long,     ///< Number (Long Integer), 32 bits
    Double,   ///< Number (Double)
    Currency, ///< Currency: a 64-bit integer of ten-thousandths
    DateTime, ///< Date/Time: days since 1899-12-30 as a double
    Boolean,  ///< Yes/No
};

/// A Currency amount, stored exactly as Access does: in units of 1/10 000.
struct Currency {
    std::int64_t tenThousandths = 0;
    friend bool operator==(const Currency&, const Currency&) = default;
};

/// A Date/Time value: days (and day fractions) since 1899-12-30 00:00:00.
struct DateTime {
    double days = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

/// One cell. std::monostate is NULL; std::string is UTF-8 text (Text and Memo).
using Value = std::variant<std::monostate, std::string, std::int32_t, double, Currency, DateTime, bool>;

/// The index in Value of the alternative a column of `type` holds.
constexpr std::size_t valueIndexOf(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Memo:
        return 1;
    case ColumnType::Long:
        return 2;
    case ColumnType::Double:
        return 3;
    case ColumnType::Currency:
        return 4;
    case ColumnType::DateTime:
        return 5;
    case ColumnType::Boolean:
        return 6;
    }
    return 0;
}

struct Column {
    std::string name; ///< kept exactly as given: letter case and blanks
    ColumnType type = ColumnType::Text;
};

struct Table {
    std::string name; ///< kept exactly as given
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows; ///< each row has one value per column
};

/// Longest Text value, in UTF-16 code units, as Access counts characters.
inline constexpr std::size_t kMaxTextLength = 255;
/// Longest database password, in characters.
inline constexpr std::size_t kMaxPasswordLength = 20;

} // namespace brovix::catalog
