/*
 * Checks that a generated SQL script rebuilds exactly the given catalog tables when it is read the
 * way the sqlite3 shell, or psql and the server's COPY, would read it; any difference ends in
 * check() or fail(). For SQLite, CLineReader cuts the script into fgets-style pieces and logical
 * lines. Statements are gathered until sqlite3_complete reports them whole and are run on an
 * in-memory database, and each table is then read back in rowid order and compared cell by cell.
 * For PostgreSQL no server runs: PsqlReader splits statements at unquoted semicolons, CREATE TABLE
 * and COPY texts are matched against the table, and COPY data is decoded as the server's text
 * format would be. PsqlReader keeps its position and the text left after a ';', so statement() and
 * copyData() must be called in script order.
 */
#include "fuzz/sql_models.h"

#include "common/text.h"
#include "fuzz/fuzz_support.h"
#include "platform/data/value_format.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace brovix::fuzz {
namespace {

using catalog::ColumnType;
using catalog::Table;
using catalog::Value;

/// Reads a script as a program that reads its input with fgets() and takes
/// each piece as a C string: a NUL ends what is seen of the piece, and the
/// rest of that physical line, its line end included, is lost, so the
/// next physical line continues the same logical line.
class CLineReader {
public:
    explicit CLineReader(std::string_view script) : m_script(script) {}

    /// One piece as fgets() gives it, cut at a NUL; nothing at the end.
    std::optional<std::string_view> piece() {
        // Past the end there is no piece, so an empty script yields no line at all rather than one
        // empty line.
        if (m_pos >= m_script.size())
            return std::nullopt;
        const std::size_t nl = m_script.find('\n', m_pos);
        // A piece runs through its '\n' when one follows, or else to the end of the script, as
        // fgets would fill its buffer.
        const std::size_t end = nl == std::string_view::npos ? m_script.size() : nl + 1;
        std::string_view raw = m_script.substr(m_pos, end - m_pos);
        m_pos = end;
        // Everything from the first NUL onward is dropped, including the '\n'. For example,
        // "ab\0cd\nef\n" gives the pieces "ab" and "ef\n".
        return raw.substr(0, raw.find('\0'));
    }

    /// A whole logical line without its line end (and, as the sqlite3
    /// shell does, without a CR before it); nothing at the end.
    std::optional<std::string> line() {
        // The value stays empty until a piece arrives. A last line without a line end is therefore
        // still returned, and nothing is returned only when no piece is left.
        std::optional<std::string> out;
        while (const auto p = piece()) {
            out = out.value_or("") + std::string(*p);
            // Only a piece that kept its '\n' ends the logical line. A piece cut at a NUL lost it,
            // so the loop goes on: "ab\0cd\nef\n" becomes the single line "abef".
            if (out->ends_with('\n')) {
                out->pop_back();
                // A CR is removed only when it stands directly before the LF; a CR elsewhere stays
                // in the line.
                if (out->ends_with('\r'))
                    out->pop_back();
                break;
            }
        }
        return out;
    }

private:
    std::string_view m_script;
    std::size_t m_pos = 0;
};

std::string currencyText(const catalog::Currency& c) {
    // The amount's plain decimal text, built from ten-thousandths, is the form both loaders
    // compare against.
    return data::formatCurrencyPlain(c.tenThousandths);
}

// SQLite ------------------------------------------------------------------

struct SqliteCloser {
    // Used as a unique_ptr deleter, so the database is closed whenever the owning pointer leaves
    // its scope.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

void execute(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    // sqlite3_exec runs every statement in the text in turn. On failure it hands back a message
    // that must be freed with sqlite3_free, and "?" stands in when none is given.
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "?";
        sqlite3_free(error);
        fail("sqlite3 refuses the script: " + message + "\nin: " + sql);
    }
}

bool blank(std::string_view s) {
    // Form feed and vertical tab count as blanks too, and an empty string is blank.
    return s.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// Compares one cell by SQLite's storage class and its content. A monostate value demands NULL, and
// every other value demands a non-NULL cell of the matching class. An alternative not listed here
// returns without any check.
void checkSqliteValue(sqlite3_stmt* row, int column, const Value& value) {
    const int type = sqlite3_column_type(row, column);
    if (std::holds_alternative<std::monostate>(value))
        return check(type == SQLITE_NULL, "NULL loaded as a value");
    check(type != SQLITE_NULL, "a value loaded as NULL");
    if (const auto* s = std::get_if<std::string>(&value)) {
        // The text is read as a blob so that its exact byte length is used. SQLite returns a null
        // pointer for a zero-length value, hence the "" fallback.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
        const std::string_view loaded(bytes ? bytes : "",
                                      static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
        return check(type == SQLITE_TEXT && loaded == *s, "text loaded otherwise");
    }
    if (const auto* n = std::get_if<std::int32_t>(&value))
        return check(type == SQLITE_INTEGER && sqlite3_column_int64(row, column) == *n,
                     "a number loaded otherwise");
    if (const auto* d = std::get_if<double>(&value))
        return check(type == SQLITE_FLOAT && sqlite3_column_double(row, column) == *d,
                     "a double loaded otherwise");
    if (const auto* c = std::get_if<catalog::Currency>(&value)) {
        // A "money" column has numeric affinity: SQLite keeps the amount as
        // the double nearest to its decimal text, or as an integer.
        const std::string text = currencyText(*c);
        // With numeric affinity, an amount whose text converts to a whole number can be stored as
        // INTEGER; its digits must then equal the text exactly.
        if (type == SQLITE_INTEGER)
            return check(std::to_string(sqlite3_column_int64(row, column)) == text,
                         "an amount loaded otherwise");
        // Otherwise the cell must be a REAL equal to strtod of the same text, the nearest double
        // SQLite would also produce.
        return check(type == SQLITE_FLOAT &&
                         sqlite3_column_double(row, column) == std::strtod(text.c_str(), nullptr),
                     "an amount loaded otherwise");
    }
    if (const auto* t = std::get_if<catalog::DateTime>(&value)) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
        return check(type == SQLITE_TEXT && data::formatDateTime(t->days) == (text ? text : ""),
                     "a date loaded otherwise");
    }
    if (const auto* b = std::get_if<bool>(&value))
        return check(type == SQLITE_INTEGER && sqlite3_column_int64(row, column) == (*b ? 1 : 0),
                     "a yes/no loaded otherwise");
}

// Wraps the name in double quotes and doubles any quote inside it, so a"b becomes "a""b" and any
// table name stays one identifier.
std::string quotedName(std::string_view name) {
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

// Imitates the shell line by line. Only at the start of a statement are blank lines skipped, lines
// beginning with '.' refused and '#' lines skipped; inside a statement such lines are part of the
// SQL.
void loadIntoSqlite(std::string_view script, const std::vector<Table>& tables) {
    sqlite3* raw = nullptr;
    check(sqlite3_open(":memory:", &raw) == SQLITE_OK, "sqlite3_open");
    const std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    CLineReader reader(script);
    std::string pending;
    while (const auto line = reader.line()) {
        if (pending.empty()) {
            if (blank(*line))
                continue;
            if (line->front() == '.')
                fail("the script runs a sqlite3 shell command: " + *line);
            if (line->front() == '#')
                continue; // the shell skips it as a comment
        }
        // The line end is put back because sqlite3_complete and SQL comments need to see where a
        // line ends.
        pending += *line + "\n";
        // This is non-zero once the buffer ends in a ';' that is outside literals and comments, so
        // a statement spread over several lines runs only when it is whole.
        if (sqlite3_complete(pending.c_str())) {
            execute(db.get(), pending);
            pending.clear();
        }
    }
    // Text left over that is not blank is a statement never ended with ';'.
    check(blank(pending), "the script ends inside a statement");

    for (const Table& table : tables) {
        sqlite3_stmt* stmt = nullptr;
        // Rows are read in rowid order so that row r is compared with table.rows[r]. The quoted
        // name keeps odd table names valid.
        const std::string query = "SELECT * FROM " + quotedName(table.name) + " ORDER BY rowid";
        if (sqlite3_prepare_v2(db.get(), query.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            fail("table " + table.name + " missing: " + sqlite3_errmsg(db.get()));
        const std::unique_ptr<sqlite3_stmt, StatementCloser> rows(stmt);
        // Column count and names must match exactly; the name comparison is case sensitive.
        check(sqlite3_column_count(stmt) == static_cast<int>(table.columns.size()), "columns lost or added");
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            check(sqlite3_column_name(stmt, c) == table.columns[c].name, "a column named otherwise");
        std::size_t r = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // This is checked before indexing table.rows, so an extra row fails instead of reading
            // past the vector.
            check(r < table.rows.size(), "rows added");
            for (std::size_t c = 0; c < table.columns.size(); ++c)
                checkSqliteValue(stmt, static_cast<int>(c), table.rows[r][c]);
            ++r;
        }
        check(r == table.rows.size(), "rows lost");
    }
}

// PostgreSQL --------------------------------------------------------------

namespace {

// Gives the exact type text each column must carry in CREATE TABLE; checkCreate compares it byte
// for byte. "?" is returned only for a value outside the enumerators and never matches.
std::string_view pgType(ColumnType type) {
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
        return "numeric(19,4)";
    case ColumnType::DateTime:
        return "timestamp";
    case ColumnType::Boolean:
        return "boolean";
    }
    return "?";
}

/// The text COPY must decode to for a value that is not NULL.
std::string pgText(const Value& value) {
    // The result is compared string to string with the decoded field, so any formatting difference
    // counts as a changed value. Booleans must come as "t" or "f".
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    if (const auto* n = std::get_if<std::int32_t>(&value))
        return data::formatInteger(*n);
    if (const auto* d = std::get_if<double>(&value))
        return data::formatDouble(*d);
    if (const auto* c = std::get_if<catalog::Currency>(&value))
        return currencyText(*c);
    if (const auto* t = std::get_if<catalog::DateTime>(&value))
        return data::formatDateTime(t->days);
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? "t" : "f";
    return {};
}

/// Longest identifier PostgreSQL keeps whole (NAMEDATALEN - 1 bytes); a
/// longer one is cut, with a notice only.
constexpr std::size_t kMaxIdentifier = 63;

/// Statements as psql sends them, and the COPY data that follows a COPY.
class PsqlReader {
public:
    explicit PsqlReader(std::string_view script) : m_lines(script) {}

    /// The next statement up to its ';' outside quotes; nothing at the end.
    std::optional<std::string> statement() {
        // Starts from the text left after the previous ';' and pulls more pieces only when the
        // scan reaches the end of what it has.
        std::string text = std::move(m_rest);
        m_rest.clear();
        bool quoted = false;
        // `scanned` survives each pull of a new piece, so text already scanned is not scanned
        // again and the quote state stays correct.
        std::size_t scanned = 0;
        for (;;) {
            for (; scanned < text.size(); ++scanned) {
                const char c = text[scanned];
                // Only double quotes are tracked here; a ';' or "--" inside them is not treated as
                // special.
                if (c == '"') {
                    quoted = !quoted;
                } else if (!quoted && c == '-' && scanned + 1 < text.size() && text[scanned + 1] == '-') {
                    const std::size_t nl = text.find('\n', scanned);
                    if (nl == std::string::npos)
                        break; // the comment goes on in the next piece
                    // The comment is erased up to, but not including, its '\n', so the line break
                    // still separates what stood around it.
                    text.erase(scanned, nl - scanned);
                    // This steps back so the loop's ++scanned revisits the same position. At 0 the
                    // unsigned value wraps and the increment brings it back to 0.
                    --scanned;
                } else if (!quoted && c == '\\') {
                    // The one command of psql's own the script gives, on a
                    // line of its own before any statement: stop at the
                    // first error. Any other backslash is a command psql
                    // would run.
                    const std::size_t lineEnd = text.find('\n', scanned);
                    // Accepted once only, with nothing but blanks before it in the pending text
                    // and the whole line equal to kStopOnError. A CRLF line keeps its '\r' here
                    // and so does not match.
                    if (!m_stopsOnError && blank(text.substr(0, scanned)) && lineEnd != std::string::npos &&
                        std::string_view(text).substr(scanned, lineEnd - scanned) == kStopOnError) {
                        m_stopsOnError = true;
                        text.erase(0, lineEnd + 1);
                        // npos plus the loop's increment wraps to 0, so the shortened text is
                        // scanned from its start.
                        scanned = std::string::npos; // from the start again
                        continue;
                    }
                    fail("psql would take a backslash command from: " + text);
                } else if (!quoted && c == ';') {
                    // Text after the ';' is kept for the next call. A blank remainder is dropped
                    // so that copyData can require the COPY to end its line.
                    m_rest = text.substr(scanned + 1);
                    if (blank(m_rest))
                        m_rest.clear();
                    text.resize(scanned + 1);
                    // The text holds at least the ';', so `start` is never npos.
                    const std::size_t start = text.find_first_not_of(" \t\r\n");
                    return text.substr(start);
                }
            }
            const auto piece = m_lines.piece();
            if (!piece) {
                check(blank(text), "the script ends inside a statement");
                return std::nullopt;
            }
            text += *piece;
        }
    }

    /// COPY data as psql sends it: up to a line "\." that begins a line.
    std::string copyData() {
        // Data must begin on the line after the COPY statement, so nothing may follow its ';'
        // except blanks.
        check(m_rest.empty(), "text after COPY on its line");
        std::string data;
        bool lineBegin = true;
        while (const auto piece = m_lines.piece()) {
            // The marker counts only as a whole piece at the start of a line. A piece cut at a NUL
            // has no '\n', so the piece after it is not at a line start.
            if (lineBegin && (*piece == "\\.\n" || *piece == "\\.\r\n"))
                return data;
            data += *piece;
            lineBegin = piece->ends_with('\n');
        }
        // Without a line-start marker, everything up to the end is returned; decodeCopy still
        // finds a "\." standing anywhere else.
        return data;
    }

    /// Whether the script told psql to stop at its first error.
    [[nodiscard]] bool stopsOnError() const { return m_stopsOnError; }

private:
    static constexpr std::string_view kStopOnError = "\\set ON_ERROR_STOP on";
    CLineReader m_lines;
    std::string m_rest;
    bool m_stopsOnError = false;
};

/// Reads a double-quoted identifier at `pos`, as the server does.
std::string identifierAt(std::string_view text, std::size_t& pos) {
    // Pairs of quotes inside stand for one quote: the text "a""b" gives a"b, with pos left just
    // past the closing quote.
    check(pos < text.size() && text[pos] == '"', "an identifier without quotes");
    std::string name;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == '"') {
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
                name += '"';
                ++pos;
                continue;
            }
            ++pos;
            // Empty names and names over kMaxIdentifier bytes are refused. A name that never
            // closes falls through to fail().
            check(!name.empty(), "an empty identifier");
            check(name.size() <= kMaxIdentifier, "an identifier PostgreSQL cuts: " + name);
            return name;
        }
        name += text[pos];
    }
    fail("an identifier never closed");
}

void expectText(std::string_view text, std::size_t& pos, std::string_view expected) {
    // substr shortens at the end of the text, so a statement that stops early fails this check.
    check(text.substr(pos, expected.size()) == expected,
          "a statement other than written: expected '" + std::string(expected) + "' in " + std::string(text));
    pos += expected.size();
}

std::string lowerTableName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = text::asciiLower(c);
    return lower;
}

/// The table's name in lower case, then " (" and its columns in order, each
/// followed by its type when `withTypes`; `pos` ends after the last column.
void expectTableColumns(std::string_view statement, std::size_t& pos, const Table& table, bool withTypes) {
    // The table name is expected in ASCII lower case, but column names must appear exactly as
    // given.
    check(identifierAt(statement, pos) == lowerTableName(table.name), "a table named otherwise");
    expectText(statement, pos, " (");
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (c)
            expectText(statement, pos, ", ");
        check(identifierAt(statement, pos) == table.columns[c].name, "a column named otherwise");
        if (withTypes) {
            expectText(statement, pos, " ");
            expectText(statement, pos, pgType(table.columns[c].type));
        }
    }
}

// For a table "T" with columns a (Long) and b (Text), the only accepted text is CREATE TABLE "t"
// ("a" integer, "b" varchar(255)); with nothing after it.
void checkCreate(std::string_view statement, const Table& table) {
    std::size_t pos = 0;
    expectText(statement, pos, "CREATE TABLE ");
    expectTableColumns(statement, pos, table, true);
    expectText(statement, pos, ");");
    check(pos == statement.size(), "more after CREATE TABLE");
}

// For the same table the only accepted text is COPY "t" ("a", "b") FROM STDIN;, with the columns
// in order and no types.
void checkCopy(std::string_view statement, const Table& table) {
    std::size_t pos = 0;
    expectText(statement, pos, "COPY ");
    expectTableColumns(statement, pos, table, false);
    expectText(statement, pos, ") FROM STDIN;");
    check(pos == statement.size(), "more after COPY");
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not a hex digit, and decodeField uses it to stop reading
    // digits.
    return -1;
}

/// One field of COPY's text format, decoded; nothing for \N.
std::optional<std::string> decodeField(std::string_view raw) {
    // Only a whole field equal to \N is NULL; "\N" inside a longer field decodes as the letter N.
    if (raw == "\\N")
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A backslash at the very end of the field is kept as itself.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        const char c = raw[++i];
        switch (c) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case 'x':
            // One or two hex digits follow \x: "\x7g" gives the byte 7 and then 'g'. An \x with no
            // digit after it stands for the letter x.
            if (i + 1 < raw.size() && hexValue(raw[i + 1]) >= 0) {
                int v = hexValue(raw[++i]);
                if (i + 1 < raw.size() && hexValue(raw[i + 1]) >= 0)
                    v = v * 16 + hexValue(raw[++i]);
                out += static_cast<char>(v);
            } else {
                out += 'x';
            }
            break;
        default:
            // One to three octal digits are read and kept to a byte: "\777" gives 511 & 0xFF =
            // 255. Any other escaped character, such as a backslash, stands for itself.
            if (c >= '0' && c <= '7') {
                int v = c - '0';
                for (int k = 0; k < 2 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++k)
                    v = v * 8 + (raw[++i] - '0');
                out += static_cast<char>(v & 0xFF);
            } else {
                out += c;
            }
        }
    }
    // The decoded field may not hold a NUL and must be valid UTF-8, as the server demands.
    check(out.find('\0') == std::string::npos && text::utf8ToUtf16(out).has_value(),
          "COPY data the server refuses as UTF-8");
    return out;
}

/// The rows the server takes from COPY data in text format.
std::vector<std::vector<std::optional<std::string>>> decodeCopy(std::string_view data, std::size_t columns) {
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::size_t start = 0;
    // The loop runs one step past the end so that the last line is handled even when it lacks a
    // '\n'.
    for (std::size_t i = 0; i <= data.size(); ++i) {
        bool endOfData = i == data.size();
        if (!endOfData && data[i] == '\r')
            fail("a carriage return in COPY data, which the server refuses");
        // A backslash skips the character after it, so an escaped newline or tab neither ends a
        // row nor splits a field. A backslash as the last byte is taken as plain.
        if (!endOfData && data[i] == '\\' && i + 1 < data.size()) {
            if (data[i + 1] == '.') {
                // The end-of-data marker, wherever it stands; what follows is
                // ignored.
                check(i + 2 == data.size() || data[i + 2] == '\n' || data[i + 2] == '\r',
                      "a corrupt end-of-copy marker");
                endOfData = true;
            } else {
                ++i;
                continue;
            }
        }
        if (!endOfData && data[i] != '\n')
            continue;
        const std::string_view line = data.substr(start, i - start);
        start = i + 1;
        // An empty last segment, as after a final '\n' or before a marker at a line start, adds no
        // row. An empty line elsewhere yields one empty field.
        if (endOfData && line.empty())
            break;
        std::vector<std::optional<std::string>> row;
        std::size_t fieldStart = 0;
        for (std::size_t k = 0; k <= line.size(); ++k) {
            if (k < line.size() && line[k] == '\\') {
                ++k;
                continue;
            }
            // Fields are split at unescaped tabs: "a\tb" gives a and b, and "\N\tc" gives NULL and
            // c.
            if (k == line.size() || line[k] == '\t') {
                row.push_back(decodeField(line.substr(fieldStart, k - fieldStart)));
                fieldStart = k + 1;
            }
        }
        // Every row must have exactly `columns` fields, counted before any NULLs are compared.
        check(row.size() == columns, "a COPY row of another width, which the server refuses");
        rows.push_back(std::move(row));
        if (endOfData)
            break;
    }
    return rows;
}

} // namespace

// The script must contain, in this order: an optional SET client_encoding, BEGIN, then for each
// table its CREATE TABLE and, if it has rows, a COPY with its data, then COMMIT and nothing more.
void loadIntoPostgres(std::string_view script, const std::vector<Table>& tables) {
    PsqlReader psql(script);
    auto next = [&] {
        const auto statement = psql.statement();
        check(statement.has_value(), "the script ends early");
        return *statement;
    };
    std::string first = next();
    // Set before anything else: the texts are UTF-8 whatever the session's
    // encoding.
    if (first == "SET client_encoding = 'UTF8';")
        first = next();
    // The \set line is consumed while the first statements are read, so it has to come before
    // BEGIN.
    check(psql.stopsOnError(), "psql is not told to stop at the first error");
    check(first == "BEGIN;", "no BEGIN");
    for (const Table& table : tables) {
        checkCreate(next(), table);
        // A table without rows has no COPY, so the next statement must be the next table's CREATE
        // TABLE.
        if (table.rows.empty())
            continue;
        checkCopy(next(), table);
        const auto rows = decodeCopy(psql.copyData(), table.columns.size());
        // The row count is checked before indexing table.rows in the loop below.
        check(rows.size() == table.rows.size(), "rows lost or added");
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                const Value& value = table.rows[r][c];
                if (std::holds_alternative<std::monostate>(value))
                    check(!rows[r][c].has_value(), "NULL loaded as a value");
                else
                    check(rows[r][c] == pgText(value), "a value loaded otherwise");
            }
        }
    }
    check(next() == "COMMIT;", "no COMMIT");
    check(!psql.statement().has_value(), "more after COMMIT");
}

} // namespace brovix::fuzz
