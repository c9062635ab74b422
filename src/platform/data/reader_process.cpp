/*
 * Starts reader processes and follows each one to its end. spawnReader launches a program with one
 * end of a socketpair as its fd 3, and sendRequest writes to our end. A ReaderProcess then waits
 * for the exit status, kills and reaps, or is released. Three process-wide singletons, each behind
 * its own mutex, hold the shared state: the lingering list that reapLingering collects, the single
 * kept ODBC reader that is handed back only for a matching readerKey, and the texts of sources
 * whose connection timed out.
 */
#include "platform/data/reader_process.h"

#include "platform/data/reader_protocol.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace brovix::data::readers {

namespace fs = std::filesystem;
using Kind = ReaderFailure::Kind;

namespace {

/// Readers that delivered their whole reply and are still tearing down (a
/// driver frees its result and says goodbye to its server): reaped without
/// waiting at the next read, and stopped should one still be at it after a
/// generous while.
class Lingering {
public:
    static Lingering& instance() {
        static Lingering lingering;
        return lingering;
    }

    void add(pid_t pid) {
        const std::lock_guard lock(m_mutex);
        m_readers.push_back({pid, std::chrono::steady_clock::now()});
    }

    void reap() {
        const std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        // An entry goes once waitpid reports it (done > 0) or fails (done < 0). A reader still
        // running (done == 0) stays unless it was added more than 30 seconds ago; then it is
        // killed and waited for without WNOHANG.
        std::erase_if(m_readers, [&](const Reader& reader) {
            int status = 0;
            pid_t done = ::waitpid(reader.pid, &status, WNOHANG);
            if (done == 0 && now - reader.since > std::chrono::seconds(30)) {
                ::kill(reader.pid, SIGKILL);
                done = ::waitpid(reader.pid, &status, 0);
            }
            return done != 0;
        });
    }

private:
    struct Reader {
        pid_t pid;
        std::chrono::steady_clock::time_point since;
    };
    std::mutex m_mutex;
    std::vector<Reader> m_readers;
};

/// The kept ODBC reader. It is used again only for the same data source,
/// read with the same environment, and before its wait for another request
/// runs out.
class KeptReader {
public:
    static KeptReader& instance() {
        static KeptReader kept;
        return kept;
    }

    // At static destruction the socket is closed without a kill or a wait, which ReaderProcess's
    // own destructor would otherwise do.
    ~KeptReader() {
        if (m_reader)
            m_reader->abandon();
    }

    std::optional<ReaderProcess> take(const std::string& key) {
        const std::lock_guard lock(m_mutex);
        if (!m_reader)
            return std::nullopt;
        std::optional<ReaderProcess> reader(std::move(*m_reader));
        m_reader.reset();
        // The slot is emptied before the checks, so a reader is never handed out twice. A
        // different key, a usable time that has passed, or a socket showing an end each send the
        // reader to the lingering list instead.
        if (m_key != key || std::chrono::steady_clock::now() >= m_usableUntil || reader->ended()) {
            reader->release();
            return std::nullopt;
        }
        return reader;
    }

    // Only one reader is kept, and a previous one is released rather than stopped. Example: a keep
    // of 5000 ms leaves the reader usable for 3750 ms; a keep of 0 makes take() release it.
    void keep(ReaderProcess reader, std::string key, std::chrono::milliseconds keep) {
        const std::lock_guard lock(m_mutex);
        if (m_reader)
            m_reader->release();
        m_reader.emplace(std::move(reader));
        m_key = std::move(key);
        // A margin, so as not to send a request to a reader just ending.
        m_usableUntil = std::chrono::steady_clock::now() + keep * 3 / 4;
    }

private:
    std::mutex m_mutex;
    std::optional<ReaderProcess> m_reader;
    std::string m_key;
    std::chrono::steady_clock::time_point m_usableUntil;
};

// Keyed by readerKey. emplace leaves an existing entry alone, so the first time-out text noted for
// a source is the one repeated.
class SourceTimeouts {
public:
    static SourceTimeouts& instance() {
        static SourceTimeouts timeouts;
        return timeouts;
    }
    std::optional<std::string> find(const std::string& key) {
        const std::lock_guard lock(m_mutex);
        const auto it = m_texts.find(key);
        return it == m_texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void note(const std::string& key, std::string text) {
        const std::lock_guard lock(m_mutex);
        m_texts.emplace(key, std::move(text));
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_texts;
};

// For SIGKILL this gives "signal 9 (Killed)"; when sigdescr_np returns null it gives only "signal
// N".
std::string signalName(int sig) {
    const char* name = sigdescr_np(sig);
    return "signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : std::string());
}

/// Spawn settings: the reader's socket as fd 3, nothing else inherited, its
/// standard streams on /dev/null, default signal handling.
class SpawnSetup {
public:
    // File actions run in order, so the socket is on fd 3 before fds 0 to 2 are reopened on
    // /dev/null, and closefrom then drops everything above 3. The empty mask and default
    // dispositions keep this process's blocked or ignored signals out of the reader.
    explicit SpawnSetup(int childFd) {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attr);
        posix_spawn_file_actions_adddup2(&m_actions, childFd, wire::kSocketFd);
        posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&m_actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&m_actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&m_actions, wire::kSocketFd + 1);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&m_attr, &none);
        posix_spawnattr_setsigdefault(&m_attr, &all);
        posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&m_attr);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    const posix_spawn_file_actions_t* actions() const { return &m_actions; }
    const posix_spawnattr_t* attributes() const { return &m_attr; }

private:
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attr{};
};

} // namespace

// With no pid, the destructor stops nothing, and wait() returns the stored status, or 0 when there
// is none.
ReaderProcess ReaderProcess::finished(ReplyFrames frames, std::string rest, std::optional<int> status) {
    ReaderProcess process(-1, UniqueFd());
    process.m_frames = std::move(frames);
    process.m_buffered = std::move(rest);
    process.m_status = status;
    return process;
}

ReaderProcess::~ReaderProcess() {
    if (m_pid > 0)
        stop();
}

// The moved-from object gets pid -1, so its destructor does not kill the reader now owned here.
ReaderProcess::ReaderProcess(ReaderProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_socket(std::move(other.m_socket)),
      m_buffered(std::move(other.m_buffered)), m_frames(std::move(other.m_frames)), m_status(other.m_status) {
}

// Shutting the socket ends a reader waiting for another request. Pid -1 then keeps the destructor
// from killing it.
void ReaderProcess::release() {
    m_socket.reset();
    if (m_pid > 0)
        Lingering::instance().add(m_pid);
    m_pid = -1;
}

void ReaderProcess::abandon() {
    m_socket.reset();
    m_pid = -1;
}

// The zero timeout makes this a check without waiting. Readable data, a hangup or an error all
// count as an end.
bool ReaderProcess::ended() const {
    pollfd p{m_socket.get(), POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
}

// EINTR restarts the wait. The status is stored and the pid cleared, so a later wait() returns the
// same status and stop() does nothing.
int ReaderProcess::wait() {
    if (m_pid <= 0)
        return m_status.value_or(0);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    m_status = status;
    return status;
}

void ReaderProcess::stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

// Examples: SIGKILL gives Crashed with "signal 9 (Killed)"; exit 127 gives CannotStart; exit 3
// gives Failed with "exit code 3"; a status that is neither gives "exit code -1".
[[noreturn]] void throwForStatus(int status) {
    if (WIFSIGNALED(status))
        throw ReaderFailure(Kind::Crashed, signalName(WTERMSIG(status)));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        throw ReaderFailure(Kind::CannotStart, "its libraries could not be loaded");
    throw ReaderFailure(Kind::Failed,
                        "exit code " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
}

// Both ends are close-on-exec, so the reader inherits only the fd 3 copy. argv holds just the file
// name, and the environment is either environ or an empty array.
ReaderProcess spawnReader(const fs::path& program, bool withEnvironment) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw ReaderFailure(Kind::CannotStart, std::strerror(errno));
    UniqueFd ours(fds[0]);
    UniqueFd theirs(fds[1]);
    pid_t pid = -1;
    SpawnSetup setup(theirs.get());
    std::string name = program.filename().string();
    char* argv[] = {name.data(), nullptr};
    char* none[] = {nullptr};
    const int rc = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv,
                                 withEnvironment ? environ : none);
    if (rc != 0)
        throw ReaderFailure(Kind::CannotStart, std::strerror(rc));
    return ReaderProcess(pid, std::move(ours));
}

void sendRequest(const ReaderProcess& reader, std::string_view pending) {
    // MSG_NOSIGNAL: a reader that died must not take this process along.
    while (!pending.empty()) {
        const ssize_t n = ::send(reader.socket(), pending.data(), pending.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.remove_prefix(static_cast<std::size_t>(n));
    }
}

void reapLingering() {
    Lingering::instance().reap();
}

// Example: source "S" with the environment A=1, B=2 gives "S\0A=1\0B=2". Any changed, added or
// reordered variable gives a different key.
std::string readerKey(std::string_view source) {
    std::string key(source);
    for (char** variable = environ; *variable; ++variable) {
        key += '\0';
        key += *variable;
    }
    return key;
}

std::optional<ReaderProcess> takeKeptReader(const std::string& key) {
    return KeptReader::instance().take(key);
}

void keepReader(ReaderProcess reader, std::string key, std::chrono::milliseconds keep) {
    KeptReader::instance().keep(std::move(reader), std::move(key), keep);
}

std::optional<std::string> sourceTimedOut(const std::string& key) {
    return SourceTimeouts::instance().find(key);
}

void noteSourceTimedOut(const std::string& key, std::string text) {
    SourceTimeouts::instance().note(key, std::move(text));
}

// Milliseconds round up to whole seconds, with a floor of one: 10000 gives "10 seconds.", 1500
// gives "2 seconds." and 0 gives "1 second.".
std::string noAnswerText(std::chrono::milliseconds limit) {
    const auto seconds = std::max<long long>(1, (limit.count() + 999) / 1000);
    return "The data source did not answer within " + std::to_string(seconds) +
           (seconds == 1 ? " second." : " seconds.");
}

} // namespace brovix::data::readers
