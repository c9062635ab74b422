// Stands in for a reader in the reply target: takes the request of the
// catalog file's reader and sends back, as its reply, the bytes of the file
// the request names. Built without sanitizers or the protocol's library, so
// that starting it once per input costs little.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSocketFd = 3;

std::uint32_t u32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

} // namespace

int main() {
    std::string request;
    char buffer[4096];
    for (ssize_t n; (n = ::read(kSocketFd, buffer, sizeof buffer)) > 0;)
        request.append(buffer, static_cast<std::size_t>(n));
    // The magic, then the path as a u32 length and its bytes.
    if (request.size() < 8 || request.size() - 8 < u32(request.data() + 4))
        return 2;
    const std::string path = request.substr(8, u32(request.data() + 4));
    std::ifstream in(path, std::ios::binary);
    const std::string reply((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t sent = 0; sent < reply.size();) {
        const ssize_t n = ::write(kSocketFd, reply.data() + sent, reply.size() - sent);
        if (n <= 0)
            return 3;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(kSocketFd, SHUT_WR);
    return 0;
}
