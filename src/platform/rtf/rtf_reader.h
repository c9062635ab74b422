#pragma once

#include <QString>
#include <QTextDocument>
#include <string_view>

namespace brovix::rtf {

/// Groups nested deeper than this are read with the state of the deepest
/// allowed group, so hostile nesting costs no memory.
inline constexpr int kMaxGroupDepth = 128;

/// Whether `text` is RTF: it starts with "{\rtf".
bool looksLikeRtf(std::string_view text);
bool looksLikeRtf(const QString& text);

/// Replaces the content of `document` with the RTF text `rtf`.
///
/// Reads character formats (\b \i \ul \ulnone \strike \fsN \fN \cfN
/// \highlightN \super \sub \plain), paragraphs (\par \pard \line \ql \qc \qr
/// \qj and indents), tabs, special characters (\'hh in the document's code
/// page, \ansicpg1252 by default, or in the font's character set; \uN with
/// the \ucN fallback skipped; \bullet \emdash \endash \lquote \rquote
/// \ldblquote \rdblquote \~ \- \_) and escaped \\ \{ \}. Font, colour and
/// style tables, document information, pictures and ignorable destinations
/// (\*\...) add no text. Bytes outside escapes are read as UTF-8 when they
/// form valid UTF-8, otherwise in the code page.
///
/// Never fails: malformed input (unbalanced braces, truncated words, huge
/// numbers, deep nesting) gives the text that could be read. Reading stops
/// where the outermost group closes.
void readRtf(std::string_view rtf, QTextDocument& document);

/// Sets a text that may be RTF into `document`: read as RTF when it looks like
/// RTF, else set as plain text with unixLineEnds(). `text` is UTF-8.
void setRichOrPlainText(QTextDocument& document, std::string_view text);
void setRichOrPlainText(QTextDocument& document, const QString& text);

/// `text` with CR LF and lone CR turned into LF: line ends as a text document
/// takes them (it would make a CR a paragraph of its own).
QString unixLineEnds(QString text);

} // namespace brovix::rtf
