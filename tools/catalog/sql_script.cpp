#include "catalog/sql_script.h"

#include "common/text.h"
#include "platform/data/value_format.h"

#include <set>
#include <stdexcept>
#include <string>

namespace brovix::catalog {
namespace {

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

/// PostgreSQL cuts a longer name to this many bytes with no more than a
/// notice, so that the table or column would be made under another name.
constexpr std::size_t kMaxPostgreSqlName = 63;

std::string asciiLower(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = text::asciiLower(c);
    return lower;
}

/// Refuses the names the database would make otherwise than the feed has
/// them, or not at all: PostgreSQL cuts long names; sqlite3 drops a carriage
/// return before a line end, and a name, unlike a value, cannot spell it as
/// char(13); two tables, or two columns of a table, that the database takes
/// for one (SQLite ignores the letter case of ASCII letters in names; the
/// PostgreSQL tables are made in lower case).
void checkNames(const std::vector<Table>& tables, SqlDialect dialect) {
    const auto check = [&](std::string_view name, const std::string& what) {
        if (dialect == SqlDialect::PostgreSql && name.size() > kMaxPostgreSqlName)
            throw std::runtime_error(what + " is longer than PostgreSQL keeps (" +
                                     std::to_string(kMaxPostgreSqlName) + " bytes)");
        if (dialect == SqlDialect::Sqlite && name.find('\r') != std::string_view::npos)
            throw std::runtime_error(what + " contains a carriage return, which sqlite3 would drop");
    };
    std::set<std::string> tableNames;
    for (const Table& table : tables) {
        const std::string what = "the table name " + text::quoted(table.name);
        check(table.name, what);
        if (!tableNames.insert(asciiLower(table.name)).second)
            throw std::runtime_error(what + " is there twice (letter case aside)");
        std::set<std::string> columnNames;
        for (const Column& column : table.columns) {
            const std::string columnWhat =
                "table " + text::quoted(table.name) + ": the column name " + text::quoted(column.name);
            check(column.name, columnWhat);
            const bool foldCase = dialect == SqlDialect::Sqlite;
            if (!columnNames.insert(foldCase ? asciiLower(column.name) : column.name).second)
                throw std::runtime_error(
                    columnWhat + (foldCase ? " is there twice (letter case aside)" : " is there twice"));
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
    checkNames(tables, dialect);
    out << "-- Brovix catalog: " << tables.size() << (tables.size() == 1 ? " table" : " tables")
        << ", written by brovix-catalog sql\n";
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
