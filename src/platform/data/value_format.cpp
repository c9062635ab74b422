#include "platform/data/value_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace brovix::data {

std::string formatInteger(std::int64_t value) {
    return std::to_string(value);
}

namespace {

/// Writes `value` as exactly `width` decimal digits, zero-padded, at `out`;
/// returns the end. Values are formatted by hand: printf's format parsing
/// costs more than the rest of a row's conversion.
char* putDigits(char* out, unsigned value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

/// Shortest digits that read back exactly; plain decimals between 1e-6 and
/// 1e21, as people write numbers, exponent notation beyond.
template <typename T> std::string shortestText(T value) {
    char buffer[400];
    const T magnitude = value < 0 ? -value : value;
    const bool plain = magnitude == 0 || (magnitude >= T(1e-6) && magnitude < T(1e21));
    const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string formatDouble(double value) {
    return shortestText(value);
}

std::string formatSingle(float value) {
    return shortestText(value);
}

std::string formatCurrencyPlain(std::int64_t tenThousandths) {
    const bool negative = tenThousandths < 0;
    // Work in unsigned so that the most negative amount has a magnitude too.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                             : static_cast<std::uint64_t>(tenThousandths);
    // Written backwards from the end: the decimals without trailing zeros,
    // the point, the whole units, the sign.
    char buffer[32];
    char* p = buffer + sizeof buffer;
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    if (fraction != 0) {
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        p -= digits;
        putDigits(p, fraction, digits);
        *--p = '.';
    }
    std::uint64_t whole = magnitude / 10000;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative)
        *--p = '-';
    return std::string(p, buffer + sizeof buffer);
}

std::string currencyDisplayFromPlain(std::string_view plain) {
    std::string_view s = plain;
    const bool negative = !s.empty() && s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    if (whole.empty() || whole.size() > 15 || fraction.size() > 4)
        return std::string(plain);
    std::uint64_t units = 0;
    for (char c : whole) {
        if (c < '0' || c > '9')
            return std::string(plain);
        units = units * 10 + static_cast<std::uint64_t>(c - '0');
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9')
            return std::string(plain);
        units = units * 10 + static_cast<std::uint64_t>(c - '0');
    }
    const std::uint64_t cents = (units + 50) / 100;
    std::string text = negative && cents != 0 ? "-" : "";
    text += std::to_string(cents / 100);
    char digits[4];
    std::snprintf(digits, sizeof digits, ".%02u", static_cast<unsigned>(cents % 100));
    text += digits;
    return text;
}

std::string_view formatBoolean(bool value) {
    return value ? "True" : "False";
}

namespace {

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

/// Days since 1970-01-01 to a proleptic Gregorian date.
CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

/// A proleptic Gregorian date to days since 1970-01-01.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

std::string formatDateTime(double days) {
    // 0100-01-01 and 9999-12-31, the range a Date/Time column holds.
    if (!std::isfinite(days) || days < -657434.0 || days >= 2958466.0)
        return formatDouble(days);
    double whole = std::trunc(days);
    std::int64_t seconds = std::llround(std::fabs(days - whole) * 86400.0);
    auto day = static_cast<std::int64_t>(whole);
    // The time of day runs forward from the day's start on both sides of day 0.
    if (seconds >= 86400) {
        seconds -= 86400;
        day += 1;
    }
    // Day 0 is 1899-12-30, which is 25 569 days before 1970-01-01.
    const CivilDate date = civilFromDays(day - 25569);
    // The range above keeps the year within 100..9999: four digits.
    char buffer[19];
    char* p = putDigits(buffer, static_cast<unsigned>(date.year), 4);
    *p++ = '-';
    p = putDigits(p, date.month, 2);
    *p++ = '-';
    p = putDigits(p, date.day, 2);
    if (seconds != 0) {
        *p++ = ' ';
        p = putDigits(p, static_cast<unsigned>(seconds / 3600), 2);
        *p++ = ':';
        p = putDigits(p, static_cast<unsigned>(seconds / 60 % 60), 2);
        *p++ = ':';
        p = putDigits(p, static_cast<unsigned>(seconds % 60), 2);
    }
    return std::string(buffer, p);
}

std::string formatCalendarDateTime(std::int64_t year, unsigned month, unsigned day, unsigned hour,
                                   unsigned minute, unsigned second, std::uint32_t nanoseconds) {
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return {};
    std::int64_t days = daysFromCivil(year, month, day) + 25569;
    std::int64_t seconds = hour * 3600 + minute * 60 + second + (nanoseconds >= 500000000u ? 1 : 0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    // The stored form: the time of day runs forward from the day's start on
    // both sides of day 0, so before it the fraction is subtracted.
    const double fraction = static_cast<double>(seconds) / 86400.0;
    const auto whole = static_cast<double>(days);
    return formatDateTime(days < 0 ? whole - fraction : whole + fraction);
}

std::string currencyPlainFromDecimal(std::string_view decimal) {
    std::string_view s = decimal;
    const bool negative = !s.empty() && s.front() == '-';
    if (negative || (!s.empty() && s.front() == '+'))
        s.remove_prefix(1);
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    while (fraction.size() > 4 && fraction.back() == '0')
        fraction.remove_suffix(1);
    if ((whole.empty() && fraction.empty()) || whole.size() > 15 || fraction.size() > 4)
        return std::string(decimal);
    std::int64_t units = 0;
    for (char c : whole) {
        if (c < '0' || c > '9')
            return std::string(decimal);
        units = units * 10 + (c - '0');
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9')
            return std::string(decimal);
        units = units * 10 + (c - '0');
    }
    return formatCurrencyPlain(negative ? -units : units);
}

} // namespace brovix::data
