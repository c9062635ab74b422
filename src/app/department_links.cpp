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

std::string skuText(const DepartmentPage& page) {
    const data::TDataSource* source = page.skuControl->DataSource();
    const data::TADODataSet* dataSet = source ? source->DataSet() : nullptr;
    // A closed data set has no current record; its SKU control shows empty
    // text, but composing addresses from that would open a product page that
    // belongs to no product.
    if (!dataSet || !dataSet->Active())
        throw data::DataError("ADODataSet" + std::to_string(page.number) +
                              ": Cannot perform this operation on a closed dataset");
    return page.skuControl->FieldText();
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
