#pragma once

#include "app/brand_form.h"

/// The Paul Frederick women's clothing window. Shown by its brand button on the main window.
class TPf_form : public TBrandForm {
    Q_OBJECT

public:
    TPf_form();

    void HyperLink1Click(QObject* Sender) override;
    void DBNavigator1Click(QObject* Sender, TNavigateBtn Button) override;
};

extern TPf_form* Pf_form;
