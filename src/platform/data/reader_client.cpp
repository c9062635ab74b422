#include "platform/data/reader_client.h"

#include "platform/data/reader_process.h"
#include "platform/data/reader_protocol.h"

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
class ReplyReader {
public:
    ReplyReader(int fd, std::chrono::milliseconds idle, std::string ahead = {})
        : m_fd(fd), m_idle(idle), m_ahead(std::move(ahead)) {}

    /// Until connected(), the reader may stay silent for `wait`; then it has
    /// not answered, as `text` says.
    void awaitConnection(std::chrono::milliseconds wait, std::string text) {
        m_connectWait = wait;
        m_noAnswer = std::move(text);
    }
    void connected() { m_connectWait.reset(); }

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

/// A reader that ended before its reply began: a kept one may have ended
/// its wait for another request just as the request went.
struct EndedUnasked {};

/// A whole reply: the table, or the reader's own account of why there is none.
struct Reply {
    TableData table;
    std::optional<ReaderFailure> refusal;
};

/// `connectLimit`: for the ODBC reader, how long its driver may take to
/// connect (0: the reply has no connection phase).
Reply receiveReply(ReaderProcess& reader, std::chrono::milliseconds idle,
                   std::chrono::milliseconds connectLimit = {}, std::chrono::milliseconds connectWait = {}) {
    Reply reply;
    TableData& data = reply.table;
    auto in = std::make_unique<ReplyReader>(reader.socket(), idle, reader.takeBuffered());
    if (connectLimit.count() > 0)
        in->awaitConnection(connectWait, readers::noAnswerText(connectLimit));
    std::vector<std::uint32_t> lengths;
    bool haveColumns = false;
    bool begun = false;
    // Any failure below leaves the caller's `reader` to stop and reap a
    // reader still running.
    for (;;) {
        char head[5];
        if (!in->read(head, sizeof head)) {
            if (!begun)
                throw EndedUnasked{};
            throwForStatus(reader.wait());
        }
        begun = true;
        const char tag = head[0];
        const std::uint32_t length = wire::getU32(reinterpret_cast<const unsigned char*>(head + 1));
        if (length > wire::kMaxFrame)
            throw ReaderFailure(Kind::Failed, "malformed reply");
        if (tag == wire::kConnected && length == 0 && !haveColumns) {
            in->connected();
        } else if (tag == wire::kColumns && !haveColumns) {
            receiveColumns(*in, length, data);
            haveColumns = true;
        } else if (tag == wire::kRows && haveColumns) {
            receiveRows(*in, length, data, lengths);
        } else if (tag == wire::kError && length >= 1) {
            std::string payload(length, '\0');
            if (!in->read(payload.data(), length))
                throwForStatus(reader.wait());
            std::string detail = payload.substr(1);
            switch (static_cast<wire::ReaderError>(payload[0])) {
            case wire::ReaderError::NoTable:
                reply.refusal.emplace(Kind::NoTable, std::move(detail));
                break;
            case wire::ReaderError::CannotOpen:
                reply.refusal.emplace(Kind::CannotOpen, std::move(detail));
                break;
            case wire::ReaderError::Damaged:
                reply.refusal.emplace(Kind::Damaged, std::move(detail));
                break;
            case wire::ReaderError::Driver:
                reply.refusal.emplace(Kind::Driver, std::move(detail));
                break;
            case wire::ReaderError::ConnectTimedOut:
                reply.refusal.emplace(Kind::ConnectTimedOut, detail.empty()
                                                                 ? readers::noAnswerText(connectLimit)
                                                                 : std::move(detail));
                break;
            default:
                reply.refusal.emplace(Kind::Failed, std::move(detail));
                break;
            }
            return reply;
        } else if (tag == wire::kDone && haveColumns && length == 8) {
            char count[8];
            if (!in->read(count, sizeof count))
                throwForStatus(reader.wait());
            if (wire::getU64(reinterpret_cast<const unsigned char*>(count)) != data.rows.rowCount())
                throw ReaderFailure(Kind::Failed, "malformed reply");
            return reply;
        } else {
            throw ReaderFailure(Kind::Failed, "malformed reply");
        }
    }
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

TableData ReaderClient::finishQueryReply(ReaderProcess& reply) const {
    Reply whole;
    try {
        whole = receiveReply(reply, m_idleTimeout, m_connectTimeout, connectWait());
    } catch (const EndedUnasked&) {
        throwForStatus(reply.wait());
    }
    if (whole.refusal)
        throw std::move(*whole.refusal);
    return std::move(whole.table);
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
        Reply reply;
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
        if (reply.refusal && reply.refusal->kind() == Kind::ConnectTimedOut)
            readers::noteSourceTimedOut(key, reply.refusal->detail());
        if (keep)
            readers::keepReader(std::move(reader), key, m_keepConnection);
        else
            reader.release();
        if (reply.refusal)
            throw std::move(*reply.refusal);
        return std::move(reply.table);
    }
}

} // namespace brovix::data
