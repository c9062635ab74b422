/*
 * Recognises Jet 3 and Jet 4 database files by their first page and checks a catalog file before
 * any parser opens it. decodeJetHeader matches the fixed page start and signature, and the version
 * byte fixes version and page size. It then runs jet::cryptHeader over a copy and takes the stored
 * password from it. checkCatalogFile goes from cheap to specific: stat, a read of up to 4096
 * bytes, a signature test, the decode, a whole-page size test, then the password. It returns the
 * first problem found.
 */
#include "platform/data/jet_header.h"

#include "common/jet_header.h"
#include "common/text.h"
#include "common/unique_fd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace brovix::data {

std::optional<JetHeader> decodeJetHeader(std::span<const std::byte> page) {
    if (page.size() < jet::kHeaderSize)
        return std::nullopt;
    // Works on a copy, so cryptHeader can change bytes without touching the caller's page.
    std::array<std::uint8_t, jet::kHeaderSize> plain{};
    std::memcpy(plain.data(), page.data(), plain.size());
    const auto signature = plain.begin() + jet::kSignatureOffset;
    if (!std::equal(jet::kPageStart.begin(), jet::kPageStart.end(), plain.begin()) ||
        !std::equal(jet::kSignature.begin(), jet::kSignature.end(), signature))
        return std::nullopt;
    JetHeader header;
    switch (plain[jet::kVersionOffset]) {
    case 0:
        header.version = 3;
        header.pageSize = 2048;
        break;
    case 1:
        header.version = 4;
        header.pageSize = 4096;
        break;
    default:
        return std::nullopt; // later engines' formats
    }
    jet::cryptHeader(plain);
    header.password = header.version == 3 ? jet::jet3Password(plain) : jet::jet4Password(plain);
    return header;
}

FileCheck checkCatalogFile(const std::filesystem::path& file, std::string_view password) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {FileProblem::Missing, {}};
        return {FileProblem::Unreadable, std::strerror(errno)};
    }
    if (S_ISDIR(st.st_mode))
        return {FileProblem::Folder, {}};
    if (!S_ISREG(st.st_mode))
        return {FileProblem::NotJet, {}};

    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return {FileProblem::Unreadable, std::strerror(errno)};
    // 4096 is the Jet 4 page size. The loop retries reads cut short by EINTR and stops at end of
    // file, leaving got smaller for short files.
    std::vector<std::byte> page(4096);
    std::size_t got = 0;
    while (got < page.size()) {
        const ssize_t n = ::read(fd.get(), page.data() + got, page.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {FileProblem::Unreadable, std::strerror(errno)};
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    page.resize(got);

    // The signature alone decides whether this is a Jet file at all; only
    // then does a short file count as cut off.
    if (got <= jet::kVersionOffset ||
        std::memcmp(page.data() + jet::kSignatureOffset, jet::kSignature.data(),
                    std::min(got - jet::kSignatureOffset, jet::kSignature.size())) != 0)
        return {FileProblem::NotJet, {}};
    const std::optional<JetHeader> header = decodeJetHeader(page);
    if (!header) {
        // A file whose signature matched and whose version byte is 0 or 1, but which holds fewer
        // than kHeaderSize bytes, counts as a cut-off Jet file rather than another format.
        if (got < jet::kHeaderSize && static_cast<std::uint8_t>(page[jet::kVersionOffset]) <= 1)
            return {FileProblem::Truncated, {}};
        return {FileProblem::NotJet, {}};
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    // A database is made of whole pages: the header, the system table's
    // definition at page 2 and at least one more page.
    if (size < header->pageSize * 3 || size % header->pageSize != 0)
        return {FileProblem::Truncated, {}};
    if (!header->password.empty() && text::utf8ToUtf16(password) != header->password)
        return {FileProblem::WrongPassword, {}};
    return {};
}

} // namespace brovix::data
