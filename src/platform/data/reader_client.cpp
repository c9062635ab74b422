#include "platform/data/reader_client.h"

#include "common/unique_fd.h"
#include "platform/data/reader_protocol.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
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

/// The running reader; stopped and reaped with its owner unless reaped before.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// Hands the reader, which has delivered its whole reply, to the
    /// lingering list to finish its teardown on its own.
    void release();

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
};

/// Reads the reply with a limit on silence.
class ReplyReader {
public:
    ReplyReader(int fd, std::chrono::milliseconds idle) : m_fd(fd), m_idle(idle) {}

    /// Exactly `size` bytes into `out`; false at the end of the reply.
    bool read(char* out, std::size_t size) {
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

void Child::release() {
    Lingering::instance().add(m_pid);
    m_pid = -1;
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

void receiveColumns(ReplyReader& in, std::uint32_t length, TableData& table) {
    std::string payload(length, '\0');
    if (!in.read(payload.data(), length))
        throw ReaderFailure(Kind::Failed, "incomplete reply");
    std::string_view p(payload);
    auto need = [&](std::size_t n) {
        if (p.size() < n)
            throw ReaderFailure(Kind::Failed, "malformed reply");
    };
    auto u8 = [](std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    need(4);
    const std::uint32_t count = wire::getU32(u8(p));
    p.remove_prefix(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        need(5);
        ColumnInfo column;
        column.type = u8(p)[0];
        const std::uint32_t nameLength = wire::getU32(u8(p) + 1);
        p.remove_prefix(5);
        need(nameLength);
        column.name.assign(p.substr(0, nameLength));
        p.remove_prefix(nameLength);
        table.columns.push_back(std::move(column));
    }
    table.rows = RowStore(table.columns.size());
}

void receiveRows(ReplyReader& in, std::uint32_t length, TableData& table,
                 std::vector<std::uint32_t>& lengths) {
    char countBytes[4];
    if (length < 4 || !in.read(countBytes, 4))
        throw ReaderFailure(Kind::Failed, "incomplete reply");
    const std::uint64_t cells =
        static_cast<std::uint64_t>(wire::getU32(reinterpret_cast<const unsigned char*>(countBytes))) *
        table.columns.size();
    if (cells * 4 > length - 4u)
        throw ReaderFailure(Kind::Failed, "malformed reply");
    lengths.resize(cells);
    if (!in.read(reinterpret_cast<char*>(lengths.data()), cells * 4))
        throw ReaderFailure(Kind::Failed, "incomplete reply");
    const std::size_t textLength = length - 4 - cells * 4;
    std::uint64_t sum = 0;
    for (std::uint32_t& len : lengths) {
        len = wire::getU32(reinterpret_cast<const unsigned char*>(&len));
        sum += len;
    }
    if (sum != textLength)
        throw ReaderFailure(Kind::Failed, "malformed reply");
    const std::size_t base = table.rows.textSize();
    if (!in.read(table.rows.growText(textLength), textLength))
        throw ReaderFailure(Kind::Failed, "incomplete reply");
    table.rows.appendLengths(lengths, base);
}

} // namespace

ReaderClient::ReaderClient(fs::path program, std::chrono::milliseconds idleTimeout)
    : m_program(std::move(program)), m_queryProgram(m_program.parent_path() / "brovix-odbc-reader"),
      m_idleTimeout(idleTimeout) {}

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
    std::string request;
    wire::putU32(request, wire::kRequestMagic);
    wire::putString(request, file.string());
    wire::putString(request, table);
    wire::putU64(request, maxRows);
    return exchange(m_program, request, ReaderKind::CatalogFile);
}

TableData ReaderClient::readQuery(const std::string& connection, const std::string& command,
                                  std::uint64_t maxRows) const {
    std::string request;
    wire::putU32(request, wire::kQueryRequestMagic);
    wire::putString(request, connection);
    wire::putString(request, command);
    wire::putU64(request, maxRows);
    return exchange(m_queryProgram, request, ReaderKind::Driver);
}

TableData ReaderClient::exchange(const fs::path& program, const std::string& request, ReaderKind kind) const {
    Lingering::instance().reap();
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw ReaderFailure(Kind::CannotStart, std::strerror(errno));
    UniqueFd ours(fds[0]);
    UniqueFd theirs(fds[1]);

    pid_t pid = -1;
    {
        SpawnSetup setup(theirs.get());
        std::string name = program.filename().string();
        char* argv[] = {name.data(), nullptr};
        char* none[] = {nullptr};
        const int rc = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv,
                                     kind == ReaderKind::Driver ? environ : none);
        if (rc != 0)
            throw ReaderFailure(Kind::CannotStart, std::strerror(rc));
    }
    Child child(pid);
    theirs.reset();

    // MSG_NOSIGNAL: a reader that died early must not take this process along.
    std::string_view pending(request);
    while (!pending.empty()) {
        const ssize_t n = ::send(ours.get(), pending.data(), pending.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the reader is gone: its status says why
        pending.remove_prefix(static_cast<std::size_t>(n));
    }
    ::shutdown(ours.get(), SHUT_WR);

    TableData data;
    auto reply = std::make_unique<ReplyReader>(ours.get(), m_idleTimeout);
    std::vector<std::uint32_t> lengths;
    bool haveColumns = false;
    // Any failure below leaves `child` to stop and reap a reader still running.
    for (;;) {
        char head[5];
        if (!reply->read(head, sizeof head))
            throwForStatus(child.wait());
        const char tag = head[0];
        const std::uint32_t length = wire::getU32(reinterpret_cast<const unsigned char*>(head + 1));
        if (length > wire::kMaxFrame)
            throw ReaderFailure(Kind::Failed, "malformed reply");
        if (tag == wire::kColumns && !haveColumns) {
            receiveColumns(*reply, length, data);
            haveColumns = true;
        } else if (tag == wire::kRows && haveColumns) {
            receiveRows(*reply, length, data, lengths);
        } else if (tag == wire::kError && length >= 1) {
            std::string payload(length, '\0');
            if (!reply->read(payload.data(), length))
                throwForStatus(child.wait());
            const auto code = static_cast<wire::ReaderError>(payload[0]);
            std::string detail = payload.substr(1);
            child.wait();
            switch (code) {
            case wire::ReaderError::NoTable:
                throw ReaderFailure(Kind::NoTable, detail);
            case wire::ReaderError::CannotOpen:
                throw ReaderFailure(Kind::CannotOpen, detail);
            case wire::ReaderError::Damaged:
                throw ReaderFailure(Kind::Damaged, detail);
            case wire::ReaderError::Driver:
                throw ReaderFailure(Kind::Driver, detail);
            default:
                throw ReaderFailure(Kind::Failed, detail);
            }
        } else if (tag == wire::kDone && haveColumns && length == 8) {
            char count[8];
            if (!reply->read(count, sizeof count))
                throwForStatus(child.wait());
            if (wire::getU64(reinterpret_cast<const unsigned char*>(count)) != data.rows.rowCount())
                throw ReaderFailure(Kind::Failed, "malformed reply");
            // The reply is whole. The ODBC reader's teardown (the driver
            // freeing its copy of the result, the goodbye to a server) is
            // not worth waiting for; the file reader's is next to nothing
            // and its exit status is still checked.
            if (kind == ReaderKind::Driver) {
                child.release();
                return data;
            }
            const int status = child.wait();
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                throwForStatus(status);
            return data;
        } else {
            throw ReaderFailure(Kind::Failed, "malformed reply");
        }
    }
}

} // namespace brovix::data
