#pragma once

#include "app/brand_form.h"

// The five brand windows, each shown by its brand button on the main window.
// They differ only in their rows of brand_layouts.cpp; each stays a class of
// its own so that the window keeps its class name, by which it is known, and
// its window reference.

/// The Paul Frederick women's clothing window.
class TPf_form : public TBrandForm {
    Q_OBJECT

public:
    TPf_form();
};

/// The Carbarella window.
class Tcarba_form : public TBrandForm {
    Q_OBJECT

public:
    Tcarba_form();
};

/// The Fujitsu window.
class Tfujitsu_form : public TBrandForm {
    Q_OBJECT

public:
    Tfujitsu_form();
};

/// The Dell window.
class Tdell_form : public TBrandForm {
    Q_OBJECT

public:
    Tdell_form();
};

/// The Toshiba window.
class Ttoshiba_form : public TBrandForm {
    Q_OBJECT

public:
    Ttoshiba_form();
};

extern TPf_form* Pf_form;
extern Tcarba_form* carba_form;
extern Tfujitsu_form* fujitsu_form;
extern Tdell_form* dell_form;
extern Ttoshiba_form* toshiba_form;
