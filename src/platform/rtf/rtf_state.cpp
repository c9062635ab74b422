/*
 * Holds the reader's lookup tables of control words and the conversion of paragraph properties
 * into a Qt block format.
 */
#include "platform/rtf/rtf_state.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace brovix::rtf {

namespace {

qreal twipsToPixels(int twips) {
    // Twips are 1/1440 inch and pixels 1/96 inch, so 15 twips make a pixel and \li720 gives 48 px.
    // Clamping to ±kMaxTwips bounds the result to ±2112 px.
    return std::clamp(twips, -kMaxTwips, kMaxTwips) / 15.0;
}

} // namespace

bool isSkippedDestination(std::string_view word) {
    static constexpr std::string_view kSkipped[] = {
        "stylesheet",   "info",
        "pict",         "header",
        "headerl",      "headerr",
        "headerf",      "footer",
        "footerl",      "footerr",
        "footerf",      "footnote",
        "object",       "fldinst",
        "xe",           "tc",
        "txe",          "rxe",
        "filetbl",      "listtable",
        "revtbl",       "rsidtbl",
        "themedata",    "datastore",
        "latentstyles", "colorschememapping",
        "generator",    "nonshppict",
        "bkmkstart",    "bkmkend",
        "annotation",   "atnid",
        "atnauthor",
    };
    // Linear search, reached only for words that no earlier branch of the reader handled.
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

// Characters that stand for themselves by name.
char16_t namedCharacter(std::string_view word) {
    // Table cells become tab-separated text, and \line becomes U+2028, a line break inside the
    // paragraph. An unknown word gives 0.
    static constexpr std::pair<std::string_view, char16_t> kNamed[] = {
        {"bullet", 0x2022},  {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018},
        {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005},   {"zwj", 0x200D},       {"zwnj", 0x200C},
        {"tab", u'\t'},      {"cell", u'\t'},       {"nestcell", u'\t'},   {"line", 0x2028},
    };
    for (const auto& [name, ch] : kNamed) {
        if (name == word)
            return ch;
    }
    return 0;
}

QTextBlockFormat blockFormatOf(const ParaProps& p) {
    QTextBlockFormat f;
    f.setAlignment(p.alignment);
    f.setLeftMargin(twipsToPixels(p.left));
    f.setRightMargin(twipsToPixels(p.right));
    // The first-line indent from \fi maps to the text indent, so a negative value gives a hanging
    // first line.
    f.setTextIndent(twipsToPixels(p.first));
    f.setTopMargin(twipsToPixels(p.before));
    f.setBottomMargin(twipsToPixels(p.after));
    return f;
}

} // namespace brovix::rtf
