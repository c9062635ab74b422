/*
 * Turns the text of a CSV catalog into typed data. Header cells become columns through the
 * type-name table, and each field's text goes through parseValue, which hands it to one parser per
 * column type. Every parser either returns a Value or throws ValueError quoting the bad text, so
 * callers report the failing field without checking results. Date/Time values become a day count
 * through dateTimeDays and daysFromCivil.
 */
#include "catalog/values.h"

#include "common/text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace brovix::catalog {
namespace {

// One table serves both directions: columnTypeFromName matches a suffix against these names, and
// columnTypeName finds a type's name.
constexpr std::array<std::pair<std::string_view, ColumnType>, 7> kTypeNames{{
    {"text", ColumnType::Text},
    {"memo", ColumnType::Memo},
    {"long", ColumnType::Long},
    {"double", ColumnType::Double},
    {"currency", ColumnType::Currency},
    {"datetime", ColumnType::DateTime},
    {"yesno", ColumnType::Boolean},
}};

std::string_view trimBlanks(std::string_view s) {
    return text::trimmed(s, " \t");
}

// Succeeds only when from_chars consumes the whole text, so "12x" fails instead of giving 12; a
// value outside T's range fails too, as from_chars then reports result_out_of_range.
template <typename T> bool parseWhole(std::string_view s, T& out) {
    const auto* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

Value parseLong(std::string_view s) {
    std::int32_t v = 0;
    if (!parseWhole(s, v))
        throw ValueError("not a whole number between -2147483648 and 2147483647: " + text::quoted(s, '\''));
    return v;
}

// from_chars also reads "inf" and "nan", which the finiteness check turns away.
Value parseDouble(std::string_view s) {
    double v = 0;
    if (!parseWhole(s, v) || !std::isfinite(v))
        throw ValueError("not a number: " + text::quoted(s, '\''));
    return v;
}

// Currency is exact: digits are scaled by hand instead of going through a
// double, so "0.0001" and "922337203685477.5807" keep every digit.
Value parseCurrency(std::string_view s) {
    const std::string_view original = s;
    const bool negative = !s.empty() && s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    const auto dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    const auto allDigits = [](std::string_view d) {
        for (char c : d)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    // Accepts ".5" (empty whole part) but refuses "-", "." and "5."; a plus sign or inner blank
    // fails the digit test.
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction) ||
        (dot != std::string_view::npos && fraction.empty()))
        throw ValueError("not an amount of money: " + text::quoted(original, '\''));
    if (fraction.size() > 4)
        throw ValueError("an amount of money has at most four decimals: " + text::quoted(original, '\''));
    // The amount is counted in ten-thousandths: "-1.5" gives whole "1" and fraction "5", digits
    // "15" padded to "15000", so units is 15000 and the result -15000.
    std::uint64_t units = 0;
    // kLimit is 2^63, one past the largest int64, so a negative amount can reach the most negative
    // int64; the loop's test keeps units * 10 + digit at or below kLimit without unsigned
    // overflow.
    constexpr std::uint64_t kLimit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1;
    std::string digits(whole);
    digits += fraction;
    digits.append(4 - fraction.size(), '0');
    for (char c : digits) {
        const std::uint64_t digit = std::uint64_t(c - '0');
        if (units > (kLimit - digit) / 10)
            throw ValueError("amount of money out of range: " + text::quoted(original, '\''));
        units = units * 10 + digit;
    }
    // Only a negative amount may reach 2^63, which becomes -9223372036854775808.
    if (!negative && units == kLimit)
        throw ValueError("amount of money out of range: " + text::quoted(original, '\''));
    const auto value = negative ? std::int64_t(0 - units) : std::int64_t(units);
    return Currency{value};
}

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long daysFromCivil(int y, int m, int d) {
    // Counting years from March puts any leap day at a year's end, and 400-year eras of 146097
    // days repeat exactly. For 1970-01-01: y is 1969, era 4, doe 135080, and 4 * 146097 + 135080 -
    // 719468 = 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool validDate(int y, int m, int d) {
    // February is 29 in the table and cut to 28 unless the year is divisible by 4 but not 100, or
    // by 400; so 1900 gets 28 and 2000 gets 29.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    static constexpr std::array<int, 12> kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= (m == 2 && !leap ? 28 : kDays[std::size_t(m - 1)]);
}

Value parseDateTime(std::string_view s) {
    const auto fail = [&]() -> Value {
        throw ValueError("not a date (YYYY-MM-DD, optionally followed by HH:MM or HH:MM:SS) or not a "
                         "valid one: " +
                         text::quoted(s, '\''));
    };
    // from_chars takes a leading minus for int, so without the sign test "-1" would pass as a
    // two-digit field; the length test keeps substr within the text.
    const auto number = [&](std::size_t pos, std::size_t len, int& out) {
        return pos + len <= s.size() && parseWhole(s.substr(pos, len), out) && s[pos] != '-' && s[pos] != '+';
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The size test runs before s[4] and s[7] are read, so a short text fails without indexing
    // past its end.
    if (!number(0, 4, year) || s.size() < 10 || s[4] != '-' || !number(5, 2, month) || s[7] != '-' ||
        !number(8, 2, day) || !validDate(year, month, day))
        return fail();
    // Only lengths 10 (date), 16 (plus HH:MM after a space or T) and 19 (plus :SS) pass; missing
    // seconds stay 0. number() only limits digit count, so ranges are checked below.
    if (s.size() > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || !number(11, 2, hour) || s.size() < 16 || s[13] != ':' ||
            !number(14, 2, minute))
            return fail();
        if (s.size() > 16 && (s.size() != 19 || s[16] != ':' || !number(17, 2, second)))
            return fail();
        if (hour > 23 || minute > 59 || second > 59)
            return fail();
    }
    return DateTime{dateTimeDays(year, month, day, hour, minute, second)};
}

Value parseBoolean(std::string_view s) {
    // Matching ignores letter case, so "YES" and "True" count, and "-1" is taken as yes too.
    for (std::string_view yes : {"true", "yes", "1", "-1"})
        if (text::equalsIgnoreCase(s, yes))
            return true;
    for (std::string_view no : {"false", "no", "0"})
        if (text::equalsIgnoreCase(s, no))
            return false;
    throw ValueError("not a yes/no value (true, false, yes, no, 1, 0): " + text::quoted(s, '\''));
}

} // namespace

// A code point above U+FFFF takes a surrogate pair and counts 2, others 1; any invalid sequence
// empties the whole result.
std::optional<std::size_t> utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<char32_t> cp = text::nextCodePoint(utf8, pos);
        if (!cp)
            return std::nullopt;
        units += *cp >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::optional<ColumnType> columnTypeFromName(std::string_view name) {
    for (const auto& [text, type] : kTypeNames)
        if (text::equalsIgnoreCase(text, name))
            return type;
    return std::nullopt;
}

std::string_view columnTypeName(ColumnType type) {
    for (const auto& [text, t] : kTypeNames)
        if (t == type)
            return text;
    return "text";
}

Column parseColumnHeader(std::string_view cell) {
    Column column{std::string(cell), ColumnType::Text};
    // The last colon splits off the type, so "a:b:long" becomes column "a:b" of type Long; any
    // colon demands a known suffix, so "Start 10:30" throws for type "30".
    if (const auto colon = cell.rfind(':'); colon != std::string_view::npos) {
        const std::string_view suffix = cell.substr(colon + 1);
        const auto type = columnTypeFromName(suffix);
        if (!type)
            throw ValueError("unknown column type " + text::quoted(suffix, '\'') +
                             " (known: text, memo, long, double, currency, datetime, yesno)");
        column = {std::string(cell.substr(0, colon)), *type};
    }
    // A name of blanks only is empty, but surrounding blanks stay part of a kept name.
    if (trimBlanks(column.name).empty())
        throw ValueError("empty column name");
    // Neither the catalog file nor a database server takes one, and a NUL
    // would end the name early in the SQL the feed becomes.
    for (const char c : column.name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw ValueError("the column name contains a control character (such as a line break or NUL)");
    return column;
}

Value parseValue(ColumnType type, std::string_view text) {
    // Text and Memo are not trimmed; UTF-8 validity is checked first, and the length counts UTF-16
    // units against kMaxTextLength, which only Text enforces.
    if (type == ColumnType::Text || type == ColumnType::Memo) {
        const auto length = utf16Length(text);
        if (!length)
            throw ValueError("text is not valid UTF-8");
        // PostgreSQL cannot store it, the catalog file's readers end the text
        // there, and sqlite3 and psql stop reading their input line at it.
        if (text.find('\0') != std::string_view::npos)
            throw ValueError("text contains the NUL character (U+0000), which a catalog cannot hold");
        if (type == ColumnType::Text && *length > kMaxTextLength)
            throw ValueError("text of " + std::to_string(*length) + " characters is longer than " +
                             std::to_string(kMaxTextLength) + " (use a memo column: 'Name:memo')");
        return std::string(text);
    }
    const std::string_view s = trimBlanks(text);
    if (s.empty() && type == ColumnType::Boolean)
        throw ValueError("a yes/no value cannot be empty: a Yes/No column has no NULL");
    if (s.empty())
        return std::monostate{};
    switch (type) {
    case ColumnType::Long:
        return parseLong(s);
    case ColumnType::Double:
        return parseDouble(s);
    case ColumnType::Currency:
        return parseCurrency(s);
    case ColumnType::DateTime:
        return parseDateTime(s);
    case ColumnType::Boolean:
        return parseBoolean(s);
    case ColumnType::Text:
    case ColumnType::Memo:
        break;
    }
    return std::monostate{};
}

double dateTimeDays(int year, int month, int day, int hour, int minute, int second) {
    // Date/Time counts days from 1899-12-30. Before that day the integer part
    // goes negative while the time of day still counts forward from midnight,
    // so -1.25 is 1899-12-29 06:00.
    const double whole = double(daysFromCivil(year, month, day) - daysFromCivil(1899, 12, 30));
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // The fraction moves away from zero on both sides of the epoch: the day after 1899-12-30 at
    // 18:00 gives 1 + 0.75 = 1.75.
    return whole < 0 ? whole - fraction : whole + fraction;
}

} // namespace brovix::catalog
