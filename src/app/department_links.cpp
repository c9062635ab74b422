#include "app/department_links.h"

#include "app/tesk1_builder.h"
#include "common/contract.h"
#include "platform/controls/TDBText.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/data_error.h"

namespace brovix::app {

std::string boundFieldText(const platform::TDBText& control, std::string_view dataSetName) {
    const data::TDataSource* source = control.DataSource();
    const data::TADODataSet* dataSet = source ? source->DataSet() : nullptr;
    // A closed data set has no current record; its controls show empty text,
    // but an address made from that would belong to no product.
    if (!dataSet || !dataSet->Active())
        throw data::DataError(std::string(dataSetName) +
                              ": Cannot perform this operation on a closed dataset");
    return control.FieldText();
}

std::string skuText(const DepartmentPage& page) {
    return boundFieldText(*page.skuControl, "ADODataSet" + std::to_string(page.number));
}

void departmentLinkClick(DepartmentPage& page) {
    const std::string sku = skuText(page);
    page.HyperLink->SetHREF(contract::productLink(sku));
    page.WebBrowser->Navigate(contract::photoUrl(sku));
}

void departmentNavigatorClick(DepartmentPage& page) {
    page.WebBrowser->Navigate(contract::photoUrl(skuText(page)));
}

} // namespace brovix::app
