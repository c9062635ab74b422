#pragma once

#include "app/brand_form.h"

/// The Fujitsu window. Shown by its brand button on the main window.
class Tfujitsu_form : public TBrandForm {
    Q_OBJECT

public:
    Tfujitsu_form();

    void HyperLink1Click(QObject* Sender) override;
    void DBNavigator1Click(QObject* Sender, TNavigateBtn Button) override;
};

extern Tfujitsu_form* fujitsu_form;
