#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brovix::catalog::jet4 {

/// Plain UTF-16LE bytes.
std::vector<std::uint8_t> utf16leBytes(std::u16string_view text);

/// The bytes Access keeps for a text value: "compressed Unicode" (FF FE, then
/// one byte per character whose high byte is zero, runs of two-byte characters
/// between 00 toggle bytes) when that is shorter, plain UTF-16LE otherwise.
/// `mayCompress` false forces UTF-16LE (long memos are never compressed).
/// A character whose low byte is 00 (U+0100, U+0400, ...) reads back as a
/// toggle, so a string holding one is never compressed. Readers take a value
/// that starts with the bytes FF FE for compressed, so a string that starts
/// with U+FEFF is always compressed; std::nullopt when it cannot be (it also
/// holds a character with a 00 low byte).
std::optional<std::vector<std::uint8_t>> encodeText(std::u16string_view text, bool mayCompress);

/// Folds letter case the way names are compared (text::foldCase()), so that
/// "Price" and "PRICE" clash.
std::u16string foldCase(std::u16string_view text);

} // namespace brovix::catalog::jet4
