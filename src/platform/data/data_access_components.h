#pragma once

#include "platform/data/odbc_config.h"
#include "platform/data/reader_client.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace brovix::data {

/// Where the data-access components are found; the defaults are the
/// installed ones. Tests point them elsewhere.
struct DataAccessComponents {
    std::string odbcinstLibrary = OdbcInstLibrary::kDefaultName;
    std::filesystem::path readerProgram = ReaderClient::defaultProgram();
    /// How long a reader may send nothing while it runs a command before it is
    /// ended and its data set fails.
    std::chrono::milliseconds readerIdleTimeout = std::chrono::seconds(60);
    /// How long a database server's connection is kept for the next data set.
    std::chrono::milliseconds readerKeepConnection = std::chrono::seconds(5);
    /// How long a connection to a database server may take to be made; the
    /// other data sets of a source that did not answer in time fail at once.
    std::chrono::milliseconds readerConnectTimeout = std::chrono::seconds(10);
    /// Reading ahead at start-up: catalog file readers at once (0: one per
    /// processor), and connections to a database server at once.
    unsigned readAheadFileReaders = 0;
    unsigned readAheadConnections = 4;
};

} // namespace brovix::data
