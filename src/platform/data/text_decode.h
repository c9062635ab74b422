#pragma once

#include <span>
#include <string>

namespace brovix::data {

/// Appends the UTF-8 form of a Jet 4 text value: UTF-16LE, or "compressed
/// Unicode" (starts FF FE; runs of one-byte characters, a 00 byte toggles to
/// two-byte characters and back). Surrogate pairs become one character; an
/// unpaired surrogate or a stray odd byte becomes U+FFFD.
void appendJet4Text(std::span<const unsigned char> raw, std::string& out);

/// Appends the UTF-8 form of a Jet 3 text value in code page 1252.
void appendCp1252Text(std::span<const unsigned char> raw, std::string& out);

} // namespace brovix::data
