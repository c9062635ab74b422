// brovix-odbc-reader: runs data sets' commands through the ODBC driver
// manager and the driver their data source names, and streams the rows back
// over file descriptor 3 (see reader_protocol.h). A process of its own, as
// the catalog file's reader, so that a faulty driver costs one data set, not
// the program. It keeps its connection for the next data set for as long as
// each request asks, then disconnects and ends.
#include "platform/data/odbc_reader/query_reader.h"
#include "platform/data/reader_protocol.h"

#include <algorithm>
#include <clocale>
#include <limits>
#include <optional>
#include <sys/socket.h>

int main() {
    namespace wire = brovix::data::wire;
    // Drivers hand character data over in the locale's encoding; the reply
    // carries UTF-8, so the reader asks for it whatever the user's locale.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C.utf8");
    const int fd = wire::kSocketFd;
    brovix::data::odbcreader::Session session;
    int wait = -1; // the first request is on its way
    for (;;) {
        std::string request;
        const wire::RequestWait got = wire::readFramedRequest(fd, wire::kQueryRequestMagic, request, wait);
        if (got == wire::RequestWait::End)
            break;
        if (got == wire::RequestWait::Bad)
            return 2;
        const std::optional<wire::QueryRequest> asked = wire::parseQueryRequest(request);
        if (!asked)
            return 2;
        if (!session.sendQuery(fd, asked->connection, asked->command, asked->maxRows, asked->connectMillis))
            return 3;
        if (asked->keepMillis == 0)
            break;
        wait = static_cast<int>(std::min<std::uint32_t>(asked->keepMillis, std::numeric_limits<int>::max()));
    }
    ::shutdown(fd, SHUT_WR);
    return 0;
}
