#pragma once

#include "app/brand_form.h"

/// The Dell window. Shown by its brand button on the main window.
class Tdell_form : public TBrandForm {
    Q_OBJECT

public:
    Tdell_form();

    void HyperLink1Click(QObject* Sender) override;
    void DBNavigator1Click(QObject* Sender, TNavigateBtn Button) override;
};

extern Tdell_form* dell_form;
