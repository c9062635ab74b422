#pragma once

// A TCP socket of a test's own on 127.0.0.1, on a port the kernel chose.
// Header only, so that the small helper programs of the end-to-end tests
// use it without the test libraries.

#include "common/unique_fd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace brovix::test {

struct LoopbackSocket {
    UniqueFd fd; ///< invalid when a step failed; errno says why
    int port = 0;
};

/// Bound, and listening with `backlog` unless it is 0: a socket bound only
/// tells a port that was free, for a server to be started on.
inline LoopbackSocket bindLoopback(int backlog) {
    LoopbackSocket made{UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!made.fd.valid() ||
        ::bind(made.fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (backlog > 0 && ::listen(made.fd.get(), backlog) != 0) ||
        ::getsockname(made.fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        made.fd.reset();
        return made;
    }
    made.port = ntohs(address.sin_port);
    return made;
}

} // namespace brovix::test
