#include "platform/data/odbc_reader/query_reader.h"

#include "common/text.h"
#include "platform/data/reader_protocol.h"
#include "platform/data/value_format.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <string>
#include <string_view>
#include <vector>

namespace brovix::data::odbcreader {
namespace {

/// Room for one block of fetched rows, and the most rows in one block.
constexpr std::size_t kBlockBytes = 1 << 20;
constexpr std::size_t kMaxBlockRows = 1024;
/// Characters bound for a text value of a declared size, and bytes bound for
/// one of a long type. Drivers need not keep to the size they declare (SQLite
/// keeps any text in any column): a value longer than its bound room is read
/// on its own, whatever its type.
constexpr std::size_t kBoundTextChars = 4096;
constexpr std::size_t kBoundLongTextBytes = 4096;
/// Bytes bound for a number sent as text (decimals, money, flags).
constexpr std::size_t kBoundNumberBytes = 72;
/// The longest value a data set takes: a reply frame must hold its row.
constexpr std::size_t kMaxValueBytes = std::size_t{256} << 20;

using WideString = std::basic_string<SQLWCHAR>;

void appendWide(const SQLWCHAR* p, std::size_t n, std::string& out) {
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = p[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        text::appendUtf8(cp, out);
    }
}

std::optional<WideString> wide(std::string_view utf8) {
    const auto units = text::utf8ToUtf16(utf8);
    if (!units)
        return std::nullopt;
    return WideString(units->begin(), units->end());
}

/// An ODBC handle, freed with its owner.
class Handle {
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent) : m_type(type) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &m_handle)))
            m_handle = SQL_NULL_HANDLE;
    }
    ~Handle() {
        if (m_handle != SQL_NULL_HANDLE) {
            if (m_connected)
                SQLDisconnect(m_handle);
            SQLFreeHandle(m_type, m_handle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    [[nodiscard]] SQLHANDLE get() const { return m_handle; }
    [[nodiscard]] SQLSMALLINT type() const { return m_type; }
    [[nodiscard]] explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }
    void setConnected() { m_connected = true; }

private:
    SQLSMALLINT m_type;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
    bool m_connected = false;
};

/// The driver's diagnostic records, as the driver manager hands them on,
/// one a line.
std::string diagnostics(const Handle& handle) {
    std::string text;
    for (SQLSMALLINT record = 1; record <= 8; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> message(4096);
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetDiagRecW(handle.type(), handle.get(), record, state, &native, message.data(),
                           static_cast<SQLSMALLINT>(message.size()), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        std::string one;
        appendWide(message.data(),
                   std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)),
                                         message.size() - 1),
                   one);
        one = std::string(text::trimmed(one, " \t\r\n"));
        if (one.empty())
            continue;
        if (!text.empty())
            text += '\n';
        text += one;
    }
    return text;
}

bool sendDriverError(int fd, const Handle& handle, std::string_view what) {
    std::string text = diagnostics(handle);
    if (text.empty())
        text = std::string(what) + " failed, and the ODBC driver gave no reason";
    return wire::sendError(fd, wire::ReaderError::Driver, text);
}

/// How a column's values are fetched and turned into text.
enum class Form {
    Text,
    Integer,
    Single,
    Double,
    Currency,
    Decimal,
    Boolean,
    BooleanText,
    Date,
    Time,
    Timestamp,
    None
};

struct Column {
    std::string name;
    Form form = Form::Text;
    std::uint8_t wireType = wire::kTypeText;
    SQLSMALLINT cType = SQL_C_CHAR;
    std::size_t width = 0; ///< bytes of one bound value
    std::vector<unsigned char> values;
    std::vector<SQLLEN> indicators;
};

bool typeNameIs(std::string_view typeName, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view name) { return text::equalsIgnoreCase(typeName, name); });
}

/// Chooses the form from the SQL type, and for the types a driver reports as
/// text (flags and money of some drivers) from the database's own type name.
void classify(Column& column, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT scale,
              std::string_view typeName) {
    auto set = [&](Form form, std::uint8_t wireType, SQLSMALLINT cType, std::size_t width) {
        column.form = form;
        column.wireType = wireType;
        column.cType = cType;
        column.width = width;
    };
    // Text is fetched as UTF-8 (the reader runs in a UTF-8 locale), the form
    // the reply carries: no conversion through UTF-16 on either side of the
    // driver. A character takes up to four bytes.
    auto text = [&](std::uint8_t wireType, bool longType) {
        const bool fits = !longType && size > 0 && size <= kBoundTextChars;
        set(Form::Text, wireType, SQL_C_CHAR, fits ? size * 4 + 1 : kBoundLongTextBytes);
    };
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        if (typeNameIs(typeName, {"bool", "boolean"}))
            set(Form::BooleanText, wire::kTypeBoolean, SQL_C_CHAR, kBoundNumberBytes);
        else if (typeNameIs(typeName, {"money", "smallmoney", "currency"}))
            set(Form::Currency, wire::kTypeCurrency, SQL_C_CHAR, kBoundNumberBytes);
        else
            text(wire::kTypeText, false);
        break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        text(wire::kTypeMemo, true);
        break;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        set(Form::Integer, wire::kTypeLong, SQL_C_SBIGINT, sizeof(SQLBIGINT));
        break;
    case SQL_REAL:
        set(Form::Single, wire::kTypeSingle, SQL_C_FLOAT, sizeof(SQLREAL));
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        set(Form::Double, wire::kTypeDouble, SQL_C_DOUBLE, sizeof(SQLDOUBLE));
        break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        if (scale >= 0 && scale <= 4)
            set(Form::Currency, wire::kTypeCurrency, SQL_C_CHAR, kBoundNumberBytes);
        else
            set(Form::Decimal, wire::kTypeNumeric, SQL_C_CHAR,
                std::max<std::size_t>(std::min<SQLULEN>(size, kBoundTextChars) + 4, kBoundNumberBytes));
        break;
    case SQL_BIT:
        set(Form::Boolean, wire::kTypeBoolean, SQL_C_BIT, sizeof(unsigned char));
        break;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        set(Form::Date, wire::kTypeDateTime, SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT));
        break;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        set(Form::Time, wire::kTypeDateTime, SQL_C_TYPE_TIME, sizeof(SQL_TIME_STRUCT));
        break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        set(Form::Timestamp, wire::kTypeDateTime, SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT));
        break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        // Binary values have no text form: they read as empty text, as in
        // the catalog file.
        set(Form::None, wire::kTypeBinary, 0, 0);
        break;
    default:
        text(wire::kTypeText, false);
        break;
    }
}

std::string wideAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field) {
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, column, field, buffer, sizeof buffer, &bytes, nullptr)))
        return {};
    std::string out;
    appendWide(buffer,
               std::min<std::size_t>(
                   static_cast<std::size_t>(std::max<SQLSMALLINT>(bytes, 0)) / sizeof(SQLWCHAR), 255),
               out);
    return out;
}

std::optional<SQLLEN> numericAttribute(SQLHSTMT stmt, SQLUSMALLINT column, SQLUSMALLINT field) {
    SQLLEN value = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, column, field, nullptr, 0, nullptr, &value)))
        return std::nullopt;
    return value;
}

bool nameHas(std::string_view typeName, std::string_view part) {
    if (typeName.size() < part.size())
        return false;
    for (std::size_t at = 0; at + part.size() <= typeName.size(); ++at)
        if (text::equalsIgnoreCase(typeName.substr(at, part.size()), part))
            return true;
    return false;
}

/// Describes a column by the attributes the reader needs, one by one:
/// SQLDescribeCol also asks for the column's nullability, and some drivers
/// (psqlODBC) look that up in the server's catalog, one round trip more for
/// each data set, which over a slow network costs more than a small table
/// takes to read. False when the driver does not tell them this way.
bool describeByAttributes(SQLHSTMT stmt, SQLUSMALLINT number, Column& column) {
    const auto type = numericAttribute(stmt, number, SQL_DESC_TYPE);
    const auto length = numericAttribute(stmt, number, SQL_DESC_LENGTH);
    const auto precision = numericAttribute(stmt, number, SQL_DESC_PRECISION);
    const auto scale = numericAttribute(stmt, number, SQL_DESC_SCALE);
    if (!type || !length || !precision || !scale)
        return false;
    // The local type name is the driver's own, without a look-up either.
    std::string typeName = wideAttribute(stmt, number, SQL_DESC_LOCAL_TYPE_NAME);
    auto sqlType = static_cast<SQLSMALLINT>(*type);
    if (sqlType == SQL_DATETIME) {
        // The verbose type names the kind; the code says which, or else the
        // type's name does.
        if (const auto code = numericAttribute(stmt, number, SQL_DESC_DATETIME_INTERVAL_CODE))
            sqlType = static_cast<SQLSMALLINT>(SQL_TYPE_DATE - SQL_CODE_DATE + *code);
        else if (nameHas(typeName, "timestamp") || nameHas(typeName, "datetime"))
            sqlType = SQL_TYPE_TIMESTAMP;
        else if (nameHas(typeName, "date"))
            sqlType = SQL_TYPE_DATE;
        else if (nameHas(typeName, "time"))
            sqlType = SQL_TYPE_TIME;
        else
            return false;
    }
    std::vector<SQLWCHAR> name(256);
    for (;;) {
        SQLSMALLINT bytes = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, number, SQL_DESC_NAME, name.data(),
                                            static_cast<SQLSMALLINT>(name.size() * sizeof(SQLWCHAR)), &bytes,
                                            nullptr)))
            return false;
        const auto units = static_cast<std::size_t>(std::max<SQLSMALLINT>(bytes, 0)) / sizeof(SQLWCHAR);
        if (units < name.size() || name.size() >= 16384) {
            appendWide(name.data(), std::min(units, name.size() - 1), column.name);
            break;
        }
        name.resize(name.size() * 4);
    }
    if (typeName.empty())
        typeName = wideAttribute(stmt, number, SQL_DESC_TYPE_NAME);
    const bool numeric = sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL;
    classify(column, sqlType, static_cast<SQLULEN>(std::max<SQLLEN>(numeric ? *precision : *length, 0)),
             static_cast<SQLSMALLINT>(*scale), typeName);
    return true;
}

bool describe(SQLHSTMT stmt, SQLUSMALLINT number, Column& column) {
    if (describeByAttributes(stmt, number, column))
        return true;
    column.name.clear();
    std::vector<SQLWCHAR> name(256);
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT scale = 0;
    SQLSMALLINT nullable = 0;
    for (;;) {
        if (!SQL_SUCCEEDED(SQLDescribeColW(stmt, number, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                           &nameLength, &sqlType, &size, &scale, &nullable)))
            return false;
        if (static_cast<std::size_t>(nameLength) < name.size() || name.size() >= 32768)
            break;
        name.resize(name.size() * 4);
    }
    appendWide(name.data(),
               std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(nameLength, 0)),
                                     name.size() - 1),
               column.name);
    classify(column, sqlType, size, scale, wideAttribute(stmt, number, SQL_DESC_TYPE_NAME));
    return true;
}

std::string_view flagText(std::string_view value) {
    for (std::string_view yes : {"1", "t", "true", "y", "yes"})
        if (text::equalsIgnoreCase(value, yes))
            return formatBoolean(true);
    for (std::string_view no : {"0", "f", "false", "n", "no"})
        if (text::equalsIgnoreCase(value, no))
            return formatBoolean(false);
    return value;
}

/// Fetches the result in blocks of rows and writes them as reply frames.
class BlockSender {
public:
    BlockSender(int fd, const Handle& stmt, std::vector<Column>& columns, std::size_t blockRows)
        : m_fd(fd), m_stmt(stmt), m_columns(columns), m_blockRows(blockRows), m_rows(fd) {}

    /// Binds the columns; false when the driver refuses.
    bool bind() {
        SQLHSTMT stmt = m_stmt.get();
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, 0)) ||
            !SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE,
                                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_blockRows)),
                                          0)) ||
            !SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0)))
            return false;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            Column& column = m_columns[i];
            if (column.form == Form::None)
                continue;
            column.values.assign(column.width * m_blockRows, 0);
            column.indicators.assign(m_blockRows, SQL_NULL_DATA);
            if (!SQL_SUCCEEDED(SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), column.cType,
                                          column.values.data(), static_cast<SQLLEN>(column.width),
                                          column.indicators.data())))
                return false;
        }
        return true;
    }

    /// Sends every row (at most `maxRows` when not 0) and the closing frame.
    /// Returns false when writing failed; a driver failure is sent as an
    /// error (the rows sent before it are dropped by the data set).
    bool send(std::uint64_t maxRows) {
        for (;;) {
            if (maxRows != 0 && m_rows.rows() >= maxRows)
                break;
            m_fetched = 0;
            const SQLRETURN rc = SQLFetch(m_stmt.get());
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                return sendDriverError(m_fd, m_stmt, "Fetching the rows");
            // Never more rows than the bound arrays hold, whatever the driver says.
            const std::size_t fetched = std::min<std::size_t>(m_fetched, m_blockRows);
            for (std::size_t row = 0; row < fetched && (maxRows == 0 || m_rows.rows() < maxRows); ++row) {
                for (std::size_t c = 0; c < m_columns.size(); ++c) {
                    const std::size_t start = m_rows.text().size();
                    if (!appendValue(c, row))
                        return m_tooLong ? sendTooLong(c)
                                         : sendDriverError(m_fd, m_stmt, "Reading a long value");
                    m_rows.endValue(start);
                }
                if (!m_rows.endRow())
                    return false;
            }
        }
        return m_rows.finish();
    }

private:
    /// The value of one column of one fetched row, as text; false when a
    /// value that did not fit its bound room could not be read.
    bool appendValue(std::size_t c, std::size_t row) {
        Column& column = m_columns[c];
        if (column.form == Form::None)
            return true;
        const SQLLEN indicator = column.indicators[row];
        if (indicator == SQL_NULL_DATA)
            return true;
        const unsigned char* value = column.values.data() + row * column.width;
        switch (column.form) {
        case Form::Text:
            return appendText(c, row, m_rows.text());
        case Form::Integer:
            m_rows.text() += formatInteger(load<SQLBIGINT>(value));
            return true;
        case Form::Single:
            m_rows.text() += formatSingle(load<SQLREAL>(value));
            return true;
        case Form::Double:
            m_rows.text() += formatDouble(load<SQLDOUBLE>(value));
            return true;
        case Form::Boolean:
            m_rows.text() += formatBoolean(value[0] != 0);
            return true;
        case Form::Date: {
            const auto date = load<SQL_DATE_STRUCT>(value);
            m_rows.text() += formatCalendarDateTime(date.year, date.month, date.day, 0, 0, 0, 0);
            return true;
        }
        case Form::Time: {
            const auto time = load<SQL_TIME_STRUCT>(value);
            m_rows.text() += formatCalendarDateTime(1899, 12, 30, time.hour, time.minute, time.second, 0);
            return true;
        }
        case Form::Timestamp: {
            const auto stamp = load<SQL_TIMESTAMP_STRUCT>(value);
            m_rows.text() += formatCalendarDateTime(stamp.year, stamp.month, stamp.day, stamp.hour,
                                                    stamp.minute, stamp.second, stamp.fraction);
            return true;
        }
        case Form::Currency:
        case Form::Decimal:
        case Form::BooleanText:
        case Form::None:
            break;
        }
        std::string number;
        if (!appendText(c, row, number))
            return false;
        if (column.form == Form::Currency)
            m_rows.text() += currencyPlainFromDecimal(number);
        else if (column.form == Form::BooleanText)
            m_rows.text() += flagText(number);
        else
            m_rows.text() += number;
        return true;
    }

    /// A value bound as text: the bytes in its bound room when it fits, else
    /// read whole on its own. Never more than the room holds is copied from
    /// it: the length the driver reports is the value's, not the room's.
    bool appendText(std::size_t c, std::size_t row, std::string& out) {
        const Column& column = m_columns[c];
        const SQLLEN indicator = column.indicators[row];
        if (indicator < 0 || static_cast<std::size_t>(indicator) >= column.width)
            return appendLong(c, row, indicator, out);
        out.append(reinterpret_cast<const char*>(column.values.data() + row * column.width),
                   static_cast<std::size_t>(indicator));
        return true;
    }

    /// A value longer than its bound room (`reported`: its length, or
    /// SQL_NO_TOTAL), read whole with SQLGetData: the row is made the current
    /// one of the block first when the block has more. A length the driver
    /// gives is read in one piece, as some drivers copy a value's rest again
    /// for every piece.
    bool appendLong(std::size_t c, std::size_t row, SQLLEN reported, std::string& out) {
        SQLHSTMT stmt = m_stmt.get();
        if (m_blockRows > 1 && !SQL_SUCCEEDED(SQLSetPos(stmt, static_cast<SQLSETPOSIROW>(row + 1),
                                                        SQL_POSITION, SQL_LOCK_NO_CHANGE)))
            return false;
        const std::size_t base = out.size();
        std::size_t piece = reported > 0 ? static_cast<std::size_t>(reported) + 1 : std::size_t{64} << 10;
        for (;;) {
            piece = std::min(piece, kMaxValueBytes - (out.size() - base) + 2);
            const std::size_t at = out.size();
            out.resize(at + piece);
            SQLLEN indicator = 0;
            const SQLRETURN rc = SQLGetData(stmt, static_cast<SQLUSMALLINT>(c + 1), SQL_C_CHAR,
                                            out.data() + at, static_cast<SQLLEN>(piece), &indicator);
            if (rc == SQL_NO_DATA || (SQL_SUCCEEDED(rc) && indicator == SQL_NULL_DATA)) {
                out.resize(at);
                return true;
            }
            if (!SQL_SUCCEEDED(rc)) {
                out.resize(at);
                return false;
            }
            // A whole value's length is the driver's; a cut piece ends at its
            // terminator, as a driver may stop short of the room's end rather
            // than split a character.
            const std::size_t bytes = rc == SQL_SUCCESS && indicator >= 0
                                          ? std::min(piece - 1, static_cast<std::size_t>(indicator))
                                          : ::strnlen(out.data() + at, piece - 1);
            out.resize(at + bytes);
            if (out.size() - base > kMaxValueBytes) {
                out.resize(base);
                m_tooLong = true;
                return false;
            }
            if (rc == SQL_SUCCESS)
                return true;
            // Truncated: the rest follows; its length, when the driver tells,
            // counts from where this piece ended.
            piece = indicator > static_cast<SQLLEN>(bytes) ? static_cast<std::size_t>(indicator) - bytes + 1
                                                           : piece * 2;
        }
    }

    bool sendTooLong(std::size_t c) {
        return wire::sendError(m_fd, wire::ReaderError::Driver,
                               "A value in column " + text::quoted(m_columns[c].name, '\'') +
                                   " is longer than " + std::to_string(kMaxValueBytes >> 20) +
                                   " MB, more than a data set can hold");
    }

    template <typename T> static T load(const unsigned char* p) {
        T value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }

    int m_fd;
    const Handle& m_stmt;
    std::vector<Column>& m_columns;
    std::size_t m_blockRows;
    SQLULEN m_fetched = 0;
    bool m_tooLong = false; ///< the value that could not be read was too long
    wire::RowBatches m_rows;
};

/// The columns and the rows of an executed command, as reply frames.
bool sendRows(int fd, const Handle& dbc, const Handle& stmt, std::uint64_t maxRows) {
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt.get(), &count)))
        return sendDriverError(fd, stmt, "Reading the columns");
    if (count <= 0)
        return wire::sendError(fd, wire::ReaderError::Driver, "The command gives no rows");

    std::vector<Column> columns(static_cast<std::size_t>(count));
    std::string header;
    wire::putU32(header, static_cast<std::uint32_t>(count));
    std::size_t rowWidth = 0;
    bool anyText = false;
    for (SQLSMALLINT i = 0; i < count; ++i) {
        Column& column = columns[static_cast<std::size_t>(i)];
        if (!describe(stmt.get(), static_cast<SQLUSMALLINT>(i + 1), column))
            return sendDriverError(fd, stmt, "Reading the columns");
        wire::putU8(header, column.wireType);
        wire::putString(header, column.name);
        rowWidth += column.width + sizeof(SQLLEN);
        anyText = anyText || column.cType == SQL_C_CHAR;
    }

    // Any value bound as text may be longer than its room, and is then read
    // on its own after its block was fetched; a driver that cannot go back to
    // a row of the block gets blocks of one row.
    SQLUINTEGER extensions = 0;
    SQLGetInfo(dbc.get(), SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
    std::size_t blockRows =
        std::clamp<std::size_t>(kBlockBytes / std::max<std::size_t>(rowWidth, 1), 1, kMaxBlockRows);
    if (anyText && !(extensions & SQL_GD_BLOCK))
        blockRows = 1;

    BlockSender sender(fd, stmt, columns, blockRows);
    if (!sender.bind())
        return sendDriverError(fd, stmt, "Binding the columns");
    if (!wire::writeFrame(fd, wire::kColumns, header))
        return false;
    return sender.send(maxRows);
}

/// Whether the connection broke (the server went, or ended the session):
/// the driver says so, or the failure's SQLSTATE is of the connection class.
bool connectionLost(const Handle& stmt, const Handle& dbc) {
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (SQL_SUCCEEDED(SQLGetConnectAttr(dbc.get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
        dead == SQL_CD_TRUE)
        return true;
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[8];
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1; record <= 8; ++record) {
        const SQLRETURN rc = SQLGetDiagRecW(stmt.type(), stmt.get(), record, state, &native, message,
                                            static_cast<SQLSMALLINT>(std::size(message)), &length);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_SUCCESS_WITH_INFO)
            break;
        if (state[0] == '0' && state[1] == '8')
            return true;
    }
    return false;
}

enum class Connect { Made, Refused, TimedOut };

/// Connects `dbc` with the connection string `text`, giving the driver
/// `millis` (0: its own default) to make the connection.
Connect connect(const Handle& dbc, const WideString& text, std::uint32_t millis) {
    // The catalog is only read; a driver that cannot promise it still reads.
    SQLSetConnectAttr(dbc.get(), SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    // The driver counts whole seconds; it gets the limit rounded up, so that
    // it answers with its own text before the data set stops waiting.
    const SQLULEN seconds = (static_cast<SQLULEN>(millis) + 999) / 1000;
    if (seconds > 0)
        SQLSetConnectAttr(dbc.get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), 0);
    WideString in = text;
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const auto start = std::chrono::steady_clock::now();
    if (SQL_SUCCEEDED(SQLDriverConnectW(dbc.get(), nullptr, in.data(), static_cast<SQLSMALLINT>(in.size()),
                                        out, static_cast<SQLSMALLINT>(std::size(out)), &outLength,
                                        SQL_DRIVER_NOPROMPT)))
        return Connect::Made;
    // Drivers say "timeout" in different ways, the SQLSTATE HYT00 or a text;
    // the time taken tells the same for all of them.
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[8];
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(SQL_HANDLE_DBC, dbc.get(), 1, state, &native, message,
                                        static_cast<SQLSMALLINT>(std::size(message)), &length);
    const bool timeoutState = SQL_SUCCEEDED(rc) && state[0] == 'H' && state[1] == 'Y' && state[2] == 'T';
    const bool tookTheLimit =
        millis > 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(millis) * 9 / 10;
    return timeoutState || tookTheLimit ? Connect::TimedOut : Connect::Refused;
}

} // namespace

struct Session::State {
    Handle env{SQL_HANDLE_ENV, SQL_NULL_HANDLE};
    std::unique_ptr<Handle> dbc; ///< connected, or null
    std::string connection;      ///< the string `dbc` was made with
};

Session::Session() : m_state(std::make_unique<State>()) {
    if (m_state->env)
        SQLSetEnvAttr(m_state->env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                      0);
}

Session::~Session() = default;

bool Session::sendQuery(int fd, const std::string& connection, const std::string& command,
                        std::uint64_t maxRows, std::uint32_t connectMillis) {
    State& state = *m_state;
    if (!state.env)
        return wire::sendError(fd, wire::ReaderError::Driver, "The ODBC driver manager could not be set up");
    const auto connectionText = wide(connection);
    const auto commandText = wide(command);
    if (!connectionText || !commandText)
        return wire::sendError(fd, wire::ReaderError::Driver,
                               "The connection string or the command is not valid text");
    if (state.dbc && state.connection != connection)
        state.dbc.reset();

    // A kept connection the server has ended in the meantime is made anew
    // once, before anything of the reply has gone out.
    bool acknowledged = false;
    for (int attempt = 0;; ++attempt) {
        const bool kept = state.dbc != nullptr;
        if (!kept) {
            auto dbc = std::make_unique<Handle>(SQL_HANDLE_DBC, state.env.get());
            if (!*dbc)
                return sendDriverError(fd, state.env, "Making a connection");
            switch (connect(*dbc, *connectionText, connectMillis)) {
            case Connect::Made:
                break;
            case Connect::TimedOut:
                return wire::sendError(fd, wire::ReaderError::ConnectTimedOut, diagnostics(*dbc));
            case Connect::Refused:
                return sendDriverError(fd, *dbc, "Connecting");
            }
            dbc->setConnected();
            state.dbc = std::move(dbc);
            state.connection = connection;
        }
        // The data set waits a short while for this, and long for the rest.
        if (!acknowledged && !wire::writeFrame(fd, wire::kConnected, {}))
            return false;
        acknowledged = true;
        const Handle& dbc = *state.dbc;
        // The statement goes before a broken connection does.
        std::optional<Handle> stmt(std::in_place, SQL_HANDLE_STMT, dbc.get());
        if (!*stmt)
            return sendDriverError(fd, dbc, "Preparing the command");
        WideString sql = *commandText;
        const SQLRETURN executed =
            SQLExecDirectW(stmt->get(), sql.data(), static_cast<SQLINTEGER>(sql.size()));
        if (!SQL_SUCCEEDED(executed) && executed != SQL_NO_DATA) {
            const bool lost = connectionLost(*stmt, dbc);
            if (lost && kept && attempt == 0) {
                stmt.reset();
                state.dbc.reset();
                continue;
            }
            const bool sent = sendDriverError(fd, *stmt, "Running the command");
            if (lost) {
                stmt.reset();
                state.dbc.reset();
            }
            return sent;
        }
        const bool sent = sendRows(fd, dbc, *stmt, maxRows);
        const bool lost = connectionLost(*stmt, dbc);
        stmt.reset();
        if (lost)
            state.dbc.reset();
        return sent;
    }
}

} // namespace brovix::data::odbcreader
