#include "platform/data/reader_client.h"

#include "platform/data/reader_process.h"
#include "platform/data/reader_protocol.h"
#include "platform/data/reply_frames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <vector>

namespace brovix::data {

namespace fs = std::filesystem;
using Kind = ReaderFailure::Kind;
using readers::ReaderProcess;
using readers::throwForStatus;

namespace {

/// Reads the reply with a limit on silence: the bytes read ahead first, then
/// the socket (none: the reply ends with them).
class ReplyReader : public ReplySource {
public:
    ReplyReader(int fd, std::chrono::milliseconds idle, std::string ahead = {})
        : m_fd(fd), m_idle(idle), m_ahead(std::move(ahead)) {}

    /// Until connected(), the reader may stay silent for `wait`; then it has
    /// not answered, as `text` says.
    void awaitConnection(std::chrono::milliseconds wait, std::string text) {
        m_connectWait = wait;
        m_noAnswer = std::move(text);
    }
    void connected() override { m_connectWait.reset(); }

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
        if (m_aheadAt < m_ahead.size()) {
            const std::size_t n = std::min(size, m_ahead.size() - m_aheadAt);
            std::memcpy(out, m_ahead.data() + m_aheadAt, n);
            m_aheadAt += n;
            if (m_aheadAt == m_ahead.size())
                std::string().swap(m_ahead);
            return n;
        }
        if (m_fd < 0)
            return 0;
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(m_connectWait.value_or(m_idle).count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0 && m_connectWait)
                throw ReaderFailure(Kind::ConnectTimedOut, m_noAnswer);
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
    std::string m_ahead;
    std::size_t m_aheadAt = 0;
    std::optional<std::chrono::milliseconds> m_connectWait;
    std::string m_noAnswer;
    char m_buffer[256 * 1024];
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

/// A reader that ended before its reply began: a kept one may have ended
/// its wait for another request just as the request went.
struct EndedUnasked {};

/// `connectLimit`: for the ODBC reader, how long its driver may take to
/// connect (0: the reply has no connection phase). The reply goes on from
/// the frames read ahead, if any.
ReplyFrames receiveReply(ReaderProcess& reader, std::chrono::milliseconds idle,
                         std::chrono::milliseconds connectLimit = {},
                         std::chrono::milliseconds connectWait = {}) {
    ReplyFrames reply = reader.takeFramesRead();
    auto in = std::make_unique<ReplyReader>(reader.socket(), idle, reader.takeBuffered());
    if (connectLimit.count() > 0 && !reply.connected())
        in->awaitConnection(connectWait, readers::noAnswerText(connectLimit));
    // Any failure below leaves the caller's `reader` to stop and reap a
    // reader still running.
    switch (reply.rest(*in)) {
    case ReplyEnd::NotBegun:
        throw EndedUnasked{};
    case ReplyEnd::Cut:
        throwForStatus(reader.wait());
    case ReplyEnd::Whole:
        break;
    }
    // A reader that ran out of time connecting without its driver's text.
    std::optional<ReaderFailure>& refusal = reply.refusal();
    if (refusal && refusal->kind() == Kind::ConnectTimedOut && refusal->detail().empty())
        refusal.emplace(Kind::ConnectTimedOut, readers::noAnswerText(connectLimit));
    return reply;
}

} // namespace

ReaderClient::ReaderClient(fs::path program, std::chrono::milliseconds idleTimeout,
                           std::chrono::milliseconds keepConnection, std::chrono::milliseconds connectTimeout)
    : m_program(std::move(program)), m_queryProgram(m_program.parent_path() / "brovix-odbc-reader"),
      m_idleTimeout(idleTimeout), m_keepConnection(keepConnection), m_connectTimeout(connectTimeout) {}

ReaderClient::~ReaderClient() {
    readers::reapLingering();
}

fs::path ReaderClient::defaultProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / BROVIX_READER_RELATIVE_DIR / "brovix-mdb-reader").lexically_normal();
}

std::chrono::milliseconds ReaderClient::connectWait() const {
    // A driver told the limit answers at about the limit; its text is worth
    // a short wait more.
    return m_connectTimeout + std::min<std::chrono::milliseconds>(m_connectTimeout, std::chrono::seconds(2));
}

std::string ReaderClient::tableRequest(const fs::path& file, const std::string& table,
                                       std::uint64_t maxRows) {
    std::string request;
    wire::putU32(request, wire::kRequestMagic);
    wire::putString(request, file.string());
    wire::putString(request, table);
    wire::putU64(request, maxRows);
    return request;
}

std::string ReaderClient::queryRequest(const std::string& connection, const std::string& command,
                                       std::uint64_t maxRows) const {
    std::string payload;
    wire::putString(payload, connection);
    wire::putString(payload, command);
    wire::putU64(payload, maxRows);
    wire::putU32(payload, static_cast<std::uint32_t>(m_keepConnection.count()));
    wire::putU32(payload, static_cast<std::uint32_t>(m_connectTimeout.count()));
    std::string request;
    wire::putU32(request, wire::kQueryRequestMagic);
    wire::putU32(request, static_cast<std::uint32_t>(payload.size()));
    request += payload;
    return request;
}

TableData ReaderClient::finishTableReply(ReaderProcess& reader) const {
    ReplyFrames reply;
    try {
        reply = receiveReply(reader, m_idleTimeout);
    } catch (const EndedUnasked&) {
        throwForStatus(reader.wait());
    }
    // The file reader's exit is next to nothing to wait for, and its status
    // is still checked.
    const int status = reader.wait();
    if (reply.refusal())
        throw std::move(*reply.refusal());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throwForStatus(status);
    return std::move(reply.table());
}

TableData ReaderClient::finishQueryReply(ReaderProcess& reply) const {
    ReplyFrames whole;
    try {
        whole = receiveReply(reply, m_idleTimeout, m_connectTimeout, connectWait());
    } catch (const EndedUnasked&) {
        throwForStatus(reply.wait());
    }
    if (whole.refusal())
        throw std::move(*whole.refusal());
    return std::move(whole.table());
}

TableData ReaderClient::readTable(const fs::path& file, const std::string& table,
                                  std::uint64_t maxRows) const {
    readers::reapLingering();
    ReaderProcess reader = readers::spawnReader(m_program, false);
    readers::sendRequest(reader, tableRequest(file, table, maxRows));
    ::shutdown(reader.socket(), SHUT_WR);
    return finishTableReply(reader);
}

TableData ReaderClient::readQuery(const std::string& connection, const std::string& command,
                                  std::uint64_t maxRows, std::string_view source) const {
    readers::reapLingering();
    const std::string request = queryRequest(connection, command, maxRows);
    const bool keep = m_keepConnection.count() > 0;
    const std::string key = readers::readerKey(source);
    if (const auto text = readers::sourceTimedOut(key))
        throw ReaderFailure(Kind::ConnectTimedOut, *text);
    for (;;) {
        std::optional<ReaderProcess> kept = keep ? readers::takeKeptReader(key) : std::nullopt;
        const bool reused = kept.has_value();
        ReaderProcess reader = reused ? std::move(*kept) : readers::spawnReader(m_queryProgram, true);
        readers::sendRequest(reader, request);
        ReplyFrames reply;
        try {
            reply = receiveReply(reader, m_idleTimeout, m_connectTimeout, connectWait());
        } catch (const EndedUnasked&) {
            if (reused) {
                reader.wait();
                continue; // once more, with a reader of its own
            }
            throwForStatus(reader.wait());
        } catch (const ReaderFailure& failure) {
            if (failure.kind() == Kind::ConnectTimedOut)
                readers::noteSourceTimedOut(key, failure.detail());
            throw;
        }
        // The reply is whole. The reader waits for the next data set, or
        // ends: its teardown (the driver freeing its copy of the result, the
        // goodbye to a server) is not worth waiting for.
        if (reply.refusal() && reply.refusal()->kind() == Kind::ConnectTimedOut)
            readers::noteSourceTimedOut(key, reply.refusal()->detail());
        if (keep)
            readers::keepReader(std::move(reader), key, m_keepConnection);
        else
            reader.release();
        if (reply.refusal())
            throw std::move(*reply.refusal());
        return std::move(reply.table());
    }
}

} // namespace brovix::data
