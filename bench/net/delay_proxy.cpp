// bench-delay-proxy: a TCP proxy on 127.0.0.1 that holds every chunk it
// passes on for a fixed delay in each direction, as a link between two sites
// would; or, with --silent, a listener that takes connections and never
// answers. Prints its port; on each closed connection appends the number of
// round trips it saw (a client chunk after a server chunk) to --log.
// Usage: bench-delay-proxy --delay-ms N --to unix:PATH|PORT [--log FILE]
//        bench-delay-proxy --silent
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One chunk read from a socket, together with the earliest time it may be written on.
struct Pending {
    Clock::time_point due;
    std::string bytes;
};

/// One direction of a connection: what was read and waits for its time.
struct Direction {
    // Descriptors for the socket this direction reads from and the one it writes to.
    int from = -1;
    int to = -1;
    std::deque<Pending> queue;
    bool closed = false; ///< `from` ended: shut `to` once the queue is empty
};

struct Link {
    Direction up;   ///< client to server
    Direction down; ///< server to client
    // 0 before any chunk, 1 after a client chunk, 2 after a server chunk.
    int lastDirection = 0;
    long roundTrips = 0;
    // Set once both directions are closed and drained; the link is then erased at the end of the
    // loop pass.
    bool done = false;
};

// A "unix:" target connects to the Unix socket at the rest of the string, cut to fit sun_path.
// Anything else is read as a loopback TCP port. Returns -1 if connect fails.
int connectTarget(const std::string& target) {
    if (target.rfind("unix:", 0) == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, target.c_str() + 5, sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(target.c_str())));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // Disabling Nagle sends small chunks at once, so the proxy's own delay is the one added.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Loops over partial writes and retries on EINTR. On any other error or a zero-byte write it
// returns, and the unwritten rest is dropped.
void writeAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        at += static_cast<std::size_t>(n);
    }
}

} // namespace

int main(int argc, char** argv) {
    int delayMs = 0;
    std::string target;
    std::string log;
    bool silent = false;
    // Unknown arguments, and any option given without a value, are ignored.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--delay-ms" && i + 1 < argc)
            delayMs = std::atoi(argv[++i]);
        else if (arg == "--to" && i + 1 < argc)
            target = argv[++i];
        else if (arg == "--log" && i + 1 < argc)
            log = argv[++i];
        else if (arg == "--silent")
            silent = true;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel choose a free port; getsockname reads the chosen port back into
    // address.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 256) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("bench-delay-proxy");
        return 1;
    }
    // The port is flushed at once so a parent reading stdout gets it before any connection is
    // attempted.
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    // In silent mode, connections complete into the listen backlog but are never accepted or
    // answered.
    if (silent)
        for (;;)
            ::pause();
    if (target.empty()) {
        std::fprintf(stderr, "bench-delay-proxy: --to is needed\n");
        return 2;
    }
    const auto delay = std::chrono::milliseconds(delayMs);
    std::vector<std::unique_ptr<Link>> links;
    for (;;) {
        // fds and owners run in parallel. Index 0 is the listener (no owner), and owners[i] is the
        // direction that reads fds[i]. Closed directions are left out.
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        std::vector<Direction*> owners{nullptr};
        // The earliest due time over all queues sets the poll timeout.
        auto next = Clock::time_point::max();
        for (auto& link : links)
            for (Direction* d : {&link->up, &link->down}) {
                if (!d->closed) {
                    fds.push_back({d->from, POLLIN, 0});
                    owners.push_back(d);
                }
                if (!d->queue.empty())
                    next = std::min(next, d->queue.front().due);
            }
        const auto now = Clock::now();
        // Waits with no limit when nothing is queued. Otherwise it waits the milliseconds until
        // the earliest due chunk, rounded up so poll does not wake early, and never below 0. For
        // example, 2.3 ms left gives 3.
        const int timeout = next == Clock::time_point::max()
                                ? -1
                                : static_cast<int>(std::max<long long>(
                                      0, std::chrono::ceil<std::chrono::milliseconds>(next - now).count()));
        // On EINTR, poll leaves every revents at the 0 it started with, so nothing is read this
        // pass.
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return 1;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client >= 0) {
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // Each accepted client gets its own connection to the target. The client is closed
                // if that connect fails.
                const int server = connectTarget(target);
                if (server < 0) {
                    ::close(client);
                } else {
                    auto link = std::make_unique<Link>();
                    // The two descriptors are shared: up reads the client and writes the server,
                    // and down does the reverse.
                    link->up.from = link->down.to = client;
                    link->up.to = link->down.from = server;
                    links.push_back(std::move(link));
                }
            }
        }
        // One timestamp for the whole wake-up, so every chunk read in this pass gets the same due
        // time.
        const auto arrived = Clock::now();
        // Starts at 1 to skip the listener. A link accepted in this pass has no entry in fds until
        // the next pass.
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Direction* d = owners[i];
            std::string bytes(64 * 1024, '\0');
            const ssize_t n = ::read(d->from, bytes.data(), bytes.size());
            // End of file or a read error closes this direction; it is not polled again.
            if (n <= 0) {
                d->closed = true;
                continue;
            }
            bytes.resize(static_cast<std::size_t>(n));
            // With --delay-ms 50, a chunk read at time t is written no earlier than t + 50 ms.
            d->queue.push_back({arrived + delay, std::move(bytes)});
            // Finds the link that owns d. A client chunk after a server chunk counts one round
            // trip. For example, up, down, up, down counts 1; the log then adds 1 for the first
            // client chunk, which follows no server chunk, and writes 2.
            for (auto& link : links) {
                const int direction = d == &link->up ? 1 : d == &link->down ? 2 : 0;
                if (direction == 0)
                    continue;
                if (direction == 1 && link->lastDirection == 2)
                    ++link->roundTrips;
                link->lastDirection = direction;
            }
        }
        const auto due = Clock::now();
        for (auto& link : links) {
            for (Direction* d : {&link->up, &link->down}) {
                // Writes every chunk whose time has come, in order. A later chunk in the same
                // direction never overtakes an earlier one.
                while (!d->queue.empty() && d->queue.front().due <= due) {
                    writeAll(d->to, d->queue.front().bytes);
                    d->queue.pop_front();
                }
                // After the queue drains, the end of stream is passed on as a half-close, so the
                // peer still sees data sent the other way.
                if (d->closed && d->queue.empty() && d->to >= 0)
                    ::shutdown(d->to, SHUT_WR);
            }
            // The link is finished only when both directions are closed and drained. Both sockets
            // are closed, and the round trips are appended to the log if one was given.
            if (link->up.closed && link->down.closed && link->up.queue.empty() && link->down.queue.empty()) {
                ::close(link->up.from);
                ::close(link->down.from);
                link->done = true;
                if (!log.empty())
                    if (FILE* f = std::fopen(log.c_str(), "a")) {
                        std::fprintf(f, "%ld\n", link->roundTrips + 1);
                        std::fclose(f);
                    }
            }
        }
        // Erasing happens after the loop, and owners is rebuilt at the top of the next pass, so no
        // pointer into an erased link is used.
        std::erase_if(links, [](const auto& link) { return link->done; });
    }
}
