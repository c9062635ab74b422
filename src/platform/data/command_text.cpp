/*
 * Recognises exactly one command shape, a select of every column from one table, and returns that
 * table's name. Scanner keeps a single read position over the text. keyword and symbol move it
 * only when they match. tableOfSelectAll calls the steps in grammar order and carries an ok flag,
 * so after the first miss no name is read. The empty name or the leftover text then leads to the
 * DataError.
 */
#include "platform/data/command_text.h"

#include "common/text.h"
#include "platform/data/data_error.h"

namespace brovix::data {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes at or above 0x80 count as name characters, so the UTF-8 bytes of non-ASCII letters stay
// part of a plain table name.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}
    void skipBlanks() {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
    }
    bool keyword(std::string_view word) {
        if (m_text.size() - m_pos < word.size() ||
            !text::equalsIgnoreCase(m_text.substr(m_pos, word.size()), word))
            return false;
        // The keyword must end here: "fromx" is not "from".
        if (m_pos + word.size() < m_text.size() && isNameChar(m_text[m_pos + word.size()]))
            return false;
        m_pos += word.size();
        return true;
    }
    bool symbol(char c) {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::string name() {
        // A bracketed name runs to the first ']' and may hold blanks. An empty "[]" or an unclosed
        // '[' gives an empty name, which the caller rejects.
        if (symbol('[')) {
            const std::size_t end = m_text.find(']', m_pos);
            if (end == std::string_view::npos || end == m_pos)
                return {};
            std::string result(m_text.substr(m_pos, end - m_pos));
            m_pos = end + 1;
            return result;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text[m_pos]))
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }
    [[nodiscard]] bool atEnd() const { return m_pos == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

std::string tableOfSelectAll(std::string_view commandText) {
    Scanner s(commandText);
    s.skipBlanks();
    bool ok = s.keyword("select");
    s.skipBlanks();
    ok = ok && s.symbol('*');
    s.skipBlanks();
    ok = ok && s.keyword("from");
    s.skipBlanks();
    std::string table = ok ? s.name() : std::string();
    s.skipBlanks();
    s.symbol(';');
    s.skipBlanks();
    // For example, "select * from [Order Lines];" gives "Order Lines". "select * from t where x=1"
    // reads "t", leaves "where" unread and so throws.
    if (table.empty() || !s.atEnd())
        throw DataError("The command '" + std::string(commandText) +
                        "' is not supported: only \"select * from <table>\" reads a table");
    return table;
}

} // namespace brovix::data
