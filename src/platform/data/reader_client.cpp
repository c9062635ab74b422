#include "platform/data/reader_client.h"

#include "common/unique_fd.h"
#include "platform/data/reader_protocol.h"
#include "platform/data/reply_frames.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace brovix::data {

namespace fs = std::filesystem;
using Kind = ReaderFailure::Kind;

namespace {

/// A running reader and our end of its socket; the reader is stopped and
/// reaped with its owner unless it was reaped or released before.
class ReaderProcess {
public:
    ReaderProcess(pid_t pid, UniqueFd socket) : m_pid(pid), m_socket(std::move(socket)) {}
    ~ReaderProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    ReaderProcess(ReaderProcess&& other) noexcept
        : m_pid(std::exchange(other.m_pid, -1)), m_socket(std::move(other.m_socket)) {}
    ReaderProcess& operator=(ReaderProcess&&) = delete;
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    [[nodiscard]] int socket() const { return m_socket.get(); }

    /// Shuts the socket, which ends a reader waiting for another request,
    /// and hands the reader to the lingering list to finish on its own (a
    /// driver frees its result and says goodbye to its server).
    void release();

    /// Lets a reader that has been told to end go without waiting for it:
    /// for this process's own end, when nothing is left to reap it.
    void abandon() {
        m_socket.reset();
        m_pid = -1;
    }

    /// Whether a reader kept for another request has ended or said something
    /// unasked (which only an end can be).
    [[nodiscard]] bool ended() const {
        pollfd p{m_socket.get(), POLLIN, 0};
        return ::poll(&p, 1, 0) != 0;
    }

    /// Waits for the reader to end and returns its wait status.
    int wait() {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid;
    UniqueFd m_socket;
};

/// Reads the reply with a limit on silence.
class ReplyReader : public ReplySource {
public:
    ReplyReader(int fd, std::chrono::milliseconds idle) : m_fd(fd), m_idle(idle) {}

    /// Exactly `size` bytes into `out`; false at the end of the reply.
    bool read(char* out, std::size_t size) override {
        while (size > 0) {
            if (m_begin == m_end) {
                // Large blocks go straight to their destination.
                if (size >= sizeof m_buffer) {
                    const std::size_t n = fill(out, size);
                    if (n == 0)
                        return false;
                    out += n;
                    size -= n;
                    continue;
                }
                m_begin = 0;
                m_end = fill(m_buffer, sizeof m_buffer);
                if (m_end == 0)
                    return false;
            }
            const std::size_t n = std::min(size, m_end - m_begin);
            std::memcpy(out, m_buffer + m_begin, n);
            m_begin += n;
            out += n;
            size -= n;
        }
        return true;
    }

private:
    std::size_t fill(char* out, std::size_t size) {
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(m_idle.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                throw ReaderFailure(Kind::TimedOut, {});
            const ssize_t n = ::recv(m_fd, out, size, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return n > 0 ? static_cast<std::size_t>(n) : 0;
        }
    }

    int m_fd;
    std::chrono::milliseconds m_idle;
    char m_buffer[256 * 1024];
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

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

void ReaderProcess::release() {
    m_socket.reset();
    if (m_pid > 0)
        Lingering::instance().add(m_pid);
    m_pid = -1;
}

/// The ODBC reader kept, with its connection, for the next data set of the
/// same data source: one at most, for the whole program, as every data set
/// reads the one catalog. It is used again only for the same data source,
/// read with the same environment, and before its wait for another request
/// runs out.
class KeptReader {
public:
    static KeptReader& instance() {
        static KeptReader kept;
        return kept;
    }

    ~KeptReader() {
        if (m_reader)
            m_reader->abandon();
    }

    /// The kept reader when it serves `key`; any other is let go.
    std::optional<ReaderProcess> take(const std::string& key) {
        const std::lock_guard lock(m_mutex);
        if (!m_reader)
            return std::nullopt;
        std::optional<ReaderProcess> reader(std::move(*m_reader));
        m_reader.reset();
        if (m_key != key || std::chrono::steady_clock::now() >= m_usableUntil || reader->ended()) {
            reader->release();
            return std::nullopt;
        }
        return reader;
    }

    /// Keeps `reader`, which waits `keep` for another request after its reply.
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

/// What a kept reader serves: the data source's settings and the environment
/// the reader took at its start, where the driver manager and the driver find
/// theirs.
std::string readerKey(std::string_view source) {
    std::string key(source);
    for (char** variable = environ; *variable; ++variable) {
        key += '\0';
        key += *variable;
    }
    return key;
}

std::string signalName(int sig) {
    const char* name = sigdescr_np(sig);
    return "signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : std::string());
}

/// Why the reader ended without a complete reply.
[[noreturn]] void throwForStatus(int status) {
    if (WIFSIGNALED(status))
        throw ReaderFailure(Kind::Crashed, signalName(WTERMSIG(status)));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        throw ReaderFailure(Kind::CannotStart, "its libraries could not be loaded");
    throw ReaderFailure(Kind::Failed,
                        "exit code " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
}

/// Spawn settings: the reader's socket as fd 3, nothing else inherited, its
/// standard streams on /dev/null, default signal handling.
class SpawnSetup {
public:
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

/// Sends the whole request; a reader that died early is left for its status
/// to say why (MSG_NOSIGNAL: it must not take this process along).
void sendRequest(const ReaderProcess& reader, std::string_view pending) {
    while (!pending.empty()) {
        const ssize_t n = ::send(reader.socket(), pending.data(), pending.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.remove_prefix(static_cast<std::size_t>(n));
    }
}

/// A reader that ended before its reply began: a kept one may have ended
/// its wait for another request just as the request went.
struct EndedUnasked {};

/// A whole reply: the table, or the reader's own account of why there is none.
struct Reply {
    TableData table;
    std::optional<ReaderFailure> refusal;
};

Reply receiveReply(ReaderProcess& reader, std::chrono::milliseconds idle) {
    Reply reply;
    auto in = std::make_unique<ReplyReader>(reader.socket(), idle);
    // Any failure below leaves the caller's `reader` to stop and reap a
    // reader still running.
    switch (readReplyFrames(*in, reply.table, reply.refusal)) {
    case ReplyEnd::NotBegun:
        throw EndedUnasked{};
    case ReplyEnd::Cut:
        throwForStatus(reader.wait());
    case ReplyEnd::Whole:
        break;
    }
    return reply;
}

} // namespace

ReaderClient::ReaderClient(fs::path program, std::chrono::milliseconds idleTimeout,
                           std::chrono::milliseconds keepConnection)
    : m_program(std::move(program)), m_queryProgram(m_program.parent_path() / "brovix-odbc-reader"),
      m_idleTimeout(idleTimeout), m_keepConnection(keepConnection) {}

ReaderClient::~ReaderClient() {
    Lingering::instance().reap();
}

fs::path ReaderClient::defaultProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / BROVIX_READER_RELATIVE_DIR / "brovix-mdb-reader").lexically_normal();
}

TableData ReaderClient::readTable(const fs::path& file, const std::string& table,
                                  std::uint64_t maxRows) const {
    Lingering::instance().reap();
    std::string request;
    wire::putU32(request, wire::kRequestMagic);
    wire::putString(request, file.string());
    wire::putString(request, table);
    wire::putU64(request, maxRows);
    ReaderProcess reader = spawnReader(m_program, false);
    sendRequest(reader, request);
    ::shutdown(reader.socket(), SHUT_WR);
    Reply reply;
    try {
        reply = receiveReply(reader, m_idleTimeout);
    } catch (const EndedUnasked&) {
        throwForStatus(reader.wait());
    }
    // The file reader's exit is next to nothing to wait for, and its status
    // is still checked.
    const int status = reader.wait();
    if (reply.refusal)
        throw std::move(*reply.refusal);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throwForStatus(status);
    return std::move(reply.table);
}

TableData ReaderClient::readQuery(const std::string& connection, const std::string& command,
                                  std::uint64_t maxRows, std::string_view source) const {
    Lingering::instance().reap();
    std::string payload;
    wire::putString(payload, connection);
    wire::putString(payload, command);
    wire::putU64(payload, maxRows);
    wire::putU32(payload, static_cast<std::uint32_t>(m_keepConnection.count()));
    std::string request;
    wire::putU32(request, wire::kQueryRequestMagic);
    wire::putU32(request, static_cast<std::uint32_t>(payload.size()));
    request += payload;

    const bool keep = m_keepConnection.count() > 0;
    const std::string key = keep ? readerKey(source) : std::string();
    for (;;) {
        std::optional<ReaderProcess> kept = keep ? KeptReader::instance().take(key) : std::nullopt;
        const bool reused = kept.has_value();
        ReaderProcess reader = reused ? std::move(*kept) : spawnReader(m_queryProgram, true);
        sendRequest(reader, request);
        Reply reply;
        try {
            reply = receiveReply(reader, m_idleTimeout);
        } catch (const EndedUnasked&) {
            if (reused) {
                reader.wait();
                continue; // once more, with a reader of its own
            }
            throwForStatus(reader.wait());
        }
        // The reply is whole. The reader waits for the next data set, or
        // ends: its teardown (the driver freeing its copy of the result, the
        // goodbye to a server) is not worth waiting for.
        if (keep)
            KeptReader::instance().keep(std::move(reader), key, m_keepConnection);
        else
            reader.release();
        if (reply.refusal)
            throw std::move(*reply.refusal);
        return std::move(reply.table);
    }
}

} // namespace brovix::data
