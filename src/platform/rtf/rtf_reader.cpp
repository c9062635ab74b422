#include "platform/rtf/rtf_reader.h"

#include "platform/rtf/rtf_builder.h"
#include "platform/rtf/rtf_codepage.h"
#include "platform/rtf/rtf_state.h"
#include "platform/rtf/rtf_tokenizer.h"

#include <QColor>
#include <QStringDecoder>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace brovix::rtf {

namespace {

// \b and \b1 turn the property on, \b0 turns it off.
bool isOn(const Token& t) {
    return !t.hasParameter || t.parameter != 0;
}

/// Reads one RTF text into a document builder; see readRtf().
class Reader {
public:
    Reader(std::string_view rtf, QTextDocument& document) : m_tokens(rtf), m_out(document) {}

    // After the loop, pending bytes and a lone high surrogate are flushed so that input ending
    // inside them still gives text. finish() then formats a last paragraph that had no mark.
    void run() {
        for (Token t = m_tokens.next(); t.kind != Token::Kind::End; t = m_tokens.next()) {
            // Breaking before handle() keeps the outermost group's state from being popped. Inside
            // "{\rtf1 ...}" the stack holds one entry, so its closing brace ends reading and
            // anything after it is ignored.
            if (t.kind == Token::Kind::GroupEnd && m_overflowDepth == 0 && m_stack.size() <= 1)
                break; // the outermost group ends: its state formats the last paragraph
            handle(t);
        }
        flushBytes();
        flushSurrogate();
        m_out.finish(blockFormat());
    }

private:
    void handle(const Token& t) {
        // Reading and clearing the flag on every token makes \* apply only to the token right
        // after it.
        const bool ignorable = std::exchange(m_ignorableNext, false);
        if (t.kind == Token::Kind::GroupStart || t.kind == Token::Kind::GroupEnd) {
            m_skipChars = 0;
            flushBytes();
            if (t.kind == Token::Kind::GroupStart)
                pushGroup();
            else
                popGroup();
            return;
        }
        // Handled before the destination check, so \bin data is jumped over even inside skipped
        // destinations. skipBytes ignores counts of zero or less.
        if (t.kind == Token::Kind::ControlWord && t.text == "bin") {
            m_tokens.skipBytes(t.parameter);
            return;
        }
        if (m_skipChars > 0 && t.kind != Token::Kind::Text) {
            --m_skipChars; // a fallback character of \u
            return;
        }
        switch (m_state.destination) {
        case Destination::Skip:
            if (t.kind == Token::Kind::ControlWord && t.text == "ud" && m_state.inUnicodePair)
                m_state.destination = Destination::Text;
            return;
        case Destination::FontTable:
            fontTable(t, ignorable);
            return;
        case Destination::ColorTable:
            colorTable(t);
            return;
        case Destination::Text:
            break;
        }
        switch (t.kind) {
        case Token::Kind::Text:
            flushBytes();
            text(t.text);
            break;
        case Token::Kind::HexByte:
            m_bytes += static_cast<char>(t.byte);
            break;
        case Token::Kind::ControlSymbol:
            flushBytes();
            symbol(t.symbol);
            break;
        case Token::Kind::ControlWord:
            flushBytes();
            if (ignorable && t.text != "ud")
                m_state.destination = Destination::Skip;
            else
                word(t);
            break;
        default:
            break;
        }
        return;
    }

    void pushGroup() {
        // Past the depth limit only a counter grows. The state is not pushed, so deeper groups
        // work on the current state and their closing braces pop nothing.
        if (m_stack.size() >= static_cast<std::size_t>(kMaxGroupDepth)) {
            ++m_overflowDepth;
            return;
        }
        m_stack.push_back(m_state);
    }

    void popGroup() {
        if (m_overflowDepth > 0) {
            --m_overflowDepth;
            return;
        }
        // A '}' with no matching '{' is ignored.
        if (m_stack.empty())
            return;
        // The last font entry may lack its ';', so it is committed when the font-table group
        // closes.
        if (m_state.destination == Destination::FontTable)
            commitFont();
        m_state = m_stack.back();
        m_stack.pop_back();
        m_formatDirty = true;
    }

    void text(std::string_view bytes) {
        if (m_skipChars > 0) {
            std::size_t pos = 0;
            while (m_skipChars > 0 && pos < bytes.size()) {
                // A raw UTF-8 character counts as one, with its continuation bytes.
                ++pos;
                while (pos < bytes.size() && (static_cast<unsigned char>(bytes[pos]) & 0xC0) == 0x80 &&
                       static_cast<unsigned char>(bytes[pos - 1]) >= 0x80)
                    ++pos;
                --m_skipChars;
            }
            bytes.remove_prefix(pos);
        }
        if (bytes.empty())
            return;
        // Pure ASCII takes the Latin-1 path. Anything else is tried as strict UTF-8, and on any
        // error the whole run is read in the active code page instead.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        QString decoded;
        if (ascii) {
            decoded = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        } else {
            // Stateless: each text token is decoded on its own.
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            decoded = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
            if (utf8.hasError())
                decoded = decodeCodePage(activeCodePage(), bytes);
        }
        appendCleaned(decoded);
    }

    // Drops control characters other than tabs and line separators; pairs surrogates.
    void appendCleaned(const QString& decoded) {
        QString clean;
        clean.reserve(decoded.size());
        for (const QChar ch : decoded) {
            const char16_t u = ch.unicode();
            // Every C0 control except tab is dropped, e.g. a NUL byte in raw text. U+2028 from
            // \line is above this range and is kept.
            if (u < 0x20 && u != u'\t')
                continue;
            clean += ch;
        }
        append(clean);
    }

    void append(const QString& text) {
        if (text.isEmpty())
            return;
        // A high surrogate still waiting when other text arrives had no low half, so it is written
        // as U+FFFD first.
        flushSurrogate();
        m_out.appendText(text, charFormat());
    }

    void appendUnicode(char16_t u) {
        // A new high surrogate replaces any earlier unpaired one, which becomes U+FFFD.
        if (QChar::isHighSurrogate(u)) {
            flushSurrogate();
            m_highSurrogate = u;
            return;
        }
        if (QChar::isLowSurrogate(u)) {
            if (m_highSurrogate == 0) {
                append(QString(QChar::ReplacementCharacter));
                return;
            }
            const QChar pair[2] = {QChar(std::exchange(m_highSurrogate, char16_t(0))), QChar(u)};
            m_out.appendText(QString(pair, 2), charFormat());
            return;
        }
        append(QString(QChar(u)));
    }

    void flushSurrogate() {
        if (m_highSurrogate != 0) {
            m_highSurrogate = 0;
            m_out.appendText(QString(QChar::ReplacementCharacter), charFormat());
        }
    }

    void flushBytes() {
        if (m_bytes.empty())
            return;
        // The buffer is emptied in every destination, but its bytes become text only in a text
        // destination. Decoding them together lets a double-byte character written as two \'hh
        // escapes reach the decoder in one call.
        const std::string bytes = std::exchange(m_bytes, {});
        if (m_state.destination == Destination::Text)
            appendCleaned(decodeCodePage(activeCodePage(), bytes));
    }

    void symbol(char s) {
        switch (s) {
        case '\\':
        case '{':
        case '}':
            append(QString(QChar::fromLatin1(s)));
            break;
        case '~':
            append(QString(QChar(0x00A0)));
            break;
        case '-':
            append(QString(QChar(0x00AD)));
            break;
        case '_':
            append(QString(QChar(0x2011)));
            break;
        case '\n':
            paragraph();
            break;
        case '*':
            m_ignorableNext = true;
            break;
        default:
            break;
        }
    }

    void paragraph() {
        // An unpaired high surrogate is written before the mark, so it stays in the paragraph it
        // came from.
        flushSurrogate();
        m_out.endParagraph(blockFormat(), charFormat());
    }

    void word(const Token& t) {
        const std::string_view w = t.text;
        CharProps& c = m_state.chars;
        ParaProps& p = m_state.para;
        const int n = t.parameter;
        // This is set for every word, even words that change no format, so the next charFormat()
        // call rebuilds the format.
        m_formatDirty = true;
        if (const char16_t ch = namedCharacter(w)) {
            append(QString(QChar(ch)));
        } else if (w == "par" || w == "sect" || w == "page" || w == "row") {
            paragraph();
        } else if (w == "u") {
            const int code = n < 0 ? n + 65536 : n;
            appendUnicode(code >= 0 && code <= 0xFFFF ? static_cast<char16_t>(code) : char16_t(0xFFFD));
            m_skipChars = m_state.unicodeSkip;
        } else if (w == "uc") {
            m_state.unicodeSkip = std::clamp(n, 0, kMaxUnicodeSkip);
        } else if (w == "b") {
            c.bold = isOn(t);
        } else if (w == "i") {
            c.italic = isOn(t);
        } else if (w == "ulnone") {
            c.underline = false;
        } else if (w == "ul" || (w.size() > 2 && w.substr(0, 2) == "ul" && w != "ulc")) { // \uld, \ulw, ...
            c.underline = isOn(t);
        } else if (w == "strike" || w == "striked") {
            c.strike = isOn(t);
        } else if (w == "fs") {
            // \fs0 or a negative size gives the default 24 half-points. Larger sizes are capped at
            // kMaxHalfPoints.
            c.halfPoints = n > 0 ? std::min(n, kMaxHalfPoints) : kDefaultHalfPoints;
        } else if (w == "f") {
            c.font = n;
        } else if (w == "cf") {
            c.color = n;
        } else if (w == "highlight" || w == "cb" || w == "chcbpat") {
            c.highlight = n;
        } else if (w == "super") {
            c.vertical = QTextCharFormat::AlignSuperScript;
        } else if (w == "sub") {
            c.vertical = QTextCharFormat::AlignSubScript;
        } else if (w == "nosupersub") {
            c.vertical = QTextCharFormat::AlignNormal;
        } else if (w == "plain") {
            c = CharProps{};
        } else if (w == "pard") {
            p = ParaProps{};
        } else if (w == "ql" || w == "qr" || w == "qc" || w == "qj") {
            p.alignment = w == "ql"   ? Qt::AlignLeft
                          : w == "qr" ? Qt::AlignRight
                          : w == "qc" ? Qt::AlignHCenter
                                      : Qt::AlignJustify;
        } else if (w == "li") {
            p.left = n;
        } else if (w == "ri") {
            p.right = n;
        } else if (w == "fi") {
            p.first = n;
        } else if (w == "sb") {
            p.before = n;
        } else if (w == "sa") {
            p.after = n;
        } else if (w == "ansi") {
            m_codePage = kDefaultCodePage;
        } else if (w == "ansicpg") {
            // \ansicpg0 or a negative number keeps 1252.
            m_codePage = n > 0 ? n : kDefaultCodePage;
        } else if (w == "mac") {
            m_codePage = 10000;
        } else if (w == "pc") {
            m_codePage = 437;
        } else if (w == "pca") {
            m_codePage = 850;
        } else if (w == "deff") {
            m_defaultFont = n;
        } else if (w == "fonttbl") {
            m_state.destination = Destination::FontTable;
            // -1 means no entry is open, so a name read before the first \f is dropped at commit.
            m_tableFont = -1;
        } else if (w == "colortbl") {
            m_state.destination = Destination::ColorTable;
            m_colors.clear();
            m_colorPending = {};
        } else if (w == "upr") {
            m_state.destination = Destination::Skip;
            m_state.inUnicodePair = true;
        } else if (isSkippedDestination(w)) {
            m_state.destination = Destination::Skip;
        }
    }

    void fontTable(const Token& t, bool ignorable) {
        // An ignorable group such as {\*\panose ...} is skipped as a whole. Its closing brace
        // restores the font-table destination.
        if (ignorable) { // \*\panose, \*\falt ... inside an entry
            m_state.destination = Destination::Skip;
            return;
        }
        if (t.kind == Token::Kind::ControlWord) {
            // \f starts a new entry and first commits the previous one if it had no ';'.
            if (t.text == "f") {
                commitFont();
                m_tableFont = t.parameter;
                m_fontCharset = 0;
            } else if (t.text == "fcharset") {
                m_fontCharset = t.parameter;
            } else if (t.text == "u") {
                m_fontName += '?';
            }
            return;
        }
        if (t.kind == Token::Kind::HexByte) {
            // Name bytes are collected raw and decoded at commit, once the entry's character set
            // is known.
            m_fontName += static_cast<char>(t.byte);
        } else if (t.kind == Token::Kind::Text) {
            for (const char ch : t.text) {
                if (ch == ';')
                    commitFont();
                else
                    m_fontName += ch;
            }
        } else if (t.kind == Token::Kind::ControlSymbol && t.symbol == '*') {
            // This is needed here because symbol() is never reached inside the font table.
            m_ignorableNext = true;
        }
    }

    void commitFont() {
        if (m_tableFont >= 0) {
            FontEntry entry;
            // The name is decoded in the code page of the entry's character set, or in the
            // document's code page when the set implies none. "{\f1\fcharset204 Name;}" is read as
            // 1251.
            entry.codePage = codePageOfCharset(m_fontCharset);
            entry.family =
                decodeCodePage(entry.codePage > 0 ? entry.codePage : m_codePage, m_fontName).trimmed();
            // An entry with an empty name does not replace one already stored for its index, but
            // it is stored when the index is new.
            if (!entry.family.isEmpty() || m_fonts.find(m_tableFont) == m_fonts.end())
                m_fonts[m_tableFont] = entry;
        }
        m_tableFont = -1;
        m_fontName.clear();
        m_formatDirty = true;
    }

    void colorTable(const Token& t) {
        if (t.kind == Token::Kind::ControlWord) {
            // Components are clamped to 0..255. Words other than the three components leave the
            // entry unchanged.
            const int value = std::clamp(t.parameter, 0, 255);
            if (t.text == "red")
                m_colorPending.setRed(value);
            else if (t.text == "green")
                m_colorPending.setGreen(value);
            else if (t.text == "blue")
                m_colorPending.setBlue(value);
            else
                return;
            m_colorSet = true;
        } else if (t.kind == Token::Kind::Text) {
            for (const char ch : t.text) {
                if (ch != ';')
                    continue;
                // An entry without components is the automatic colour.
                m_colors.push_back(m_colorSet ? m_colorPending : QColor());
                // Each later entry starts from black, so a missing component reads as 0.
                m_colorPending = QColor(0, 0, 0);
                m_colorSet = false;
            }
        }
        m_formatDirty = true;
    }

    const FontEntry* font(int index) const {
        // A negative index, the CharProps default, means the font named by \deff. The result is
        // nullptr when there is no such entry.
        const auto found = m_fonts.find(index >= 0 ? index : m_defaultFont);
        return found == m_fonts.end() ? nullptr : &found->second;
    }

    int activeCodePage() const {
        const FontEntry* entry = font(m_state.chars.font);
        // A font whose character set implies a code page overrides the document's code page.
        return entry != nullptr && entry->codePage > 0 ? entry->codePage : m_codePage;
    }

    QColor color(int index) const {
        // Index 0 and indexes past the table give an invalid colour, which charFormat() leaves
        // unset, so the default colour applies.
        return index > 0 && static_cast<std::size_t>(index) < m_colors.size() ? m_colors[index] : QColor();
    }

    const QTextCharFormat& charFormat() {
        if (!m_formatDirty)
            return m_format;
        const CharProps& c = m_state.chars;
        QTextCharFormat f;
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        f.setFontStrikeOut(c.strike);
        // Half-points to points: \fs21 gives 10.5 pt.
        f.setFontPointSize(c.halfPoints / 2.0);
        f.setVerticalAlignment(c.vertical);
        if (const FontEntry* entry = font(c.font); entry != nullptr && !entry->family.isEmpty())
            f.setFontFamilies(QStringList{entry->family});
        if (const QColor fg = color(c.color); fg.isValid())
            f.setForeground(fg);
        if (const QColor bg = color(c.highlight); bg.isValid())
            f.setBackground(bg);
        m_format = f;
        m_formatDirty = false;
        return m_format;
    }

    QTextBlockFormat blockFormat() const { return blockFormatOf(m_state.para); }

    Tokenizer m_tokens;
    DocumentBuilder m_out;
    std::vector<GroupState> m_stack;
    GroupState m_state;
    int m_overflowDepth = 0;
    bool m_ignorableNext = false;
    int m_skipChars = 0;
    // 0 when no high surrogate is waiting; 0 is never a surrogate.
    char16_t m_highSurrogate = 0;
    std::string m_bytes; // \'hh bytes waiting to be decoded together

    int m_codePage = kDefaultCodePage;
    int m_defaultFont = -1;
    std::map<int, FontEntry> m_fonts;
    int m_tableFont = -1;
    int m_fontCharset = 0;
    // Raw bytes of the open font-table entry's name.
    std::string m_fontName;
    std::vector<QColor> m_colors;
    QColor m_colorPending{0, 0, 0};
    // Whether the pending colour has had a component set since the last ';'.
    bool m_colorSet = false;

    QTextCharFormat m_format;
    bool m_formatDirty = true;
};

} // namespace

bool looksLikeRtf(std::string_view text) {
    // substr clamps, so input shorter than five bytes simply fails to match. Leading whitespace
    // also fails: " {\rtf1" is not RTF.
    return text.substr(0, 5) == "{\\rtf";
}

bool looksLikeRtf(const QString& text) {
    return text.startsWith(QLatin1String("{\\rtf"));
}

void readRtf(std::string_view rtf, QTextDocument& document) {
    document.clear();
    Reader reader(rtf, document);
    reader.run();
}

void setRichOrPlainText(QTextDocument& document, std::string_view text) {
    if (looksLikeRtf(text))
        readRtf(text, document);
    else
        document.setPlainText(unixLineEnds(QString::fromUtf8(text)));
}

void setRichOrPlainText(QTextDocument& document, const QString& text) {
    if (looksLikeRtf(text))
        readRtf(text.toUtf8().toStdString(), document);
    else
        document.setPlainText(unixLineEnds(text));
}

QString unixLineEnds(QString text) {
    // CR LF must be replaced before lone CR, or each CR LF would become two line ends. "a\r\nb\rc"
    // gives "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace brovix::rtf
