// A TCP listener on 127.0.0.1 that takes connections (the kernel completes
// them, up to the backlog) and never says a word: a server stuck, or one
// behind a firewall that swallows its replies. Prints its port, then waits
// to be ended.
#include "support/loopback_socket.h"

#include <cstdio>
#include <unistd.h>

int main() {
    const brovix::test::LoopbackSocket listener = brovix::test::bindLoopback(128);
    if (!listener.fd.valid()) {
        std::perror("silent listener");
        return 1;
    }
    std::printf("%d\n", listener.port);
    std::fflush(stdout);
    for (;;)
        ::pause();
}
