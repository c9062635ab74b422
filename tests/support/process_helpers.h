#pragma once

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// Small helpers for tests that fork processes and talk to them over pipes.
namespace brovix::test {

/// A close-on-exec pipe whose ends close on destruction.
class Pipe {
public:
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) {
            m_read = fds[0];
            m_write = fds[1];
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    [[nodiscard]] int readEnd() const { return m_read; }
    [[nodiscard]] int writeEnd() const { return m_write; }
    void closeRead() { closeFd(m_read); }
    void closeWrite() { closeFd(m_write); }

    bool writeValue(std::uint32_t value) const {
        return ::write(m_write, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    }
    /// Reads one value, waiting at most `timeoutMs`; nothing on time-out or end of file.
    [[nodiscard]] std::optional<std::uint32_t> readValue(int timeoutMs = 20000) const {
        pollfd pfd{m_read, POLLIN, 0};
        if (::poll(&pfd, 1, timeoutMs) != 1)
            return std::nullopt;
        std::uint32_t value = 0;
        if (::read(m_read, &value, sizeof value) != static_cast<ssize_t>(sizeof value))
            return std::nullopt;
        return value;
    }
    /// Blocks until the other side closes its write end.
    void waitForClose() const {
        char byte;
        while (::read(m_read, &byte, 1) > 0) {
        }
    }

private:
    static void closeFd(int& fd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int m_read = -1;
    int m_write = -1;
};

/// Runs `body` in a forked child that ends with its return value, never
/// returning into the test framework.
template <typename Body> pid_t forkChild(Body&& body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(std::forward<Body>(body)());
    return pid;
}

/// Waits for a child and returns its exit status, or -1 when it did not exit normally.
inline int reap(pid_t pid) {
    int status = 0;
    pid_t rc = 0;
    do {
        rc = ::waitpid(pid, &status, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace brovix::test
