#include "app/tesk_search_query.h"

#include "platform/controls/TWebBrowser.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() {
    setObjectName("Form2");
    SetCaption("Search Query");
    SetBorderStyle(BorderStyle::Dialog);
    SetClientSize(850, 483);

    // An empty strip 8 pixels high stays above the view.
    WebBrowser1 = new brovix::platform::TWebBrowser(this);
    WebBrowser1->setObjectName("WebBrowser1");
    WebBrowser1->setAccessibleName("Search results");
    WebBrowser1->SetShowsPages(true);
    WebBrowser1->setGeometry(0, 8, 849, 473);

    SetClosedByEscape(); // as the close box: hidden with its page
}
