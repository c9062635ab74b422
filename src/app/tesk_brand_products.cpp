#include "app/tesk_brand_products.h"

#include "platform/data/TADODataSet.h"

using brovix::app::brandLayout;

TPf_form* Pf_form = nullptr;
Tcarba_form* carba_form = nullptr;
Tfujitsu_form* fujitsu_form = nullptr;
Tdell_form* dell_form = nullptr;
Ttoshiba_form* toshiba_form = nullptr;

// Each window is built, every control bound and every handler attached,
// before its data set opens.

TPf_form::TPf_form() : TBrandForm(brandLayout("TPf_form")) {
    ADODataSet1->Open();
}

Tcarba_form::Tcarba_form() : TBrandForm(brandLayout("Tcarba_form")) {
    ADODataSet1->Open();
}

Tfujitsu_form::Tfujitsu_form() : TBrandForm(brandLayout("Tfujitsu_form")) {
    ADODataSet1->Open();
}

Tdell_form::Tdell_form() : TBrandForm(brandLayout("Tdell_form")) {
    ADODataSet1->Open();
}

Ttoshiba_form::Ttoshiba_form() : TBrandForm(brandLayout("Ttoshiba_form")) {
    ADODataSet1->Open();
}
