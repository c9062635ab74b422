// The user's odbc.ini as brovix-catalog rewrites it to add its data source:
// whatever the file holds, the result has the data source once, at the end,
// with exactly the settings given, and rewriting that result changes
// nothing. (Reading odbc.ini is unixODBC's own parser, not ours.)
#include "catalog/ini_text.h"
#include "common/text.h"
#include "fuzz/fuzz_support.h"

#include <array>
#include <cstdint>
#include <string>

using brovix::fuzz::check;

namespace {

constexpr std::string_view kSection = "MS Access Database";
constexpr std::array<brovix::catalog::IniEntry, 2> kEntries{{
    {"Driver", "MDBTools"},
    {"DBQ", "/home/u/.wine/drive_c/Program Files/Kelvaro/tesk.mdb"},
}};

/// Whether `line` is a header of the section, as a reader of ini files
/// takes it: "[name]" with blanks around the name and the brackets.
bool headsSection(std::string_view line) {
    line = brovix::text::trimmed(line, " \t\r\n");
    if (line.size() < 2 || line.front() != '[')
        return false;
    const std::size_t close = line.find(']');
    return close != std::string_view::npos &&
           brovix::text::equalsIgnoreCaseUtf8(brovix::text::trimmed(line.substr(1, close - 1), " \t\r"),
                                              kSection);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = brovix::fuzz::asText(data, size);
    const std::string out = brovix::catalog::withIniSection(text, kSection, kEntries);

    std::string tail = "[" + std::string(kSection) + "]\n";
    for (const auto& [key, value] : kEntries)
        tail += std::string(key) + "=" + std::string(value) + "\n";
    check(out.ends_with(tail), "the data source is not at the end as given");
    std::size_t headers = 0;
    for (std::size_t pos = 0; pos < out.size();) {
        const std::size_t end = std::min(out.find('\n', pos), out.size());
        headers += headsSection(std::string_view(out).substr(pos, end - pos));
        pos = end + 1;
    }
    check(headers == 1, "the data source is there more than once");
    check(brovix::catalog::withIniSection(out, kSection, kEntries) == out,
          "a second rewrite changes the file");
    return 0;
}
