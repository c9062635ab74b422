// e2e-frozen-socket PATH: a display server that has frozen, on the Unix
// socket PATH: it listens and never takes a connection, and its backlog is
// already full, so a blocking connect() waits for ever. Prints "ready" once
// so, then waits to be killed.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2 || std::strlen(argv[1]) >= sizeof(sockaddr_un::sun_path)) {
        std::fprintf(stderr, "usage: e2e-frozen-socket PATH\n");
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, argv[1]);
    const auto* name = reinterpret_cast<const sockaddr*>(&address);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(listener, name, sizeof address) != 0 || ::listen(listener, 0) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<int> waiting;
    for (;;) {
        waiting.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0));
        if (::connect(waiting.back(), name, sizeof address) == 0)
            continue;
        if (errno == EAGAIN)
            break;
        std::perror("connect");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
