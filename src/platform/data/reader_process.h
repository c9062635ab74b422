#pragma once

#include "common/unique_fd.h"
#include "platform/data/reader_client.h"
#include "platform/data/reply_frames.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The reader processes as the data sets and the read-ahead run them: how one
// is started and ended, the one kept with its connection for the next data
// set, and the data sources that have not answered in time.
namespace brovix::data::readers {

/// A running reader and our end of its socket; the reader is stopped and
/// reaped with its owner unless it was reaped or released before. It may
/// carry the part of its reply that was read ahead: the frames already taken
/// into a table, and the bytes after them, which are taken before the socket
/// is read.
class ReaderProcess {
public:
    ReaderProcess(pid_t pid, UniqueFd socket) : m_pid(pid), m_socket(std::move(socket)) {}
    /// A reply read ahead whole (or up to its reader's end, whose wait status
    /// is `status`): its first `frames`, then the bytes of the rest; no
    /// process is left to wait for.
    static ReaderProcess finished(ReplyFrames frames, std::string rest, std::optional<int> status);
    ~ReaderProcess();
    ReaderProcess(ReaderProcess&& other) noexcept;
    ReaderProcess& operator=(ReaderProcess&&) = delete;
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    /// Our end of the socket; -1 for a finished reply.
    [[nodiscard]] int socket() const { return m_socket.get(); }
    [[nodiscard]] pid_t pid() const { return m_pid; }

    /// The bytes read ahead and not yet taken.
    [[nodiscard]] std::string& buffered() { return m_buffered; }
    std::string takeBuffered() { return std::exchange(m_buffered, {}); }
    /// The frames read ahead, before the bytes buffered.
    [[nodiscard]] ReplyFrames& framesRead() { return m_frames; }
    ReplyFrames takeFramesRead() { return std::exchange(m_frames, {}); }

    /// Shuts the socket, which ends a reader waiting for another request,
    /// and hands the reader to the lingering list to finish on its own (a
    /// driver frees its result and says goodbye to its server).
    void release();

    /// Lets a reader that has been told to end go without waiting for it:
    /// for this process's own end, when nothing is left to reap it.
    void abandon();

    /// Whether a reader kept for another request has ended or said something
    /// unasked (which only an end can be).
    [[nodiscard]] bool ended() const;

    /// Waits for the reader to end and returns its wait status.
    int wait();

    /// Stops the reader at once and reaps it.
    void stop();

private:
    pid_t m_pid;
    UniqueFd m_socket;
    std::string m_buffered;
    ReplyFrames m_frames;
    std::optional<int> m_status;
};

/// Starts `program` with its socket as fd 3, its output discarded, and this
/// process's environment or none. Throws ReaderFailure (CannotStart).
ReaderProcess spawnReader(const std::filesystem::path& program, bool withEnvironment);

/// Sends the whole request; a reader that died early is left for its status
/// to say why.
void sendRequest(const ReaderProcess& reader, std::string_view request);

/// Why the reader ended without a complete reply.
[[noreturn]] void throwForStatus(int status);

/// Reaps the readers that have ended since their replies came.
void reapLingering();

/// What a kept reader serves: the data source's settings and the environment
/// the reader took at its start, where the driver manager and the driver find
/// theirs.
std::string readerKey(std::string_view source);

/// The ODBC reader kept, with its connection, for the next data set of the
/// same data source: one at most, for the whole program, as every data set
/// reads the one catalog.
std::optional<ReaderProcess> takeKeptReader(const std::string& key);
void keepReader(ReaderProcess reader, std::string key, std::chrono::milliseconds keep);

/// The data sources (by readerKey) whose connection could not be made in
/// time, with the text that said so: the other data sets of such a source
/// fail at once with the same text rather than wait as long again.
std::optional<std::string> sourceTimedOut(const std::string& key);
void noteSourceTimedOut(const std::string& key, std::string text);

/// The text for a connection the driver did not make, or give up on, within
/// `limit`.
std::string noAnswerText(std::chrono::milliseconds limit);

} // namespace brovix::data::readers
