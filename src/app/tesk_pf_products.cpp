#include "app/tesk_pf_products.h"

#include "platform/data/TADODataSet.h"

TPf_form* Pf_form = nullptr;

TPf_form::TPf_form() : TBrandForm(brovix::app::brandLayout("TPf_form")) {
    // Built, every control bound and every handler attached: now the data set opens.
    ADODataSet1->Open();
}

void TPf_form::HyperLink1Click(QObject* /*Sender*/) {
    linkClick();
}

void TPf_form::DBNavigator1Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    navigatorClick();
}
