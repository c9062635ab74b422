#include "platform/data/read_ahead.h"

#include "platform/data/data_error.h"
#include "platform/data/odbc_config.h"
#include "platform/data/reader_process.h"
#include "platform/data/reader_protocol.h"
#include "platform/data/reply_frames.h"

#include <algorithm>
#include <cerrno>
#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brovix::data {

namespace {

using Kind = ReaderFailure::Kind;
using readers::ReaderProcess;

constexpr std::size_t kNoSource = static_cast<std::size_t>(-1);
/// Bytes taken from one reader before the others get their turn.
constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kTurn = 16 * kChunk;
/// The pause before a server that had no room for another client is asked
/// again.
constexpr std::chrono::milliseconds kBusyPause{250};

ReadAhead* g_current = nullptr;

/// A server's "no room for another client": worth asking again shortly, as
/// other clients come and go.
bool serverBusy(std::string_view text) {
    return text.find("too many clients") != std::string_view::npos ||
           text.find("connection slots are reserved") != std::string_view::npos;
}

} // namespace

struct ReadAhead::Job {
    std::string commandText;
    CatalogRead read;
    std::size_t source = kNoSource;
    bool done = false;
    bool taken = false;
    std::optional<ReaderProcess> reply;   ///< done: the reply, read ahead
    std::optional<ReaderFailure> failure; ///< done: why there is no reply
};

/// A reader at work on a job.
struct ReadAhead::Runner {
    explicit Runner(ReaderProcess p) : process(std::move(p)) {}
    ReaderProcess process;
    std::size_t job = 0;
    std::size_t source = kNoSource;
    bool connected = false;  ///< the ODBC reader said it has its connection
    std::size_t scanned = 0; ///< where the next frame of the reply begins
    bool finished = false;   ///< to be dropped from the list
    std::chrono::steady_clock::time_point sentAt;
    std::chrono::steady_clock::time_point heardAt;
};

/// A database server's jobs and the connections at work on them.
struct ReadAhead::Source {
    std::string key;
    std::deque<std::size_t> queue;
    std::size_t running = 0;
    std::size_t limit = 1;
    bool connected = false; ///< one of our connections worked
    bool timedOut = false;
    std::optional<std::chrono::steady_clock::time_point> firstAttempt;
    std::chrono::steady_clock::time_point retryAt{};
};

ReadAhead::ReadAhead(std::string connectionString, const std::vector<std::string>& commandTexts,
                     const DataAccessComponents& components)
    : m_connectionString(std::move(connectionString)),
      m_client(components.readerProgram, components.readerIdleTimeout, components.readerKeepConnection,
               components.readerConnectTimeout) {
    if (!g_current)
        g_current = this;
    // Replies wait here whole, megabytes each, until their data sets take
    // them. Freeing such a block makes glibc raise its threshold for giving
    // large blocks their own mapping, and the tables' rows then come from the
    // heap among the freed replies, which it keeps: a fixed threshold (its
    // initial one) gives every freed reply back at once.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    m_fileLimit = components.readAheadFileReaders > 0 ? components.readAheadFileReaders
                                                      : static_cast<std::size_t>(std::max(1L, processors));
    m_connectionLimit = std::max(1u, components.readAheadConnections);
    if (::access(components.readerProgram.c_str(), X_OK) != 0)
        return; // the data sets report missing components themselves
    try {
        const OdbcInstLibrary odbcinst(components.odbcinstLibrary);
        for (const std::string& command : commandTexts) {
            Job job;
            job.commandText = command;
            try {
                job.read = planCatalogRead(odbcinst, {m_connectionString, {}, 0, command});
            } catch (const std::exception&) {
                continue; // the data set finds the same and says so
            }
            m_jobs.push_back(std::move(job));
        }
    } catch (const std::exception&) {
        m_jobs.clear();
        return;
    }
    for (std::size_t i = 0; i < m_jobs.size(); ++i) {
        Job& job = m_jobs[i];
        if (!job.read.query) {
            m_fileQueue.push_back(i);
            continue;
        }
        const std::string key = readers::readerKey(job.read.source);
        auto source =
            std::find_if(m_sources.begin(), m_sources.end(), [&](const Source& s) { return s.key == key; });
        if (source == m_sources.end()) {
            Source added;
            added.key = key;
            added.limit = m_connectionLimit;
            m_sources.push_back(std::move(added));
            source = m_sources.end() - 1;
        }
        job.source = static_cast<std::size_t>(source - m_sources.begin());
        // A source that did not answer before is not waited for again.
        if (const auto text = readers::sourceTimedOut(key))
            finish(i, ReaderFailure(Kind::ConnectTimedOut, *text));
        else
            source->queue.push_back(i);
    }
    startWork();
}

ReadAhead::~ReadAhead() {
    if (g_current == this)
        g_current = nullptr;
    for (auto& runner : m_runners)
        runner->process.stop();
}

ReadAhead* ReadAhead::current() {
    return g_current;
}

void ReadAhead::finish(std::size_t job, ReaderFailure failure) {
    m_jobs[job].failure.emplace(std::move(failure));
    m_jobs[job].done = true;
}

void ReadAhead::startWork() {
    const auto now = Clock::now();
    std::size_t fileRunners = 0;
    for (const auto& runner : m_runners)
        fileRunners += !runner->finished && runner->source == kNoSource ? 1 : 0;
    while (fileRunners < m_fileLimit && !m_fileQueue.empty()) {
        const std::size_t job = m_fileQueue.front();
        m_fileQueue.pop_front();
        startRunner(job, kNoSource);
        ++fileRunners;
    }
    for (std::size_t s = 0; s < m_sources.size(); ++s) {
        Source& source = m_sources[s];
        if (source.timedOut || now < source.retryAt)
            continue;
        while (source.running < source.limit && !source.queue.empty()) {
            const std::size_t job = source.queue.front();
            source.queue.pop_front();
            if (!source.firstAttempt)
                source.firstAttempt = now;
            startRunner(job, s);
        }
    }
}

void ReadAhead::startRunner(std::size_t job, std::size_t source) {
    const bool query = source != kNoSource;
    std::optional<ReaderProcess> process;
    try {
        process.emplace(readers::spawnReader(query ? m_client.queryProgram() : m_client.program(), query));
    } catch (const ReaderFailure& failure) {
        finish(job, failure);
        return;
    }
    auto runner = std::make_unique<Runner>(std::move(*process));
    runner->source = source;
    if (query)
        ++m_sources[source].running;
    sendJob(*runner, job);
    m_runners.push_back(std::move(runner));
}

void ReadAhead::sendJob(Runner& runner, std::size_t job) {
    const CatalogRead& read = m_jobs[job].read;
    runner.job = job;
    runner.connected = false;
    runner.scanned = 0;
    runner.process.buffered().clear();
    runner.process.framesRead() = {};
    runner.sentAt = runner.heardAt = Clock::now();
    if (runner.source == kNoSource) {
        readers::sendRequest(runner.process, ReaderClient::tableRequest(read.file, read.table, read.maxRows));
        ::shutdown(runner.process.socket(), SHUT_WR);
    } else {
        readers::sendRequest(runner.process,
                             m_client.queryRequest(read.connection, read.command, read.maxRows));
    }
}

ReadAhead::Clock::time_point ReadAhead::deadline(const Runner& runner) const {
    if (runner.source != kNoSource && !runner.connected)
        return runner.sentAt + m_client.connectWait();
    return runner.heardAt + m_client.idleTimeout();
}

void ReadAhead::pump(std::chrono::milliseconds wait) {
    startWork();
    auto now = Clock::now();
    // Wait no longer than the first reader's limit, or a busy server's pause.
    auto until = wait.count() < 0 ? Clock::time_point::max() : now + wait;
    for (const auto& runner : m_runners)
        until = std::min(until, deadline(*runner));
    for (const Source& source : m_sources)
        if (!source.queue.empty() && !source.timedOut && source.retryAt > now)
            until = std::min(until, source.retryAt);
    if (m_runners.empty() && until == Clock::time_point::max())
        return;
    std::vector<pollfd> fds;
    fds.reserve(m_runners.size());
    for (const auto& runner : m_runners)
        fds.push_back({runner->process.socket(), POLLIN, 0});
    const auto timeout =
        until == Clock::time_point::max()
            ? -1
            : static_cast<int>(std::clamp<long long>(
                  std::chrono::ceil<std::chrono::milliseconds>(until - now).count(), 0, 1 << 30));
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
        return;
    now = Clock::now();
    // Runners may be added while the replies are handled: by index, and only
    // the ones polled.
    for (std::size_t i = 0; i < fds.size(); ++i) {
        Runner& runner = *m_runners[i];
        if (runner.finished)
            continue;
        if (fds[i].revents != 0)
            receive(runner);
        else if (now >= deadline(runner))
            timedOut(runner);
    }
    std::erase_if(m_runners, [](const auto& runner) { return runner->finished; });
    startWork();
}

bool ReadAhead::receive(Runner& runner) {
    std::string& bytes = runner.process.buffered();
    // Through one buffer of our own, so that a reply's room is what it holds.
    if (!m_chunk)
        m_chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    std::size_t taken = 0;
    while (taken < kTurn) {
        const ssize_t n = ::recv(runner.process.socket(), m_chunk.get(), kChunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break; // nothing more for now
        if (n <= 0) {
            readerEnded(runner);
            return false;
        }
        bytes.append(m_chunk.get(), static_cast<std::size_t>(n));
        taken += static_cast<std::size_t>(n);
        if (!takeFrames(runner))
            return true;
    }
    runner.heardAt = Clock::now();
    return true;
}

bool ReadAhead::takeFrames(Runner& runner) {
    std::string& bytes = runner.process.buffered();
    // Each whole frame goes into the table as it comes, so that only a frame
    // still arriving is held as bytes; the reply's last frame is left for the
    // data set that takes it.
    while (bytes.size() - runner.scanned >= 5) {
        const auto* head = reinterpret_cast<const unsigned char*>(bytes.data() + runner.scanned);
        const char tag = static_cast<char>(head[0]);
        const std::uint32_t length = wire::getU32(head + 1);
        if (!wire::frameLengthAllowed(tag, length)) {
            // The parser checks the same length: it refuses the frame and
            // says why, which ends the reply.
            takeFrame(runner, bytes.size());
            return false;
        }
        if (tag == wire::kConnected && length == 0 && runner.source != kNoSource && !runner.connected) {
            runner.connected = true;
            m_sources[runner.source].connected = true;
        }
        if (bytes.size() - runner.scanned - 5 < length)
            break;
        const std::size_t end = runner.scanned + 5 + length;
        if (tag == wire::kDone || tag == wire::kError) {
            if (tag == wire::kError && length > 0 && runner.source != kNoSource && !runner.connected)
                connectionRefused(runner, end);
            else
                replyComplete(runner, end);
            return false;
        }
        if (!takeFrame(runner, end))
            return false;
        runner.scanned = end;
    }
    // The frame still arriving moves to the front: after a whole frame was
    // taken, that is less than one read.
    if (runner.scanned > 0) {
        bytes.erase(0, runner.scanned);
        runner.scanned = 0;
    }
    return true;
}

bool ReadAhead::takeFrame(Runner& runner, std::size_t end) {
    const std::string& bytes = runner.process.buffered();
    MemoryReplySource frame(std::string_view(bytes).substr(runner.scanned, end - runner.scanned));
    try {
        if (!runner.process.framesRead().next(frame))
            return true;
    } catch (const ReaderFailure& failure) {
        // A reader that sends a malformed reply is not asked again.
        giveUp(runner, failure);
    }
    return false;
}

void ReadAhead::giveUp(Runner& runner, ReaderFailure failure) {
    runner.process.stop();
    runner.finished = true;
    finish(runner.job, std::move(failure));
    if (runner.source != kNoSource)
        --m_sources[runner.source].running;
}

/// What is left of the reply from its next frame on, in a buffer of its own
/// size: the room the reply arrived through is not kept with it.
std::string ReadAhead::restOfReply(Runner& runner, std::size_t end) {
    std::string& bytes = runner.process.buffered();
    end = std::min(end, bytes.size());
    std::string rest(bytes, runner.scanned, end - runner.scanned);
    bytes.erase(runner.scanned);
    runner.scanned = 0;
    return rest;
}

void ReadAhead::replyComplete(Runner& runner, std::size_t end) {
    Job& job = m_jobs[runner.job];
    job.done = true;
    const bool whole = end == runner.process.buffered().size();
    std::string rest = restOfReply(runner, end);
    if (runner.source == kNoSource) {
        // The reader ends by itself; its status is checked as the reply is taken.
        runner.process.buffered() = std::move(rest);
        job.reply.emplace(std::move(runner.process));
        runner.finished = true;
        return;
    }
    job.reply.emplace(
        ReaderProcess::finished(runner.process.takeFramesRead(), std::move(rest), std::nullopt));
    if (!whole) {
        // More than one reply: a reader not to be trusted with another job.
        runner.process.stop();
        runner.finished = true;
        --m_sources[runner.source].running;
        return;
    }
    nextForRunner(runner);
}

void ReadAhead::nextForRunner(Runner& runner) {
    Source& source = m_sources[runner.source];
    if (m_client.keepConnection().count() > 0 && !source.queue.empty() && !source.timedOut) {
        const std::size_t job = source.queue.front();
        source.queue.pop_front();
        sendJob(runner, job);
        return;
    }
    // Nothing more to read: the connection serves a data set that opens
    // later, while it waits for one.
    if (m_client.keepConnection().count() > 0)
        readers::keepReader(std::move(runner.process), source.key, m_client.keepConnection());
    else
        runner.process.release();
    runner.finished = true;
    --source.running;
}

void ReadAhead::readerEnded(Runner& runner) {
    Job& job = m_jobs[runner.job];
    job.done = true;
    runner.finished = true;
    std::string rest = restOfReply(runner, std::string::npos);
    if (runner.source == kNoSource) {
        runner.process.buffered() = std::move(rest);
        job.reply.emplace(std::move(runner.process));
        return;
    }
    const int status = runner.process.wait();
    job.reply.emplace(ReaderProcess::finished(runner.process.takeFramesRead(), std::move(rest), status));
    --m_sources[runner.source].running;
}

void ReadAhead::timedOut(Runner& runner) {
    if (runner.source != kNoSource && !runner.connected) {
        Source& source = m_sources[runner.source];
        if (!source.connected) {
            sourceTimedOut(runner.source, readers::noAnswerText(m_client.connectTimeout()));
            return;
        }
        // One connection works: this one's table goes through it.
        runner.process.stop();
        runner.finished = true;
        source.queue.push_front(runner.job);
        source.limit = std::max<std::size_t>(1, --source.running);
        return;
    }
    giveUp(runner, ReaderFailure(Kind::TimedOut, {}));
}

void ReadAhead::connectionRefused(Runner& runner, std::size_t end) {
    Source& source = m_sources[runner.source];
    const std::string& bytes = runner.process.buffered();
    const std::size_t frame = runner.scanned;
    const auto code = static_cast<wire::ReaderError>(bytes[frame + 5]);
    const std::string text = bytes.substr(frame + 6, end - frame - 6);
    const bool others = source.connected || source.running > 1;
    if (code == wire::ReaderError::ConnectTimedOut && !source.connected) {
        sourceTimedOut(runner.source, text.empty() ? readers::noAnswerText(m_client.connectTimeout()) : text);
        return;
    }
    const auto now = Clock::now();
    const bool retry = !others && serverBusy(text) && source.firstAttempt &&
                       now < *source.firstAttempt + m_client.connectWait();
    if (!others && !retry) {
        // No connection of ours works: this table fails as it would alone,
        // and the tables after it are tried one at a time, each on its own.
        source.limit = 1;
        replyComplete(runner, end);
        return;
    }
    // An extra connection the server refused is no failure: the table waits
    // for a connection that works, or for room on the server.
    runner.process.release();
    runner.finished = true;
    source.queue.push_front(runner.job);
    --source.running;
    source.limit = std::max<std::size_t>(1, source.running);
    if (retry)
        source.retryAt = now + kBusyPause;
}

void ReadAhead::sourceTimedOut(std::size_t index, const std::string& text) {
    Source& source = m_sources[index];
    source.timedOut = true;
    readers::noteSourceTimedOut(source.key, text);
    for (const std::size_t job : source.queue)
        finish(job, ReaderFailure(Kind::ConnectTimedOut, text));
    source.queue.clear();
    for (auto& runner : m_runners) {
        if (runner->finished || runner->source != index || runner->connected)
            continue;
        giveUp(*runner, ReaderFailure(Kind::ConnectTimedOut, text));
    }
}

std::optional<TableData> ReadAhead::take(const CatalogRequest& request,
                                         const std::filesystem::path& program) {
    if (program != m_client.program() || request.connectionString != m_connectionString ||
        !request.table.empty() || request.maxRows != 0)
        return std::nullopt;
    const auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const Job& job) {
        return !job.taken && job.commandText == request.commandText;
    });
    if (found == m_jobs.end())
        return std::nullopt;
    Job& job = *found;
    job.taken = true;
    while (!job.done) {
        pump(std::chrono::milliseconds(-1));
        const bool queued = std::find(m_fileQueue.begin(), m_fileQueue.end(),
                                      static_cast<std::size_t>(&job - m_jobs.data())) != m_fileQueue.end() ||
                            (job.source != kNoSource && !m_sources[job.source].queue.empty());
        if (!job.done && m_runners.empty() && !queued)
            finish(static_cast<std::size_t>(&job - m_jobs.data()), ReaderFailure(Kind::Failed, "not read"));
    }
    std::optional<ReaderProcess> reply = std::move(job.reply);
    job.reply.reset();
    try {
        if (job.failure)
            throw *job.failure;
        return job.read.query ? m_client.finishQueryReply(*reply) : m_client.finishTableReply(*reply);
    } catch (const ReaderFailure& failure) {
        throwReadFailure(job.read, failure, m_client);
    }
}

} // namespace brovix::data
