#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The exchange between a data set and the reader process, over one socket
// (file descriptor 3 of the reader). Integers are little-endian.
//
// Request, data set to reader: the magic, then the file path, the table name
// (each a u32 length and bytes) and a u64 row limit (0: every row); the data
// set then shuts its side.
//
// The ODBC reader keeps its connection between requests, so its requests are
// framed: its own magic, a u32 payload length, and the payload: the ODBC
// connection string and the command text (each a u32 length and bytes), the
// u64 row limit, a u32 number of milliseconds to wait for a next request
// after the reply (0: end after it) and the u32 milliseconds the driver may
// take to make a connection (0: its own default). A reader whose wait runs
// out, or whose socket is shut, disconnects and ends.
//
// Reply, reader to data set: frames of a u8 tag, a u32 payload length and
// the payload:
//   'H' columns:  u32 count, then per column a u8 type (libmdb's type codes)
//                 and its name (u32 length, UTF-8 bytes)
//   'B' rows:     u32 row count, u32 value lengths (row by row), value bytes
//   'E' error:    u8 ReaderError, then a detail text
//   'D' done:     u64 number of rows sent
//   'C' connected: empty; the ODBC reader's first frame once its connection
//                 is made, so that the data set can tell a server that does
//                 not answer from a command that takes its time
// A reply that stops before 'D' or 'E' means the reader failed. Each kind of
// frame has a longest length (below); a longer one is a damaged reply.
namespace brovix::data::wire {

inline constexpr std::uint32_t kRequestMagic = 0x31585242;      // "BRX1"
inline constexpr std::uint32_t kQueryRequestMagic = 0x32585242; // "BRX2"
inline constexpr int kSocketFd = 3;

inline constexpr char kColumns = 'H';
inline constexpr char kRows = 'B';
inline constexpr char kError = 'E';
inline constexpr char kDone = 'D';
inline constexpr char kConnected = 'C';

/// Column type codes as libmdb numbers them; only Currency changes the way a
/// value is shown. The ODBC reader describes its columns with the same codes.
inline constexpr std::uint8_t kTypeBoolean = 0x01;
inline constexpr std::uint8_t kTypeLong = 0x04;
inline constexpr std::uint8_t kTypeCurrency = 0x05;
inline constexpr std::uint8_t kTypeSingle = 0x06;
inline constexpr std::uint8_t kTypeDouble = 0x07;
inline constexpr std::uint8_t kTypeDateTime = 0x08;
inline constexpr std::uint8_t kTypeBinary = 0x09;
inline constexpr std::uint8_t kTypeText = 0x0A;
inline constexpr std::uint8_t kTypeMemo = 0x0C;
inline constexpr std::uint8_t kTypeNumeric = 0x10;

/// Longest frames the data set accepts, rows and the others: a defence
/// against a damaged reply, checked before anything is set aside for it.
inline constexpr std::uint32_t kMaxFrame = 1u << 30;
inline constexpr std::uint32_t kMaxColumnsFrame = 16u << 20;
inline constexpr std::uint32_t kMaxErrorFrame = 1u << 20;

/// Whether a reply frame of `tag` may carry `length` bytes: a known tag,
/// within its limit.
bool frameLengthAllowed(char tag, std::uint32_t length);

enum class ReaderError : std::uint8_t {
    BadRequest = 1,      ///< the request could not be read
    CannotOpen = 2,      ///< libmdb rejected the file
    NoTable = 3,         ///< no such table
    Damaged = 4,         ///< the table's definition or rows cannot be read
    Driver = 5,          ///< the ODBC driver refused: detail is its diagnostic text
    ConnectTimedOut = 6, ///< the connection was not made in time: detail is the driver's text
};

void putU8(std::string& out, std::uint8_t v);
void putU32(std::string& out, std::uint32_t v);
void putU64(std::string& out, std::uint64_t v);
void putString(std::string& out, std::string_view s);

/// Reads little-endian integers; the caller has checked the length.
std::uint32_t getU32(const unsigned char* p);
std::uint64_t getU64(const unsigned char* p);

/// Writes all of `data` to `fd`, retrying after interruptions; false on error.
bool writeAll(int fd, std::string_view data);

/// A reader's side: one frame of `tag` with `payload`; false on error.
bool writeFrame(int fd, char tag, std::string_view payload);

/// A reader's side: the error frame, `code` and `detail`; false on error.
bool sendError(int fd, ReaderError code, std::string_view detail);

/// A reader's side of the rows: each value's text gathered with the length
/// of each, sent as a rows frame once about a megabyte has gathered, and the
/// closing frame with the count at the end.
class RowBatches {
public:
    static constexpr std::size_t kBatchBytes = 1 << 20;

    explicit RowBatches(int fd) : m_fd(fd) { m_values.reserve(kBatchBytes + kBatchBytes / 4); }

    /// Where a value's text is appended.
    [[nodiscard]] std::string& text() { return m_values; }
    /// Ends the value whose text began at `start` (the size of text() then).
    void endValue(std::size_t start) {
        putU32(m_lengths, static_cast<std::uint32_t>(m_values.size() - start));
    }
    /// Ends a row; false when sending a full batch failed.
    bool endRow() {
        ++m_batchRows;
        ++m_total;
        return m_values.size() < kBatchBytes || flush();
    }
    [[nodiscard]] std::uint64_t rows() const { return m_total; }

    /// Sends the rows gathered so far; false on error.
    bool flush();
    /// Sends the rows gathered and the closing frame; false on error.
    bool finish();

private:
    int m_fd;
    std::string m_lengths;
    std::string m_values;
    std::uint32_t m_batchRows = 0;
    std::uint64_t m_total = 0;
};

/// A reader's side: the whole request, up to the data set's shutting its
/// side (at most 1 MiB); false on error.
bool readRequest(int fd, std::string& request);

/// What waiting for a framed request gave.
enum class RequestWait {
    Got, ///< a whole request
    End, ///< the data set shut its side, or the wait ran out
    Bad, ///< a malformed request, or a read error
};

/// A reader's side of a framed request: waits at most `waitMillis` (negative:
/// for ever) for it to begin, then reads it whole (at most 1 MiB) into
/// `payload`.
RequestWait readFramedRequest(int fd, std::uint32_t magic, std::string& payload, int waitMillis);

/// Takes one length-prefixed string off the front of `in`; false when
/// `in` is too short.
bool takeString(std::string_view& in, std::string& out);

/// What the catalog file's reader is asked for.
struct TableRequest {
    std::string path;
    std::string table;
    std::uint64_t maxRows = 0;
};

/// The catalog file's reader's request, read whole; nothing when malformed.
std::optional<TableRequest> parseTableRequest(std::string_view request);

/// What the ODBC reader is asked for.
struct QueryRequest {
    std::string connection;
    std::string command;
    std::uint64_t maxRows = 0;
    std::uint32_t keepMillis = 0;
    std::uint32_t connectMillis = 0; ///< how long the driver may take to connect
};

/// The payload of a framed request to the ODBC reader; nothing when malformed.
std::optional<QueryRequest> parseQueryRequest(std::string_view payload);

} // namespace brovix::data::wire
