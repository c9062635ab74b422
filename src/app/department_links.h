#pragma once

#include <string>
#include <string_view>

namespace brovix::platform {
class TDBText;
} // namespace brovix::platform

namespace brovix::app {

struct DepartmentPage;

/// The plain text of the column a (hidden) value field is bound to, read
/// afresh for the current record: empty for NULL and for a table without
/// rows. Throws data::DataError naming `dataSetName` when the data set is
/// closed (it failed to open): there is no record to read.
std::string boundFieldText(const platform::TDBText& control, std::string_view dataSetName);

/// The SKU text of the page's current record, read afresh through its hidden
/// SKU control as the field's plain text (empty when the record has none).
/// Throws data::DataError naming the page's data set when that data set is
/// closed (it failed to open): there is no record to read.
std::string skuText(const DepartmentPage& page);

/// A click on the page's more-info link: the product link of the current
/// record becomes the link's target and the page's photo view is told to
/// load the record's photo. The link opens the target after this returns.
void departmentLinkClick(DepartmentPage& page);

/// A click on the page's record navigator, after its move: the photo view
/// is told to load the now current record's photo. The link's target stays.
void departmentNavigatorClick(DepartmentPage& page);

} // namespace brovix::app
