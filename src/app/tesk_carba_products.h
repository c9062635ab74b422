#pragma once

#include "app/brand_form.h"

/// The Carbarella window. Shown by its brand button on the main window.
class Tcarba_form : public TBrandForm {
    Q_OBJECT

public:
    Tcarba_form();

    void HyperLink1Click(QObject* Sender) override;
    void DBNavigator1Click(QObject* Sender, TNavigateBtn Button) override;
};

extern Tcarba_form* carba_form;
