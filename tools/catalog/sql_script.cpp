#include "catalog/sql_script.h"

#include "catalog/jet4_checks.h"
#include "catalog/jet4_writer.h"
#include "common/text.h"
#include "platform/data/value_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

namespace brovix::catalog {
namespace {

/// PostgreSQL keeps this many bytes of a name and drops the rest.
constexpr std::size_t kPostgresNameBytes = 63;
/// Names PostgreSQL gives every table's system columns (in lower case).
constexpr std::array<std::string_view, 6> kPostgresSystemColumns{"tableoid", "xmin", "cmin",
                                                                 "xmax",     "cmax", "ctid"};

/// The names both databases keep exactly: those the catalog file takes, and
/// none that a database would shorten or refuse.
void checkNames(const std::vector<Table>& tables, SqlDialect dialect) {
    try {
        jet4::checkTables(tables);
    } catch (const WriteError& e) {
        throw SqlScriptError(e.what());
    }
    const std::string tooLong =
        " is longer than the " + std::to_string(kPostgresNameBytes) + " bytes PostgreSQL keeps of a name";
    for (const Table& table : tables) {
        const std::string label = "table " + text::quoted(table.name);
        if (dialect == SqlDialect::Sqlite) {
            if (text::equalsIgnoreCase(std::string_view(table.name).substr(0, 7), "sqlite_"))
                throw SqlScriptError(label +
                                     ": names beginning with 'sqlite_' are kept for SQLite's own tables");
            continue;
        }
        if (table.name.size() > kPostgresNameBytes)
            throw SqlScriptError(label + ": the name" + tooLong);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const std::string& name = table.columns[c].name;
            if (name.size() > kPostgresNameBytes)
                throw SqlScriptError(label + ": the name of column " + std::to_string(c + 1) + tooLong);
            if (std::find(kPostgresSystemColumns.begin(), kPostgresSystemColumns.end(), name) !=
                kPostgresSystemColumns.end())
                throw SqlScriptError(label + ": column " + std::to_string(c + 1) + " " + text::quoted(name) +
                                     " has the name of one of PostgreSQL's system columns");
        }
    }
}

/// SQLite has no exact decimals: an amount with a fraction is kept as a
/// floating-point number, which holds 15 significant digits for certain.
constexpr int kSqliteAmountDigits = 15;

int significantDigits(std::int64_t tenThousandths) {
    std::uint64_t magnitude = tenThousandths < 0 ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                                 : static_cast<std::uint64_t>(tenThousandths);
    while (magnitude != 0 && magnitude % 10 == 0)
        magnitude /= 10;
    int digits = 0;
    for (; magnitude != 0; magnitude /= 10)
        ++digits;
    return digits;
}

/// Every row complete and every value one that the loaders read back
/// exactly. A NUL above all: sqlite3 and psql stop reading their input line
/// there, so that the rest of the script is read out of step, as commands.
void checkValues(const Table& table, SqlDialect dialect) {
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        const std::string label = "table " + text::quoted(table.name) + ", row " + std::to_string(r + 1);
        if (row.size() != table.columns.size())
            throw SqlScriptError(label + ": " + std::to_string(row.size()) + " values for " +
                                 std::to_string(table.columns.size()) + " columns");
        for (std::size_t c = 0; c < row.size(); ++c) {
            const Value& value = row[c];
            const auto fail = [&](const std::string& why) {
                throw SqlScriptError(label + ", column " + text::quoted(table.columns[c].name) + ": " + why);
            };
            if (std::holds_alternative<std::monostate>(value))
                continue;
            if (value.index() != valueIndexOf(table.columns[c].type))
                fail("the value is not of the column's type");
            if (const auto* s = std::get_if<std::string>(&value)) {
                if (!text::utf8ToUtf16(*s))
                    fail("the text is not valid UTF-8");
                if (s->find('\0') != std::string::npos)
                    fail("the text contains the NUL character (U+0000), which a catalog cannot hold");
            }
            if (const auto* d = std::get_if<double>(&value); d && !std::isfinite(*d))
                fail("the number is not finite");
            const auto* amount = std::get_if<Currency>(&value);
            if (amount && dialect == SqlDialect::Sqlite && amount->tenThousandths % 10000 != 0 &&
                significantDigits(amount->tenThousandths) > kSqliteAmountDigits)
                fail("SQLite keeps an amount of money with decimals to " +
                     std::to_string(kSqliteAmountDigits) + " significant digits, and " +
                     data::formatCurrencyPlain(amount->tenThousandths) + " has " +
                     std::to_string(significantDigits(amount->tenThousandths)));
        }
    }
}

std::string identifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

/// PostgreSQL keeps a quoted table name's letter case, but folds the
/// program's unquoted command texts to lower case: the tables are made in
/// lower case so that "select * from Comp" finds "comp" as in the catalog
/// file, where table names have no letter case.
std::string tableName(std::string_view name, SqlDialect dialect) {
    if (dialect == SqlDialect::Sqlite)
        return identifier(name);
    std::string lower(name);
    for (char& c : lower)
        c = text::asciiLower(c);
    return identifier(lower);
}

std::string_view sqlType(ColumnType type, SqlDialect dialect) {
    switch (type) {
    case ColumnType::Text:
        return "varchar(255)";
    case ColumnType::Memo:
        return "text";
    case ColumnType::Long:
        return "integer";
    case ColumnType::Double:
        return "double precision";
    case ColumnType::Currency:
        // SQLite's driver tells exact decimals from floating numbers only by
        // this type name.
        return dialect == SqlDialect::Sqlite ? "money" : "numeric(19,4)";
    case ColumnType::DateTime:
        return "timestamp";
    case ColumnType::Boolean:
        return "boolean";
    }
    return "text";
}

/// A value that is not text, in a form both databases read.
std::string scalarText(const Value& value, SqlDialect dialect) {
    if (const auto* n = std::get_if<std::int32_t>(&value))
        return data::formatInteger(*n);
    if (const auto* d = std::get_if<double>(&value))
        return data::formatDouble(*d);
    if (const auto* c = std::get_if<Currency>(&value))
        return data::formatCurrencyPlain(c->tenThousandths);
    if (const auto* t = std::get_if<DateTime>(&value))
        return data::formatDateTime(t->days);
    if (const auto* b = std::get_if<bool>(&value))
        return dialect == SqlDialect::Sqlite ? (*b ? "1" : "0") : (*b ? "t" : "f");
    return {};
}

/// One field of a COPY row in PostgreSQL's text format.
void appendCopyField(const Value& value, std::string& out) {
    if (std::holds_alternative<std::monostate>(value)) {
        out += "\\N";
        return;
    }
    const auto* s = std::get_if<std::string>(&value);
    if (!s) {
        out += scalarText(value, SqlDialect::PostgreSql);
        return;
    }
    for (char c : *s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
}

/// One value of an SQLite INSERT.
void appendLiteral(const Value& value, std::string& out) {
    if (std::holds_alternative<std::monostate>(value)) {
        out += "NULL";
        return;
    }
    const auto* s = std::get_if<std::string>(&value);
    const bool quoted = s || std::holds_alternative<DateTime>(value);
    const std::string body = s ? *s : scalarText(value, SqlDialect::Sqlite);
    if (!quoted) {
        out += body;
        return;
    }
    out += '\'';
    for (char c : body) {
        // sqlite3 reads its script line by line and drops a carriage return
        // before a line end, even inside a string: it goes in as char(13).
        if (c == '\r') {
            out += "' || char(13) || '";
            continue;
        }
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
}

void createTable(std::ostream& out, const Table& table, SqlDialect dialect) {
    out << "CREATE TABLE " << tableName(table.name, dialect) << " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        out << (i ? ", " : "") << identifier(table.columns[i].name) << ' '
            << sqlType(table.columns[i].type, dialect);
    out << ");\n";
}

std::string columnList(const Table& table) {
    std::string list;
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        list += (i ? ", " : "") + identifier(table.columns[i].name);
    return list;
}

std::string asciiLower(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = text::asciiLower(c);
    return lower;
}

/// Refuses the names the database would make otherwise than the feed has
/// them, beyond what checkNames() refuses: sqlite3 drops a carriage return
/// before a line end, and a name, unlike a value, cannot spell it as
/// char(13); two tables, or two columns of a table, that the database takes
/// for one (SQLite ignores the letter case of ASCII letters in names; the
/// PostgreSQL tables are made in lower case).
void checkNameClashes(const std::vector<Table>& tables, SqlDialect dialect) {
    const auto check = [&](std::string_view name, const std::string& what) {
        if (dialect == SqlDialect::Sqlite && name.find('\r') != std::string_view::npos)
            throw SqlScriptError(what + " contains a carriage return, which sqlite3 would drop");
    };
    std::set<std::string> tableNames;
    for (const Table& table : tables) {
        const std::string what = "the table name " + text::quoted(table.name);
        check(table.name, what);
        if (!tableNames.insert(asciiLower(table.name)).second)
            throw SqlScriptError(what + " is there twice (letter case aside)");
        std::set<std::string> columnNames;
        for (const Column& column : table.columns) {
            const std::string columnWhat =
                "table " + text::quoted(table.name) + ": the column name " + text::quoted(column.name);
            check(column.name, columnWhat);
            const bool foldCase = dialect == SqlDialect::Sqlite;
            if (!columnNames.insert(foldCase ? asciiLower(column.name) : column.name).second)
                throw SqlScriptError(columnWhat +
                                     (foldCase ? " is there twice (letter case aside)" : " is there twice"));
        }
    }
}

} // namespace

std::optional<SqlDialect> sqlDialectFromName(std::string_view name) {
    if (text::equalsIgnoreCase(name, "postgresql"))
        return SqlDialect::PostgreSql;
    if (text::equalsIgnoreCase(name, "sqlite"))
        return SqlDialect::Sqlite;
    return std::nullopt;
}

void writeSqlScript(std::ostream& out, const std::vector<Table>& tables, SqlDialect dialect) {
    // Everything is checked before the first line goes out.
    checkNames(tables, dialect);
    checkNameClashes(tables, dialect);
    for (const Table& table : tables)
        checkValues(table, dialect);
    out << "-- Brovix catalog: " << tables.size() << (tables.size() == 1 ? " table" : " tables")
        << ", written by brovix-catalog sql\n";
    if (dialect == SqlDialect::PostgreSql) {
        // psql goes on after an error unless told otherwise: a COPY that
        // fails (say, into a table that is already there) would leave its
        // rows to be read as psql's own commands, whose arguments may run
        // programs. The texts are UTF-8 whatever the terminal's locale.
        out << "\\set ON_ERROR_STOP on\n"
            << "SET client_encoding = 'UTF8';\n";
    }
    out << (dialect == SqlDialect::Sqlite ? "BEGIN TRANSACTION;\n" : "BEGIN;\n");
    std::string line;
    for (const Table& table : tables) {
        createTable(out, table, dialect);
        if (table.rows.empty())
            continue;
        if (dialect == SqlDialect::PostgreSql) {
            out << "COPY " << tableName(table.name, dialect) << " (" << columnList(table)
                << ") FROM STDIN;\n";
            for (const auto& row : table.rows) {
                line.clear();
                for (std::size_t i = 0; i < row.size(); ++i) {
                    if (i)
                        line += '\t';
                    appendCopyField(row[i], line);
                }
                line += '\n';
                out << line;
            }
            out << "\\.\n";
        } else {
            const std::string head = "INSERT INTO " + tableName(table.name, dialect) + " VALUES (";
            for (const auto& row : table.rows) {
                line = head;
                for (std::size_t i = 0; i < row.size(); ++i) {
                    if (i)
                        line += ", ";
                    appendLiteral(row[i], line);
                }
                line += ");\n";
                out << line;
            }
        }
    }
    out << "COMMIT;\n";
}

} // namespace brovix::catalog
