#include "department_links.h"

#include "TADODataSet.h"
#include "TDBText.h"
#include "TDataSource.h"
#include "THyperLink.h"
#include "TWebBrowser.h"
#include "catalog.h"
#include "data_error.h"
#include "tesk1_builder.h"

namespace brovix::app {

std::string boundFieldText(const platform::TDBText& control, std::string_view dataSetName) {
    const data::TDataSource* source = control.DataSource();
    const data::TADODataSet* dataSet = source ? source->DataSet() : nullptr;
    // A closed data set has no current record; its controls show empty text,
    // but an address made from that would belong to no product.
    if (!dataSet || !dataSet->Active())
        throw data::DataError(std::string(dataSetName) + ": Cannot perform this operation on a closed dataset");
    return control.FieldText();
}

std::string skuText(const DepartmentPage& page) {
    return boundFieldText(*page.skuControl, "ADODataSet" + std::to_string(page.number));
}

void departmentLinkClick(DepartmentPage& page) {
    const std::string sku = skuText(page);
    page.HyperLink->SetHREF(productLink(sku));
    page.WebBrowser->Navigate(photoUrl(sku));
}

void departmentNavigatorClick(DepartmentPage& page) {
    page.WebBrowser->Navigate(photoUrl(skuText(page)));
}

} // namespace brovix::app
