#include "platform/shell/shell_open.h"

#include "common/text.h"
#include "common/unique_fd.h"
#include "platform/shell/web_address.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace brovix::shell {
namespace {

constexpr std::string_view kOpener = "xdg-open";

// The opener as execve() needs it: the first executable file of that name
// in a folder of PATH, as a command interpreter would find it.
std::string findOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        if (folder.empty())
            folder = ".";
        std::string candidate = folder + "/" + std::string(program);
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        folders.remove_prefix(colon + 1);
    }
}

// Between fork() and execve() only async-signal-safe calls are made: the
// program has other threads, whose locks the child does not own.
[[noreturn]] void runDetached(const char* program, char* const* argv, int errorPipe) {
    ::setsid(); // its own session: it outlives us and our terminal
    const pid_t grandchild = ::fork();
    if (grandchild != 0)
        ::_exit(grandchild < 0 ? 1 : 0); // the middle process ends at once, so nobody waits for the opener
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &defaults, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(program, argv, environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

} // namespace

OpenResult open(std::string_view address) {
    using Status = OpenResult::Status;
    if (!isWebAddress(address))
        return {Status::NotWebAddress,
                "The address " + text::quoted(address) +
                    " is not opened: only http and https addresses are handed to the browser"};
    std::string program = findOnPath(kOpener);
    if (program.empty())
        return {Status::OpenerMissing, std::string(kOpener) + " was not found on PATH, so " +
                                           text::quoted(address) + " cannot be opened"};

    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {Status::StartFailed, "Cannot start " + program + ": " + std::strerror(errno)};
    UniqueFd readEnd(pipeEnds[0]);
    UniqueFd writeEnd(pipeEnds[1]);
    const pid_t child = ::fork();
    if (child == 0) {
        readEnd.reset();
        runDetached(program.c_str(), argv, writeEnd.get());
    }
    const int forkError = errno;
    writeEnd.reset();
    if (child < 0)
        return {Status::StartFailed, "Cannot start " + program + ": " + std::strerror(forkError)};
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes at the opener's execve(); before that, a failure
    // comes through it as errno.
    int execError = 0;
    ssize_t got = 0;
    do {
        got = ::read(readEnd.get(), &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    if (got == sizeof execError)
        return {Status::StartFailed, "Cannot start " + program + ": " + std::strerror(execError)};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {Status::StartFailed, "Cannot start " + program + ": no process could be made"};
    return {};
}

} // namespace brovix::shell
