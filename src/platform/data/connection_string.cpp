#include "platform/data/connection_string.h"

#include "common/text.h"
#include "platform/data/data_error.h"

#include <optional>

namespace brovix::data {

std::optional<std::string> ConnectionAttributes::find(std::string_view key) const {
    for (const auto& [k, v] : m_entries)
        if (text::equalsIgnoreCase(k, key))
            return v;
    return std::nullopt;
}

void ConnectionAttributes::set(std::string key, std::string value, bool replace) {
    for (auto& [k, v] : m_entries) {
        if (text::equalsIgnoreCase(k, key)) {
            if (replace)
                v = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view s) {
    return text::trimmed(s, " \t\r\n");
}

void skipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
}

/// Reads a key up to '=' (blanks around it dropped); empty segments are skipped
/// by the caller.
std::string readKey(std::string_view text, std::size_t& pos, std::string_view kind) {
    const std::size_t eq = text.find('=', pos);
    const std::size_t semi = text.find(';', pos);
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq))
        throw DataError(
            "Invalid " + std::string(kind) + " connection string: '" +
            std::string(trimmed(text.substr(pos, semi == std::string_view::npos ? semi : semi - pos))) +
            "' has no value");
    const std::string_view key = trimmed(text.substr(pos, eq - pos));
    if (key.empty())
        throw DataError("Invalid " + std::string(kind) + " connection string: a value has no key");
    pos = eq + 1;
    return std::string(key);
}

/// After a quoted or braced value only blanks may stand before ';' or the end.
void expectSeparator(std::string_view text, std::size_t& pos, std::string_view kind, std::string_view key) {
    skipBlanks(text, pos);
    if (pos < text.size() && text[pos] != ';')
        throw DataError("Invalid " + std::string(kind) +
                        " connection string: unexpected text after the value of '" + std::string(key) + "'");
    if (pos < text.size())
        ++pos;
}

std::string readPlainValue(std::string_view text, std::size_t& pos) {
    const std::size_t semi = text.find(';', pos);
    const std::size_t end = semi == std::string_view::npos ? text.size() : semi;
    std::string value(trimmed(text.substr(pos, end - pos)));
    pos = semi == std::string_view::npos ? text.size() : semi + 1;
    return value;
}

} // namespace

namespace {

// Reads a value up to its closing character, where a doubled closing
// character stands for one; nothing when the value is never closed.
std::optional<std::string> readEnclosedValue(std::string_view text, std::size_t& pos, char close) {
    std::string value;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c != close) {
            value += c;
        } else if (pos < text.size() && text[pos] == close) {
            value += close;
            ++pos;
        } else {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

namespace {

// The two dialects differ only in how a value is enclosed and which of a
// repeated key wins.
struct Dialect {
    std::string_view kind;      ///< "OLE DB", "ODBC": named in messages
    std::string_view openers;   ///< characters that open an enclosed value
    bool closesWithSame;        ///< a value closes with its opener (quotes), else with '}'
    std::string_view closeName; ///< "quote", "brace"
    bool laterWins;             ///< a repeated key replaces the earlier value
};

ConnectionAttributes parseConnectionString(std::string_view text, const Dialect& dialect) {
    ConnectionAttributes result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        skipBlanks(text, pos);
        if (pos < text.size() && text[pos] == ';') {
            ++pos;
            continue;
        }
        if (pos >= text.size())
            break;
        std::string key = readKey(text, pos, dialect.kind);
        skipBlanks(text, pos);
        std::string value;
        if (pos < text.size() && dialect.openers.find(text[pos]) != std::string_view::npos) {
            const char opener = text[pos++];
            const std::optional<std::string> enclosed =
                readEnclosedValue(text, pos, dialect.closesWithSame ? opener : '}');
            if (!enclosed)
                throw DataError("Invalid " + std::string(dialect.kind) +
                                " connection string: the value of '" + key + "' has no closing " +
                                std::string(dialect.closeName));
            value = *enclosed;
            expectSeparator(text, pos, dialect.kind, key);
        } else {
            value = readPlainValue(text, pos);
        }
        result.set(std::move(key), std::move(value), dialect.laterWins);
    }
    return result;
}

} // namespace

ConnectionAttributes parseOleDbConnectionString(std::string_view text) {
    return parseConnectionString(text, {"OLE DB", "\"'", true, "quote", true});
}

ConnectionAttributes parseOdbcConnectionString(std::string_view text) {
    return parseConnectionString(text, {"ODBC", "{", false, "brace", false});
}

OdbcConnection parseAdoConnectionString(std::string_view text) {
    const ConnectionAttributes ole = parseOleDbConnectionString(text);
    const std::optional<std::string> provider = ole.find("Provider");
    if (!provider)
        throw DataError("The connection string names no provider");
    // Provider names are looked up without regard to case, and the version
    // suffix is optional.
    if (!text::equalsIgnoreCase(*provider, "MSDASQL.1") && !text::equalsIgnoreCase(*provider, "MSDASQL"))
        throw DataError("Provider cannot be found. It may not be properly installed: '" + *provider + "'");
    OdbcConnection connection;
    if (const auto extended = ole.find("Extended Properties")) {
        connection.text = *extended;
        connection.attributes = parseOdbcConnectionString(*extended);
    }
    return connection;
}

} // namespace brovix::data
