/*
 * Validates table and column names, the database password and the creation date before a Jet 4
 * file is built, throwing WriteError with a message that says which table or column failed. Each
 * name is converted from UTF-8 to UTF-16 once, and nameProblem checks it against the length,
 * leading-character and character rules. checkTables then finds duplicates by looking up
 * case-folded keys in maps whose values keep the original spelling for the message. Its result
 * reuses the converted names: for each table, the UTF-16 table name followed by its column names
 * in column order.
 */
#include "catalog/jet4_checks.h"

#include "catalog/jet4_text.h"
#include "catalog/jet4_writer.h"
#include "common/text.h"

#include <cmath>
#include <map>

namespace brovix::catalog::jet4 {

namespace {

// Returns why Access would refuse `name`, or an empty string.
std::string nameProblem(std::u16string_view name) {
    // The empty check comes first, so the front() calls below always have a character to read.
    if (name.empty()) {
        return "is empty";
    }
    // The length is counted in UTF-16 units, so a character outside the Basic Multilingual Plane
    // counts as two.
    if (name.size() > kMaxNameLength) {
        return "is longer than " + std::to_string(kMaxNameLength) + " characters";
    }
    if (name.front() == u' ') {
        return "begins with a blank";
    }
    if (name.front() == u'\xFEFF') {
        return "begins with a byte-order mark (U+FEFF)";
    }
    // The loop returns at the first offending unit, so only one problem is ever reported per name.
    for (const char16_t c : name) {
        if (c < 0x20 || c == 0x7F) {
            return "contains a control character";
        }
        if (c == u'.' || c == u'!' || c == u'`' || c == u'[' || c == u']') {
            // Every character tested here is ASCII, so narrowing it to char prints it exactly.
            return std::string("contains the character '") + static_cast<char>(c) +
                   "', which Access does not allow in names";
        }
    }
    return {};
}

// `what` names the name's place, such as "the name of table 2", and begins every message thrown
// from here.
std::u16string checkedName(std::string_view name, const std::string& what) {
    const auto units = text::utf8ToUtf16(name);
    if (!units) {
        throw WriteError(what + " is not valid UTF-8");
    }
    if (const std::string problem = nameProblem(*units); !problem.empty()) {
        throw WriteError(what + " " + problem);
    }
    return *units;
}

} // namespace

std::vector<std::vector<std::u16string>> checkTables(const std::vector<Table>& tables) {
    std::vector<std::vector<std::u16string>> names;
    // The map is seeded with MSysObjects, so a user table named "msysobjects" in any letter case
    // is reported as taken by it.
    std::map<std::u16string, std::string> tableNames{{foldCase(u"MSysObjects"), "MSysObjects"}};
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const Table& table = tables[t];
        // The name check uses the table's position as its label because a failing name may not be
        // printable; once the name passes, the quoted name labels the later messages.
        const std::string tableLabel = "table " + std::to_string(t + 1);
        std::u16string name = checkedName(table.name, "the name of " + tableLabel);
        const std::string label = "table " + text::quoted(table.name);
        // try_emplace keeps the first spelling, so a table "Items" after "ITEMS" fails with a
        // message quoting "ITEMS".
        if (const auto [it, added] = tableNames.try_emplace(foldCase(name), table.name); !added) {
            throw WriteError(label + ": the name is already taken by table " + text::quoted(it->second) +
                             " (names are compared ignoring case)");
        }
        if (table.columns.empty()) {
            throw WriteError(label + " has no columns");
        }
        if (table.columns.size() > kMaxColumns) {
            throw WriteError(label + " has " + std::to_string(table.columns.size()) +
                             " columns, more than the " + std::to_string(kMaxColumns) + " a table can have");
        }
        std::vector<std::u16string> entry{std::move(name)};
        // Column names are compared only within one table, so two tables may use the same column
        // names.
        std::map<std::u16string, std::string> columnNames;
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const Column& column = table.columns[c];
            std::u16string columnName =
                checkedName(column.name, label + ": the name of column " + std::to_string(c + 1));
            if (const auto [it, added] = columnNames.try_emplace(foldCase(columnName), column.name); !added) {
                throw WriteError(label + ": column " + std::to_string(c + 1) + " " +
                                 text::quoted(column.name) + " has the same name as column " +
                                 text::quoted(it->second) + " (names are compared ignoring case)");
            }
            entry.push_back(std::move(columnName));
        }
        names.push_back(std::move(entry));
    }
    return names;
}

std::u16string checkPassword(std::string_view password) {
    const auto units = text::utf8ToUtf16(password);
    if (!units) {
        throw WriteError("the database password is not valid UTF-8");
    }
    if (units->size() > kMaxPasswordLength) {
        throw WriteError("the database password is longer than " + std::to_string(kMaxPasswordLength) +
                         " characters");
    }
    // A NUL unit is valid UTF-8 and UTF-16, so it gets past the conversion and must be rejected
    // here.
    if (units->find(u'\0') != std::u16string::npos) {
        throw WriteError("the database password contains a NUL character");
    }
    return *units;
}

void checkCreationDate(double days) {
    // isfinite is needed because NaN compares false against both bounds and would otherwise pass;
    // the upper bound is exclusive.
    if (!std::isfinite(days) || days < kMinDateDays || days >= kMaxDateDays) {
        throw WriteError("the creation date is outside the dates Access can hold (years 100 to 9999)");
    }
}

} // namespace brovix::catalog::jet4
