// The readers' side of a request: the catalog file's reader takes the whole
// stream, the ODBC reader framed requests one after another, exactly as
// their main() do. Whatever the bytes, a request is either refused or read
// back exactly as the data set would have written it.
#include "common/unique_fd.h"
#include "fuzz/fuzz_support.h"
#include "platform/data/reader_protocol.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace wire = brovix::data::wire;
using brovix::fuzz::check;

namespace {

/// A descriptor reading `bytes` from the start: what the reader's socket
/// would give, ending where the bytes end.
brovix::UniqueFd streamOf(std::string_view bytes) {
    brovix::UniqueFd fd(::memfd_create("request", MFD_CLOEXEC));
    check(fd.get() >= 0, "memfd_create");
    check(wire::writeAll(fd.get(), bytes), "write");
    check(::lseek(fd.get(), 0, SEEK_SET) == 0, "lseek");
    return fd;
}

void tableRequest(std::string_view bytes) {
    const brovix::UniqueFd fd = streamOf(bytes);
    std::string request;
    if (!wire::readRequest(fd.get(), request))
        return;
    check(request == bytes, "the request is not read whole");
    const auto asked = wire::parseTableRequest(request);
    if (!asked)
        return;
    std::string again;
    wire::putU32(again, wire::kRequestMagic);
    wire::putString(again, asked->path);
    wire::putString(again, asked->table);
    wire::putU64(again, asked->maxRows);
    check(again == request, "a table request read otherwise than written");
}

void queryRequests(std::string_view bytes) {
    const brovix::UniqueFd fd = streamOf(bytes);
    std::string written;
    for (;;) {
        std::string payload;
        const wire::RequestWait got = wire::readFramedRequest(fd.get(), wire::kQueryRequestMagic, payload, 0);
        if (got != wire::RequestWait::Got)
            break;
        const auto asked = wire::parseQueryRequest(payload);
        if (!asked)
            break;
        std::string again;
        wire::putString(again, asked->connection);
        wire::putString(again, asked->command);
        wire::putU64(again, asked->maxRows);
        wire::putU32(again, asked->keepMillis);
        wire::putU32(again, asked->connectMillis);
        check(again == payload, "a query request read otherwise than written");
        wire::putU32(written, wire::kQueryRequestMagic);
        wire::putU32(written, static_cast<std::uint32_t>(payload.size()));
        written += payload;
    }
    check(bytes.starts_with(written), "framed requests read otherwise than written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = brovix::fuzz::asText(data, size);
    tableRequest(bytes);
    queryRequests(bytes);
    return 0;
}
