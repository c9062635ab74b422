#pragma once

#include "platform/forms/TForm.h"

namespace brovix::platform {
class TWebBrowser;
}

/// The search window: one web view showing the retailer's results for the
/// last keyword searched. It has no handlers of its own; the main window's
/// Search button shows it and points its web view at the results.
class TForm2 : public brovix::platform::TForm {
    Q_OBJECT

public:
    TForm2();

    brovix::platform::TWebBrowser* WebBrowser1;
};

extern TForm2* Form2;
