#pragma once

#include <string>
#include <vector>

namespace brovix::catalog {

/// What `status` found: one fact per line, and whether the program would
/// open every one of its tables.
struct CatalogStatus {
    std::vector<std::string> lines;
    bool ok = false;
};

/// Looks where the program looks: the catalog file its connection string
/// names, mapped to this user's Wine drive; the data source and its driver;
/// then reads every table the program reads, through the program's own
/// opening code, so that the answer is the program's. Never throws for a
/// fault of the set-up: that is what the lines report.
CatalogStatus catalogStatus();

} // namespace brovix::catalog
