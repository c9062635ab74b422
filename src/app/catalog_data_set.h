#pragma once

#include <memory>
#include <string_view>

namespace brovix::data {
struct ErrorReporter;
class TADODataSet;
} // namespace brovix::data

namespace brovix::app {

/// A closed data set over the catalog that runs `command`, set up as every
/// window's data sets are: a text command, a static client-side cursor, all
/// rows. Errors it meets go to `errors`.
std::unique_ptr<data::TADODataSet> makeCatalogDataSet(std::string_view command, data::ErrorReporter& errors);

} // namespace brovix::app
