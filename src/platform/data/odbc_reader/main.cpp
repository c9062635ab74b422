// brovix-odbc-reader: runs a data set's command through the ODBC driver
// manager and the driver its data source names, and streams the rows back
// over file descriptor 3 (see reader_protocol.h). A process of its own, as
// the catalog file's reader, so that a faulty driver costs one data set, not
// the program.
#include "platform/data/odbc_reader/query_reader.h"
#include "platform/data/reader_protocol.h"

#include <clocale>
#include <sys/socket.h>

int main() {
    namespace wire = brovix::data::wire;
    // Drivers hand character data over in the locale's encoding; the reply
    // carries UTF-8, so the reader asks for it whatever the user's locale.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C.utf8");
    const int fd = wire::kSocketFd;
    std::string request;
    if (!wire::readRequest(fd, request))
        return 2;
    std::string_view in(request);
    std::string connection;
    std::string command;
    if (in.size() < 4 ||
        wire::getU32(reinterpret_cast<const unsigned char*>(in.data())) != wire::kQueryRequestMagic)
        return 2;
    in.remove_prefix(4);
    if (!wire::takeString(in, connection) || !wire::takeString(in, command) || in.size() != 8)
        return 2;
    const std::uint64_t maxRows = wire::getU64(reinterpret_cast<const unsigned char*>(in.data()));
    const bool sent = brovix::data::odbcreader::sendQuery(fd, connection, command, maxRows);
    ::shutdown(fd, SHUT_WR);
    return sent ? 0 : 3;
}
