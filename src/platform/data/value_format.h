#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Column values as text. The catalog's columns are only ever read as text;
// these are the forms chosen for the types that are not text already.
namespace brovix::data {

/// Whole numbers in decimal.
std::string formatInteger(std::int64_t value);

/// Doubles in their shortest form that reads back exactly: plain decimals
/// from 1e-6 up to 1e21 ("0.1", "100000000000000000000"), exponent form
/// beyond ("1e+21", "1e-07").
std::string formatDouble(double value);

/// Singles likewise, shortest for the single's own precision ("0.1" rather
/// than the widened "0.100000001490116").
std::string formatSingle(float value);

/// Plain form of a Currency amount (stored in units of 1/10 000): every
/// stored decimal, no trailing zeros ("19.99", "0.0001", "-5").
std::string formatCurrencyPlain(std::int64_t tenThousandths);

/// Display form of a Currency amount from its plain form: two decimals,
/// rounded half away from zero ("19.99", "-5.00", "0.0001" -> "0.00").
/// A text that is not a plain Currency form comes back unchanged.
std::string currencyDisplayFromPlain(std::string_view plain);

/// Yes/No as "True" / "False".
std::string_view formatBoolean(bool value);

/// Date/Time (days since 1899-12-30, the fraction being the time of day even
/// for days before it) as "YYYY-MM-DD HH:MM:SS", to the nearest second, and
/// the date alone when the time is 00:00:00. A value outside the years
/// 100..9999 or not finite is shown as its number.
std::string formatDateTime(double days);

/// A calendar date and time of day (proleptic Gregorian) in the form of
/// formatDateTime(), rounded to the nearest second: databases that keep
/// dates as fields show them as the catalog file shows the same moment.
std::string formatCalendarDateTime(std::int64_t year, unsigned month, unsigned day, unsigned hour,
                                   unsigned minute, unsigned second, std::uint32_t nanoseconds);

/// Plain form of an exact decimal text that holds at most four decimals, as
/// formatCurrencyPlain() gives it ("19.9900" -> "19.99"); any other text
/// (more decimals, exponents, too large) comes back unchanged.
std::string currencyPlainFromDecimal(std::string_view decimal);

} // namespace brovix::data
