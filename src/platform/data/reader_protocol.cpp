#include "platform/data/reader_protocol.h"

#include <cerrno>
#include <unistd.h>

namespace brovix::data::wire {

void putU8(std::string& out, std::uint8_t v) {
    out += static_cast<char>(v);
}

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

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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
        if (request.size() > (1u << 20))
            return false;
    }
}

bool takeString(std::string_view& in, std::string& out) {
    if (in.size() < 4)
        return false;
    const std::uint32_t n = getU32(reinterpret_cast<const unsigned char*>(in.data()));
    if (in.size() - 4 < n)
        return false;
    out.assign(in.substr(4, n));
    in.remove_prefix(4 + n);
    return true;
}

} // namespace brovix::data::wire
