/*
 * Reads CSV files into Table values. Each file is loaded whole, a leading UTF-8 byte order mark is
 * dropped, and the text is fed line by line to a strict libcsv parser. The parser's field and
 * record callbacks drive a TableBuilder. The first record names and types the columns, and every
 * later record becomes a row whose fields are parsed by their column's type. The builder keeps
 * only the first error, with file, line and column, and readCsvTable throws it as CsvError once
 * parsing stops. readCsvFolder reads each .csv file of a folder in sorted order.
 */
#include "catalog/csv_import.h"

#include "catalog/values.h"

#include <algorithm>
#include <csv.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace brovix::catalog {
namespace {

// Owns a libcsv parser for its whole life.
class CsvParser {
public:
    explicit CsvParser(unsigned char options) {
        if (csv_init(&m_parser, options) != 0)
            throw CsvError("out of memory");
    }
    // Copying is deleted because each copy would free the same parser state again.
    ~CsvParser() { csv_free(&m_parser); }
    CsvParser(const CsvParser&) = delete;
    CsvParser& operator=(const CsvParser&) = delete;
    csv_parser* get() { return &m_parser; }

private:
    csv_parser m_parser{};
};

// Collects records from libcsv's callbacks. libcsv is C, so nothing may be
// thrown across it: the first error is kept and everything after it ignored.
class TableBuilder {
public:
    explicit TableBuilder(std::string fileName) : m_file(std::move(fileName)) {}

    // m_recordLine is set only at the first non-blank line of a record, so a record whose quoted
    // field spans lines is reported where it began.
    void startLine(std::size_t line, bool blank) {
        m_line = line;
        if (!m_inRecord && !blank) {
            m_inRecord = true;
            m_recordLine = line;
        }
    }

    void field(const char* data, std::size_t size) {
        if (m_error)
            return;
        // With CSV_EMPTY_IS_NULL, an empty unquoted field arrives as null and becomes a NULL
        // Value, while "" stays an empty string.
        const std::optional<std::string_view> text =
            data ? std::optional<std::string_view>(std::string_view(data, size)) : std::nullopt;
        const std::size_t index = m_header ? m_row.size() : m_table.columns.size();
        const std::string_view view = text.value_or(std::string_view{});
        const std::size_t line = m_line - std::size_t(std::count(view.begin(), view.end(), '\n'));
        try {
            if (!m_header) {
                m_table.columns.push_back(parseColumnHeader(text.value_or("")));
            } else if (index < m_table.columns.size()) {
                const ColumnType type = m_table.columns[index].type;
                m_row.push_back(text ? parseValue(type, *text) : Value{});
            } else {
                // Extra fields get placeholders so that endRecord sees the true field count.
                m_row.emplace_back(); // counted, reported at the record's end
            }
        } catch (const ValueError& e) {
            fail(line, index, e.what());
        }
    }

    void endRecord() {
        m_inRecord = false;
        if (m_error)
            return;
        if (!m_header) {
            m_header = true;
            return;
        }
        // For example, a row with 3 fields under a 4-column header gives "3 fields, but the header
        // has 4", at the record's first line.
        if (m_row.size() != m_table.columns.size()) {
            fail(m_recordLine, std::nullopt,
                 std::to_string(m_row.size()) + (m_row.size() == 1 ? " field" : " fields") +
                     ", but the header has " + std::to_string(m_table.columns.size()));
            return;
        }
        m_table.rows.push_back(std::move(m_row));
        // A moved-from vector is valid but unspecified; clearing it leaves a known empty row.
        m_row.clear();
    }

    void fail(std::size_t line, std::optional<std::size_t> column, const std::string& what) {
        if (m_error)
            return;
        std::string message = m_file + ", line " + std::to_string(line);
        if (column) {
            message += ", column " + std::to_string(*column + 1);
            if (m_header && *column < m_table.columns.size())
                message += " (" + m_table.columns[*column].name + ")";
        }
        m_error = message + ": " + what;
    }

    const std::optional<std::string>& error() const { return m_error; }
    std::size_t recordLine() const { return m_recordLine; }
    std::size_t line() const { return m_line; }
    bool hasHeader() const { return m_header; }
    Table take(std::string name) {
        m_table.name = std::move(name);
        return std::move(m_table);
    }

private:
    std::string m_file;
    Table m_table;
    std::vector<Value> m_row;
    bool m_header = false;
    bool m_inRecord = false;
    std::size_t m_line = 0;
    std::size_t m_recordLine = 0;
    std::optional<std::string> m_error;
};

extern "C" void onField(void* data, std::size_t size, void* builder) {
    static_cast<TableBuilder*>(builder)->field(static_cast<const char*>(data), size);
}
extern "C" void onRecord(int, void* builder) {
    static_cast<TableBuilder*>(builder)->endRecord();
}

// Binary mode keeps "\r\n" intact for libcsv and for the line counting.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw CsvError(file.string() + ": cannot be read");
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw CsvError(file.string() + ": cannot be read");
    return std::move(content).str();
}

// Only "\r" and "\n" count as blank, so a line holding spaces starts a record.
bool blankLine(std::string_view line) {
    return line.find_first_not_of("\r\n") == std::string_view::npos;
}

} // namespace

Table readCsvTable(const std::filesystem::path& file) {
    std::string content = readFile(file);
    if (content.starts_with("\xEF\xBB\xBF"))
        content.erase(0, 3);

    CsvParser parser(CSV_STRICT | CSV_STRICT_FINI | CSV_EMPTY_IS_NULL);
    TableBuilder builder(file.filename().string());

    // Fed one line at a time so that every callback knows its line number.
    std::size_t line = 0;
    for (std::size_t pos = 0; pos < content.size() && !builder.error();) {
        // The end is just past the next "\n", or the end of the content. For "a\nb" the chunks are
        // "a\n" (0–2) and "b" (2–3), because npos is clamped to size - 1.
        const std::size_t end = std::min(content.find('\n', pos), content.size() - 1) + 1;
        const std::string_view chunk(content.data() + pos, end - pos);
        builder.startLine(++line, blankLine(chunk));
        // csv_parse returns the number of bytes it consumed, so a shorter count means strict mode
        // rejected the input.
        if (csv_parse(parser.get(), chunk.data(), chunk.size(), onField, onRecord, &builder) != chunk.size())
            builder.fail(line, std::nullopt,
                         "a closing quote must be followed by a comma or the end of the line (" +
                             std::string(csv_strerror(csv_error(parser.get()))) + ")");
        pos = end;
    }
    // csv_fini completes a last record that has no newline. With CSV_STRICT_FINI it fails on an
    // open quote.
    if (!builder.error() && csv_fini(parser.get(), onField, onRecord, &builder) != 0)
        builder.fail(builder.recordLine(), std::nullopt,
                     "quoted field not closed before the end of the file");
    if (builder.error())
        throw CsvError(*builder.error());
    // No record ever ended, for example an empty file, a byte order mark only, or only blank
    // lines.
    if (!builder.hasHeader())
        throw CsvError(file.filename().string() + ": empty file; the first line must name the columns");
    // The table is named after the file stem: "Products.csv" gives "Products".
    return builder.take(file.stem().string());
}

std::vector<Table> readCsvFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string extension = it->path().extension().string();
        // The extension is lowercased so that ".CSV" files are read too.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (extension == ".csv" && it->is_regular_file())
            files.push_back(it->path());
    }
    if (ec)
        throw CsvError(folder.string() + ": " + ec.message());
    if (files.empty())
        throw CsvError(folder.string() + ": no .csv files in this folder");
    // Directory order is unspecified, so sorting fixes the order of the tables.
    std::sort(files.begin(), files.end());
    std::vector<Table> tables;
    tables.reserve(files.size());
    for (const auto& file : files)
        tables.push_back(readCsvTable(file));
    return tables;
}

} // namespace brovix::catalog
