/*
 * Turns catalog tables into CSV text and files. tableCsv writes a quoted header naming each
 * column, adding a ":type" suffix to non-text columns, then one CRLF-ended line per row. field
 * chooses each cell's text by its variant type, and moneyText and dateText format currency and
 * date values. writeCsvFolder writes that text into one file per table.
 */
#include "demo/csv_export.h"

#include "catalog/values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace brovix::demo {
namespace {

using catalog::ColumnType;

// Doubles each quote inside the text and wraps the whole in quotes, so He said "hi" becomes "He
// said ""hi""". Commas and line breaks in the text then stay inside one field.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// units are ten-thousandths, printed with four decimals: -12345 gives -1.2345 and 5 gives 0.0005.
// Negating in unsigned arithmetic keeps the most negative value from overflowing.
std::string moneyText(std::int64_t units) {
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(units) : std::uint64_t(units);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%04llu", negative ? "-" : "",
                  (unsigned long long)(magnitude / 10000), (unsigned long long)(magnitude % 10000));
    return buffer;
}

std::string dateText(double days) {
    // Inverse of catalog::dateTimeDays for whole-second values. Before
    // 1899-12-30 the day is the integer part towards zero and the time of day
    // still counts forward: -1.25 is 1899-12-29 06:00.
    const auto whole = static_cast<long>(std::trunc(days));
    const auto seconds = static_cast<long>(std::lround(std::fabs(days - double(whole)) * 86400.0));
    // Worked example: days 0 gives z 693899, era 4, doe 109511, yoe 299, doy 304, mp 9, day 30,
    // month 12, year 1899. Eras are 400-year cycles of 146097 days. Years start in March so that
    // the leap day falls last, which is why months 1 and 2 move to the next year.
    long z = whole - 25569 + 719468; // to days since 0000-03-01
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", year, month, day,
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

std::string field(const catalog::Value& value) {
    struct Visitor {
        // A NULL becomes an empty unquoted field, while every string, even an empty one, is
        // quoted. That is how the two are told apart when the CSV is read back.
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return quote(s); }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(double v) const {
            char buffer[40];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr; // shortest exact form
            return std::string(buffer, end);
        }
        std::string operator()(catalog::Currency v) const { return moneyText(v.tenThousandths); }
        std::string operator()(catalog::DateTime v) const { return dateText(v.days); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
    };
    return std::visit(Visitor{}, value);
}

} // namespace

std::string tableCsv(const catalog::Table& table) {
    std::string out;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const auto& column = table.columns[i];
        out += (i ? "," : "") +
               quote(column.type == ColumnType::Text
                         ? column.name
                         : column.name + ":" + std::string(catalog::columnTypeName(column.type)));
    }
    out += "\r\n";
    for (const auto& row : table.rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i ? "," : "") + field(row[i]);
        out += "\r\n";
    }
    return out;
}

void writeCsvFolder(const std::filesystem::path& folder, const std::vector<catalog::Table>& tables) {
    std::filesystem::create_directories(folder);
    for (const auto& table : tables) {
        const auto file = folder / (table.name + ".csv");
        // Binary mode keeps the CRLF line ends from being translated. trunc replaces any older
        // file of the same name.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << tableCsv(table);
        // Write failures show in the stream state once the flush has run, so the check comes after
        // it. Tables written before a failure stay in the folder.
        if (!out.flush())
            throw std::runtime_error(file.string() + ": cannot be written");
    }
}

} // namespace brovix::demo
