#pragma once

#include <QString>
#include <string_view>

namespace brovix::rtf {

inline constexpr int kDefaultCodePage = 1252;

/// Text of `bytes` in the Windows code page `codePage`. Code page 1252 is
/// built in; others go through the C library's iconv; an unknown code page
/// reads as 1252, and bytes that are invalid in the code page as U+FFFD.
QString decodeCodePage(int codePage, std::string_view bytes);

/// The code page of an RTF font character set (\fcharsetN), or 0 when the
/// character set does not imply one (then the document's code page applies).
int codePageOfCharset(int charset);

} // namespace brovix::rtf
