#include "app/tesk_dell_products.h"

#include "platform/data/TADODataSet.h"

Tdell_form* dell_form = nullptr;

Tdell_form::Tdell_form() : TBrandForm(brovix::app::brandLayout("Tdell_form")) {
    // Built, every control bound and every handler attached: now the data set opens.
    ADODataSet1->Open();
}

void Tdell_form::HyperLink1Click(QObject* /*Sender*/) {
    linkClick();
}

void Tdell_form::DBNavigator1Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    navigatorClick();
}
