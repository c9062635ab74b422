/*
 * Encodes and decodes the socket exchange between data sets and readers. The put functions build
 * little-endian requests and frames, while getU32, getU64 and takeString read them back. A reader
 * takes its request with readRequest (read to the data set's shutdown) or readFramedRequest (one
 * framed request at a time), parses it, then replies through writeFrame, sendError and RowBatches.
 * frameLengthAllowed lets the receiving side reject a frame header before making room for its
 * payload.
 */
#include "platform/data/reader_protocol.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace brovix::data::wire {

void putU8(std::string& out, std::uint8_t v) {
    out += static_cast<char>(v);
}

// Example: 0x01020304 appends the bytes 04 03 02 01.
void putU32(std::string& out, std::uint32_t v) {
    // One append, not four: the readers write a length for every value.
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.append(bytes, 4);
}

void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putString(std::string& out, std::string_view s) {
    putU32(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

std::uint32_t getU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t getU64(const unsigned char* p) {
    return static_cast<std::uint64_t>(getU32(p)) | (static_cast<std::uint64_t>(getU32(p + 4)) << 32);
}

// Each lower bound is the fixed part its payload must hold: 4 for the columns or rows count, 1 for
// the error code, exactly 8 for the done count, and nothing for connected.
bool frameLengthAllowed(char tag, std::uint32_t length) {
    switch (tag) {
    case kColumns:
        return length >= 4 && length <= kMaxColumnsFrame;
    case kRows:
        return length >= 4 && length <= kMaxFrame;
    case kError:
        return length >= 1 && length <= kMaxErrorFrame;
    case kDone:
        return length == 8;
    case kConnected:
        return length == 0;
    default:
        return false;
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin.
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool writeFrame(int fd, char tag, std::string_view payload) {
    std::string head(1, tag);
    putU32(head, static_cast<std::uint32_t>(payload.size()));
    return writeAll(fd, head) && writeAll(fd, payload);
}

bool sendError(int fd, ReaderError code, std::string_view detail) {
    std::string payload;
    putU8(payload, static_cast<std::uint8_t>(code));
    payload += detail;
    return writeFrame(fd, kError, payload);
}

bool RowBatches::flush() {
    if (m_batchRows == 0)
        return true;
    std::string head(1, kRows);
    // The payload is the 4-byte row count plus the lengths plus the values. Example: two rows of
    // one value each, "ab" and "c", give 8 bytes of lengths and 3 of values, so the length is 15.
    // The head carries the lengths, so the values go in a second write without being copied.
    putU32(head, static_cast<std::uint32_t>(4 + m_lengths.size() + m_values.size()));
    putU32(head, m_batchRows);
    head += m_lengths;
    const bool ok = writeAll(m_fd, head) && writeAll(m_fd, m_values);
    // The buffers are cleared even when a write fails.
    m_lengths.clear();
    m_values.clear();
    m_batchRows = 0;
    return ok;
}

bool RowBatches::finish() {
    std::string count;
    // The done count is m_total, which covers every row since construction and not just the last
    // batch.
    putU64(count, m_total);
    return flush() && writeFrame(m_fd, kDone, count);
}

bool readRequest(int fd, std::string& request) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        request.append(buffer, static_cast<std::size_t>(n));
        // The size is checked after each append, so a request grows to just past 1 MiB before it
        // is refused.
        if (request.size() > (1u << 20))
            return false;
    }
}

namespace {

/// Exactly `size` bytes; false at the end of the stream or on an error.
bool readExactly(int fd, char* out, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, out, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

RequestWait readFramedRequest(int fd, std::uint32_t magic, std::string& payload, int waitMillis) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, waitMillis);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return RequestWait::Bad;
        if (ready == 0)
            return RequestWait::End;
        break;
    }
    unsigned char head[8];
    // The first byte is read alone: an end before it is a clean End, while an end inside the
    // header or the payload is Bad.
    ssize_t first = 0;
    do {
        first = ::read(fd, head, 1);
    } while (first < 0 && errno == EINTR);
    if (first == 0)
        return RequestWait::End;
    if (first < 0 || !readExactly(fd, reinterpret_cast<char*>(head) + 1, sizeof head - 1) ||
        getU32(head) != magic)
        return RequestWait::Bad;
    const std::uint32_t length = getU32(head + 4);
    if (length > (1u << 20))
        return RequestWait::Bad;
    payload.assign(length, '\0');
    return readExactly(fd, payload.data(), length) ? RequestWait::Got : RequestWait::Bad;
}

bool takeString(std::string_view& in, std::string& out) {
    if (in.size() < 4)
        return false;
    const std::uint32_t n = getU32(reinterpret_cast<const unsigned char*>(in.data()));
    // The test is size - 4 < n rather than 4 + n > size, so a huge n cannot wrap. Example: 6 bytes
    // with n = 3 leave 2 < 3, which is refused.
    if (in.size() - 4 < n)
        return false;
    out.assign(in.substr(4, n));
    in.remove_prefix(4 + n);
    return true;
}

std::optional<TableRequest> parseTableRequest(std::string_view request) {
    TableRequest parsed;
    if (request.size() < 4 || getU32(reinterpret_cast<const unsigned char*>(request.data())) != kRequestMagic)
        return std::nullopt;
    request.remove_prefix(4);
    // Exactly 8 bytes must remain for the row limit; any extra byte makes the request malformed.
    if (!takeString(request, parsed.path) || !takeString(request, parsed.table) || request.size() != 8)
        return std::nullopt;
    parsed.maxRows = getU64(reinterpret_cast<const unsigned char*>(request.data()));
    return parsed;
}

std::optional<QueryRequest> parseQueryRequest(std::string_view payload) {
    QueryRequest parsed;
    // No magic is checked here, since readFramedRequest checks it. The 16 bytes left hold the u64
    // row limit, then the keep and connect milliseconds at offsets 8 and 12.
    if (!takeString(payload, parsed.connection) || !takeString(payload, parsed.command) ||
        payload.size() != 16)
        return std::nullopt;
    const auto* tail = reinterpret_cast<const unsigned char*>(payload.data());
    parsed.maxRows = getU64(tail);
    parsed.keepMillis = getU32(tail + 8);
    parsed.connectMillis = getU32(tail + 12);
    return parsed;
}

} // namespace brovix::data::wire
