#pragma once

#include "app/brand_form.h"

/// The Toshiba window. Shown by its brand button on the main window.
class Ttoshiba_form : public TBrandForm {
    Q_OBJECT

public:
    Ttoshiba_form();

    void HyperLink1Click(QObject* Sender) override;
    void DBNavigator1Click(QObject* Sender, TNavigateBtn Button) override;
};

extern Ttoshiba_form* toshiba_form;
