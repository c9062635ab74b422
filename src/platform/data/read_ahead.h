#pragma once

#include "platform/data/data_access_components.h"
#include "platform/data/open_catalog.h"
#include "platform/data/reader_client.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brovix::data {

namespace readers {
class ReaderProcess;
}

/// Reads the tables that data sets are about to open before they open, all
/// at once: the catalog file's tables by one reader process each, as many
/// at a time as there are processors; a database server's through a few
/// connections, each taking the next table as it is done with one. No
/// thread: the replies are collected by polling the readers' sockets while
/// a data set waits for its own, and whenever pump() is called.
///
/// While a ReadAhead exists, a data set opening one of its commands takes
/// that table, or its failure, as it would have read it itself: the same
/// values and the same message, at its own Open and so in its own order. A
/// data set whose command was not read ahead, or that opens once the
/// ReadAhead is gone, reads as it always did.
class ReadAhead {
public:
    /// Starts reading `commandTexts` through `connectionString`. What cannot
    /// be started (a missing file, data source or reader) is left for the
    /// data set to find and report.
    ReadAhead(std::string connectionString, const std::vector<std::string>& commandTexts,
              const DataAccessComponents& components = {});
    /// Ends the readers still at work; replies not taken are dropped.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    /// The ReadAhead data sets take their tables from (the first made of
    /// those that exist), or null.
    static ReadAhead* current();

    /// Collects what the readers have sent, waiting at most `wait`.
    void pump(std::chrono::milliseconds wait = {});

    /// When `request` was read ahead by readers of `program` and not taken
    /// yet: its table, once it is whole. Throws DataError with the message
    /// readCatalogTable() gives.
    std::optional<TableData> take(const CatalogRequest& request, const std::filesystem::path& program);

private:
    struct Job;
    struct Runner;
    struct Source;
    using Clock = std::chrono::steady_clock;

    void startWork();
    void startRunner(std::size_t job, std::size_t source);
    void sendJob(Runner& runner, std::size_t job);
    bool receive(Runner& runner);
    bool takeFrames(Runner& runner);
    /// Takes the frame from runner.scanned to `end` into the reply; false
    /// when it ends the reply or is refused (the runner then gave up).
    bool takeFrame(Runner& runner, std::size_t end);
    static std::string restOfReply(Runner& runner, std::size_t end);
    void replyComplete(Runner& runner, std::size_t end);
    void readerEnded(Runner& runner);
    void timedOut(Runner& runner);
    void connectionRefused(Runner& runner, std::size_t end);
    void sourceTimedOut(std::size_t source, const std::string& text);
    void nextForRunner(Runner& runner);
    void finish(std::size_t job, ReaderFailure failure);
    /// Stops the runner's reader; its job fails with `failure`.
    void giveUp(Runner& runner, ReaderFailure failure);
    [[nodiscard]] Clock::time_point deadline(const Runner& runner) const;

    std::string m_connectionString;
    ReaderClient m_client;
    std::vector<Job> m_jobs;
    std::vector<Source> m_sources;
    std::deque<std::size_t> m_fileQueue;
    std::vector<std::unique_ptr<Runner>> m_runners;
    std::unique_ptr<char[]> m_chunk;
    std::size_t m_fileLimit = 1;
    std::size_t m_connectionLimit = 1;
};

} // namespace brovix::data
