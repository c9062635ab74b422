// brovix-mdb-reader: reads one table of a catalog file for a data set and
// streams its rows back over file descriptor 3 (see reader_protocol.h). It
// runs as a process of its own so that a damaged file that crashes the
// parser costs one data set, not the program.
#include "platform/data/reader/table_reader.h"
#include "platform/data/reader_protocol.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

int main() {
    namespace wire = brovix::data::wire;
    // libmdb reports problems on stdout and stderr; nothing of it may reach
    // whoever started the data set.
    if (const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC); null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    const int fd = wire::kSocketFd;
    std::string request;
    std::string path;
    std::string table;
    if (!wire::readRequest(fd, request))
        return 2;
    std::string_view in(request);
    if (in.size() < 4 ||
        wire::getU32(reinterpret_cast<const unsigned char*>(in.data())) != wire::kRequestMagic)
        return 2;
    in.remove_prefix(4);
    if (!wire::takeString(in, path) || !wire::takeString(in, table) || in.size() != 8)
        return 2;
    const std::uint64_t maxRows = wire::getU64(reinterpret_cast<const unsigned char*>(in.data()));
    const bool sent = brovix::data::reader::sendTable(fd, path, table, maxRows);
    ::shutdown(fd, SHUT_WR);
    return sent ? 0 : 3;
}
