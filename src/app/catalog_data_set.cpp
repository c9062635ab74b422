/*
 * Builds the closed catalog data set that every window uses, configured in one place so that all
 * windows open their tables alike.
 */
#include "app/catalog_data_set.h"

#include "common/contract.h"
#include "platform/data/TADODataSet.h"

#include <string>

namespace brovix::app {

std::unique_ptr<data::TADODataSet> makeCatalogDataSet(std::string_view command, data::ErrorReporter& errors) {
    auto dataSet = std::make_unique<data::TADODataSet>(&errors);
    dataSet->SetConnectionString(std::string(contract::kCatalogConnectionString));
    dataSet->SetCommandText(std::string(command));
    dataSet->SetCommandType(data::TCommandType::cmdText);
    dataSet->SetCursorType(data::TCursorType::ctStatic);
    dataSet->SetCursorLocation(data::TCursorLocation::clUseClient);
    dataSet->SetLockType(data::TADOLockType::ltOptimistic);
    dataSet->SetExecuteOptions(0);
    // Zero puts no cap on the row count, which gives the "all rows" the header promises.
    dataSet->SetMaxRecords(0);
    return dataSet;
}

} // namespace brovix::app
