// Connection strings, as the program's own and as a data source's settings
// give them: every string is refused with DataError or read into pairs that,
// written out again with every value enclosed, read back the same.
#include "fuzz/fuzz_support.h"
#include "platform/data/connection_string.h"
#include "platform/data/data_error.h"

#include <cstdint>
#include <string>

namespace data = brovix::data;
using brovix::fuzz::check;

namespace {

// Wraps a value in the open and close characters, doubling each close character inside it so the
// parser can tell it from the end: "a}b" in braces becomes "{a}}b}", and a"b in quotes becomes
// "a""b".
std::string enclosed(std::string_view value, char open, char close) {
    std::string out(1, open);
    for (char c : value) {
        if (c == close)
            out += close;
        out += c;
    }
    return out + close;
}

// Keys go out bare and each value enclosed, in braces for ODBC and in double quotes for OLE DB,
// each pair ending with ';'.
std::string written(const data::ConnectionAttributes& attributes, bool odbc) {
    std::string out;
    for (const auto& [key, value] : attributes.entries())
        out += key + "=" + (odbc ? enclosed(value, '{', '}') : enclosed(value, '"', '"')) + ";";
    return out;
}

void roundTrip(std::string_view text, bool odbc) {
    // Both parsers take the same argument and return the same type, so one pointer picks the
    // dialect.
    auto parse = odbc ? data::parseOdbcConnectionString : data::parseOleDbConnectionString;
    data::ConnectionAttributes first;
    try {
        first = parse(text);
    } catch (const data::DataError&) {
        return;
    }
    // A key that comes twice must be found with the value of each of its entries, so two entries
    // for one key can never hold different values.
    for (const auto& [key, value] : first.entries()) {
        check(!key.empty(), "an empty key");
        check(first.find(key) == value, "a key found with another value");
    }
    const std::string again = written(first, odbc);
    // Unlike a refusal of the fuzzed input, a refusal of the text written out here is a fault.
    try {
        check(parse(again).entries() == first.entries(), "pairs read otherwise once written out again");
    } catch (const data::DataError&) {
        brovix::fuzz::fail("pairs written out again refused: " + again);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = brovix::fuzz::asText(data, size);
    roundTrip(text, false);
    roundTrip(text, true);
    try {
        // The ODBC part an ADO string yields must give the same pairs when read alone.
        const data::OdbcConnection connection = data::parseAdoConnectionString(text);
        check(connection.attributes.entries() == data::parseOdbcConnectionString(connection.text).entries(),
              "the ODBC part read otherwise on its own");
    } catch (const data::DataError&) {
    }
    return 0;
}
