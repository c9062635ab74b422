// A catalog file's header page, as the data set checks it before any parser
// sees the file, and the password the writer stores there. Any bytes are a
// file with a problem or a catalog with its password; a password the writer
// accepts is read back exactly.
#include "catalog/jet4_checks.h"
#include "catalog/jet4_writer.h"
#include "common/jet_header.h"
#include "common/text.h"
#include "fuzz/fuzz_support.h"
#include "platform/data/jet_header.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

using brovix::fuzz::check;
namespace data = brovix::data;

namespace {

void checkFile(std::string_view bytes) {
    const auto page = std::as_bytes(std::span(bytes.data(), bytes.size()));
    const std::optional<data::JetHeader> header = data::decodeJetHeader(page);
    if (header)
        check((header->version == 3 && header->pageSize == 2048) ||
                  (header->version == 4 && header->pageSize == 4096),
              "a header of another kind");
    const std::filesystem::path file = brovix::fuzz::ScratchDir::path() / "catalog.mdb";
    brovix::fuzz::writeFile(file, bytes);
    const data::FileCheck result = data::checkCatalogFile(file, "dumelo58");
    if (result.problem == data::FileProblem::None || result.problem == data::FileProblem::WrongPassword)
        check(header.has_value(), "a file accepted without a header");
    // The stored password itself always opens a whole catalog.
    if (header && result.problem == data::FileProblem::WrongPassword) {
        const std::string stored = brovix::text::utf16ToUtf8(header->password);
        if (brovix::text::utf8ToUtf16(stored) == header->password)
            check(data::checkCatalogFile(file, stored).problem == data::FileProblem::None,
                  "the stored password refused");
    }
}

void checkPassword(std::string_view bytes) {
    std::u16string units;
    try {
        units = brovix::catalog::jet4::checkPassword(bytes);
    } catch (const brovix::catalog::WriteError&) {
        return;
    }
    std::array<std::uint8_t, brovix::jet::kHeaderSize> page{};
    double created = 0;
    if (bytes.size() >= sizeof created)
        std::memcpy(&created, bytes.data(), sizeof created);
    brovix::jet::putJet4Password(page, units, created);
    check(brovix::jet::jet4Password(page) == units, "a stored password read back otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = brovix::fuzz::asText(data, size);
    checkFile(bytes);
    checkPassword(bytes);
    return 0;
}
