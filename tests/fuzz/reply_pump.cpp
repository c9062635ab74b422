// Stands in for a reader in the reply target: takes the request as the
// catalog file's reader does and sends back, as its reply, the bytes of the
// file the request names.
#include "platform/data/reader_protocol.h"

#include <fstream>
#include <iterator>
#include <string>
#include <sys/socket.h>

int main() {
    namespace wire = brovix::data::wire;
    std::string request;
    if (!wire::readRequest(wire::kSocketFd, request))
        return 2;
    const auto asked = wire::parseTableRequest(request);
    if (!asked)
        return 2;
    std::ifstream in(asked->path, std::ios::binary);
    const std::string reply((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool sent = wire::writeAll(wire::kSocketFd, reply);
    ::shutdown(wire::kSocketFd, SHUT_WR);
    return sent ? 0 : 3;
}
