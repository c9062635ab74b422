/*
 * Splits RTF bytes into tokens, one per call of next(): braces, runs of plain text, control words
 * with an optional signed number, control symbols and \'hh bytes. End comes once the input is used
 * up. CR and LF outside escapes are skipped. skipBytes lets the reader jump over \bin data whose
 * length only the reader knows.
 */
#include "platform/rtf/rtf_tokenizer.h"

#include <algorithm>
#include <limits>

namespace brovix::rtf {

namespace {

// Longer names exist in no writer; the rest of an overlong name is read and dropped.
constexpr std::size_t kMaxWordLength = 32;

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void Tokenizer::skipBytes(std::int64_t count) {
    if (count <= 0)
        return;
    const auto left = static_cast<std::int64_t>(m_input.size() - m_pos);
    // The skip is capped at the bytes left, so a count past the end moves to the end.
    m_pos += static_cast<std::size_t>(count < left ? count : left);
}

Token Tokenizer::next() {
    Token token;
    while (m_pos < m_input.size()) {
        const char c = m_input[m_pos];
        if (c == '{' || c == '}') {
            ++m_pos;
            token.kind = c == '{' ? Token::Kind::GroupStart : Token::Kind::GroupEnd;
            return token;
        }
        if (c == '\r' || c == '\n') { // line ends in RTF text carry no meaning
            ++m_pos;
            continue;
        }
        if (c != '\\') {
            const std::size_t start = m_pos;
            while (m_pos < m_input.size()) {
                const char d = m_input[m_pos];
                // A run stops at anything that starts another token, and at line ends, which are
                // skipped.
                if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n')
                    break;
                ++m_pos;
            }
            token.kind = Token::Kind::Text;
            token.text = m_input.substr(start, m_pos - start);
            return token;
        }

        ++m_pos; // the backslash
        // A backslash at the very end of the input yields End.
        if (m_pos >= m_input.size())
            break;
        const char d = m_input[m_pos];
        if (isLetter(d)) {
            const std::size_t start = m_pos;
            while (m_pos < m_input.size() && isLetter(m_input[m_pos]))
                ++m_pos;
            token.kind = Token::Kind::ControlWord;
            // An overlong name is cut to 33 characters, one more than kMaxWordLength, so it never
            // equals a word of 32 or fewer. All of its letters are still consumed.
            token.text = m_input.substr(start, std::min(m_pos - start, kMaxWordLength + 1));
            const bool negative =
                m_pos + 1 < m_input.size() && m_input[m_pos] == '-' && isDigit(m_input[m_pos + 1]);
            if (negative)
                ++m_pos;
            if (m_pos < m_input.size() && isDigit(m_input[m_pos])) {
                std::int64_t value = 0;
                constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
                while (m_pos < m_input.size() && isDigit(m_input[m_pos])) {
                    value = value * 10 + (m_input[m_pos] - '0');
                    // Saturating at one past INT32_MAX lets a negative value become -2147483648,
                    // which fits. A positive value is capped afterwards, so "\fs99999999999" gives
                    // 2147483647.
                    if (value > kLimit)
                        value = kLimit + 1; // saturate, keep reading the digits
                    ++m_pos;
                }
                if (negative)
                    value = -value;
                if (value > kLimit)
                    value = kLimit;
                token.hasParameter = true;
                token.parameter = static_cast<std::int32_t>(value);
            }
            if (m_pos < m_input.size() && m_input[m_pos] == ' ')
                ++m_pos; // the delimiting blank belongs to the word
            return token;
        }
        // Consumes the symbol character, or the quote of \'.
        ++m_pos;
        if (d == '\'') {
            const int high = m_pos < m_input.size() ? hexValue(m_input[m_pos]) : -1;
            const int low = m_pos + 1 < m_input.size() ? hexValue(m_input[m_pos + 1]) : -1;
            if (high < 0 || low < 0) {
                // In "\'4z" the valid digit is consumed and no token results, so "z" is read next.
                if (high >= 0)
                    ++m_pos;
                continue; // a broken escape is dropped
            }
            m_pos += 2;
            token.kind = Token::Kind::HexByte;
            token.byte = static_cast<unsigned char>(high * 16 + low);
            return token;
        }
        token.kind = Token::Kind::ControlSymbol;
        // A backslash before a line end is a paragraph mark, as \par.
        token.symbol = d == '\r' ? '\n' : d;
        return token;
    }
    token.kind = Token::Kind::End;
    return token;
}

} // namespace brovix::rtf
