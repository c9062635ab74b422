/*
 * Checks whether an X server or a Wayland compositor answers before a deadline. The X check runs
 * the client library's connect in a forked child that reports one byte through a pipe, and kills
 * that child when time runs out. The Wayland check connects a non-blocking Unix socket, sends one
 * wl_display.sync request by hand and reads raw events until the callback's done event arrives.
 * Every wait polls with the milliseconds left until the same deadline, so no step outlasts it.
 */
#include "platform/forms/display_answers.h"

#include "common/unique_fd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace brovix::platform {
namespace {

// Rounds up, so 0.4 ms left gives 1 rather than a zero-timeout poll; a passed deadline clamps to
// 0.
int millisecondsLeft(ProbeDeadline deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// Waits for `events` on `fd`; false when the deadline passes first.
bool waitFor(int fd, short events, ProbeDeadline deadline) {
    for (;;) {
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, millisecondsLeft(deadline));
        if (ready > 0)
            return true;
        // After EINTR it polls again with the time then left; any other error counts as no answer.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool x11ConnectsNow(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection); // also frees a connection in error
    return answers;
}

// Connects without blocking. A listening socket whose backlog is full
// refuses at once (EAGAIN) rather than making the caller wait, so the
// connection is tried again until the deadline.
bool connectBy(int socket, const sockaddr_un& address, ProbeDeadline deadline) {
    constexpr int kRetryMs = 10;
    for (;;) {
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // The connection completes in the background: once the socket is writable, SO_ERROR tells
        // whether it succeeded.
        if (errno == EINPROGRESS) {
            int error = 0;
            socklen_t size = sizeof error;
            return waitFor(socket, POLLOUT, deadline) &&
                   ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        if (errno != EAGAIN)
            return false;
        const int left = millisecondsLeft(deadline);
        if (left == 0)
            return false;
        ::poll(nullptr, 0, std::min(left, kRetryMs));
    }
}

// The Wayland wire format: 32-bit words in the host's byte order; a message
// starts with the object's id, then its size in bytes (high half) and opcode.
constexpr std::uint32_t kDisplayObject = 1;  // wl_display, there from the start
constexpr std::uint32_t kCallbackObject = 2; // the first id a client makes
constexpr std::uint32_t kSyncRequest = 0;    // wl_display.sync(new callback)
constexpr std::uint32_t kDoneEvent = 0;      // wl_callback.done
constexpr std::uint32_t kErrorEvent = 0;     // wl_display.error

// For example, the 12-byte sync request gives 12 << 16 | 0 = 0xC0000.
constexpr std::uint32_t header(std::uint32_t size, std::uint32_t opcode) {
    return size << 16 | opcode;
}

// Reads the compositor's events until its reply to the round trip.
bool roundTripDone(int socket, ProbeDeadline deadline) {
    std::array<char, 4096> buffer{};
    std::size_t held = 0;
    for (;;) {
        // The 8-byte header alone decides, so done or error is seen before its body arrives; a
        // message larger than the buffer could never be held whole and ends the check.
        while (held >= 8) {
            std::array<std::uint32_t, 2> words{};
            std::memcpy(words.data(), buffer.data(), sizeof words);
            const std::uint32_t size = words[1] >> 16, opcode = words[1] & 0xffff;
            if (size < 8 || size % 4 != 0 || size > buffer.size())
                return false;
            if (words[0] == kCallbackObject && opcode == kDoneEvent)
                return true;
            if (words[0] == kDisplayObject && opcode == kErrorEvent)
                return false;
            if (held < size)
                break;
            // Drops a complete unrelated event and keeps the bytes that follow it.
            std::memmove(buffer.data(), buffer.data() + size, held - size);
            held -= size;
        }
        if (!waitFor(socket, POLLIN, deadline))
            return false;
        const ssize_t got = ::recv(socket, buffer.data() + held, buffer.size() - held, 0);
        // Zero means the compositor closed the connection; EINTR and EAGAIN go back to polling.
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            return false;
        held += static_cast<std::size_t>(std::max<ssize_t>(got, 0));
    }
}

} // namespace

bool x11ServerAnswers(const std::string& display, ProbeDeadline deadline) {
    std::array<int, 2> ends{};
    // Without a pipe or a child, it connects in this process instead, with no time limit.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        return x11ConnectsNow(display);
    const UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    const pid_t child = ::fork();
    if (child < 0)
        return x11ConnectsNow(display);
    if (child == 0) {
        const char answer = x11ConnectsNow(display) ? '1' : '0';
        if (::write(writeEnd.get(), &answer, 1) != 1)
            ::_exit(1);
        ::_exit(0);
    }
    // Closing the parent's write end makes a child that dies without writing read as end of file,
    // so the answer counts as missing.
    writeEnd.reset();
    char answer = '0';
    const bool answered = waitFor(readEnd.get(), POLLIN, deadline) && ::read(readEnd.get(), &answer, 1) == 1;
    // A child still waiting in the library is killed, and it is reaped either way so that no
    // zombie is left.
    if (!answered)
        ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return answered && answer == '1';
}

bool compositorAnswers(const std::string& path, ProbeDeadline deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating null must fit in sun_path.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid() || !connectBy(socket.get(), address, deadline))
        return false;
    // Object 1 asks for a sync with new id 2, so the reply comes as done on object 2.
    const std::array<std::uint32_t, 3> sync{kDisplayObject, header(12, kSyncRequest), kCallbackObject};
    // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE; a short send counts as no answer.
    if (::send(socket.get(), sync.data(), sizeof sync, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof sync))
        return false;
    return roundTripDone(socket.get(), deadline);
}

} // namespace brovix::platform
