#include "app/tesk_fujitsu_products.h"

#include "platform/data/TADODataSet.h"

Tfujitsu_form* fujitsu_form = nullptr;

Tfujitsu_form::Tfujitsu_form() : TBrandForm(brovix::app::brandLayout("Tfujitsu_form")) {
    // Built, every control bound and every handler attached: now the data set opens.
    ADODataSet1->Open();
}

void Tfujitsu_form::HyperLink1Click(QObject* /*Sender*/) {
    linkClick();
}

void Tfujitsu_form::DBNavigator1Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    navigatorClick();
}
