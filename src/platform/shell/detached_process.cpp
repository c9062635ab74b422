#include "platform/shell/detached_process.h"

#include "common/unique_fd.h"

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

// Between fork() and execve() only async-signal-safe calls are made: the
// program has other threads, whose locks the child does not own.
[[noreturn]] void runDetached(const char* program, char* const* argv, int errorPipe, bool quiet) {
    ::setsid(); // its own session: it outlives us and our terminal
    const pid_t grandchild = ::fork();
    if (grandchild != 0)
        ::_exit(grandchild < 0 ? 1 : 0); // the middle process ends at once, so nobody waits for the program
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &defaults, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (quiet) {
        const int nowhere = ::open("/dev/null", O_WRONLY);
        if (nowhere >= 0) {
            ::dup2(nowhere, STDOUT_FILENO);
            ::dup2(nowhere, STDERR_FILENO);
        }
    }
    ::execve(program, argv, environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

} // namespace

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

std::string startDetached(const std::string& program, const std::vector<std::string>& arguments,
                          Output output) {
    std::vector<std::string> strings;
    strings.reserve(arguments.size() + 1);
    strings.push_back(program);
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv; // made before fork(): the child may not allocate
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return "Cannot start " + program + ": " + std::strerror(errno);
    UniqueFd readEnd(pipeEnds[0]);
    UniqueFd writeEnd(pipeEnds[1]);
    const pid_t child = ::fork();
    if (child == 0) {
        readEnd.reset();
        runDetached(program.c_str(), argv.data(), writeEnd.get(), output == Output::Discarded);
    }
    const int forkError = errno;
    writeEnd.reset();
    if (child < 0)
        return "Cannot start " + program + ": " + std::strerror(forkError);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes at the program's execve(); before that, a failure
    // comes through it as errno.
    int execError = 0;
    ssize_t got = 0;
    do {
        got = ::read(readEnd.get(), &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    if (got == sizeof execError)
        return "Cannot start " + program + ": " + std::strerror(execError);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "Cannot start " + program + ": no process could be made";
    return {};
}

} // namespace brovix::shell
