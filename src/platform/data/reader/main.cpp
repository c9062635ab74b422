// brovix-mdb-reader: reads one table of a catalog file for a data set and
// streams its rows back over file descriptor 3 (see reader_protocol.h). It
// runs as a process of its own so that a damaged file that crashes the
// parser costs one data set, not the program.
#include "platform/data/reader/table_reader.h"
#include "platform/data/reader_protocol.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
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
    if (!wire::readRequest(fd, request))
        return 2;
    const std::optional<wire::TableRequest> asked = wire::parseTableRequest(request);
    if (!asked)
        return 2;
    const bool sent = brovix::data::reader::sendTable(fd, asked->path, asked->table, asked->maxRows);
    ::shutdown(fd, SHUT_WR);
    return sent ? 0 : 3;
}
