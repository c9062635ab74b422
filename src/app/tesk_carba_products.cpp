#include "app/tesk_carba_products.h"

#include "platform/data/TADODataSet.h"

Tcarba_form* carba_form = nullptr;

Tcarba_form::Tcarba_form() : TBrandForm(brovix::app::brandLayout("Tcarba_form")) {
    // Built, every control bound and every handler attached: now the data set opens.
    ADODataSet1->Open();
}

void Tcarba_form::HyperLink1Click(QObject* /*Sender*/) {
    linkClick();
}

void Tcarba_form::DBNavigator1Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    navigatorClick();
}
