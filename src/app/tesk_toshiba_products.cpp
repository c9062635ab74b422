#include "app/tesk_toshiba_products.h"

#include "platform/data/TADODataSet.h"

Ttoshiba_form* toshiba_form = nullptr;

Ttoshiba_form::Ttoshiba_form() : TBrandForm(brovix::app::brandLayout("Ttoshiba_form")) {
    // Built, every control bound and every handler attached: now the data set opens.
    ADODataSet1->Open();
}

void Ttoshiba_form::HyperLink1Click(QObject* /*Sender*/) {
    linkClick();
}

void Ttoshiba_form::DBNavigator1Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    navigatorClick();
}
