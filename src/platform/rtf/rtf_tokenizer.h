#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brovix::rtf {

/// One lexical element of RTF text.
struct Token {
    enum class Kind {
        GroupStart,    // {
        GroupEnd,      // }
        ControlWord,   // \word or \wordN
        ControlSymbol, // \ followed by one non-letter, e.g. \~ \{ \*
        HexByte,       // \'hh
        Text,          // a run of plain bytes without braces, backslashes or line ends
        End,
    };
    Kind kind = Kind::End;
    std::string_view text; // the word's name, or the text run
    bool hasParameter = false;
    std::int32_t parameter = 0; // saturated to the int32 range
    char symbol = 0;
    unsigned char byte = 0;
};

/// Splits RTF text into tokens. Never fails: malformed pieces (a lone
/// backslash at the end, a bad hex escape) are dropped.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view input) : m_input(input) {}

    Token next();
    /// Skips up to `count` raw bytes (the data of \binN).
    void skipBytes(std::int64_t count);

private:
    std::string_view m_input;
    std::size_t m_pos = 0;
};

} // namespace brovix::rtf
