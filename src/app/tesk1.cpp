#include "app/tesk1.h"

#include "app/department_links.h"
#include "app/tesk_brand_products.h"
#include "app/tesk_search_query.h"
#include "common/contract.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/std_controls.h"
#include "platform/controls/vcl_font.h"
#include "platform/data/TADODataSet.h"
#include "platform/dialogs/input_query.h"

TForm1* Form1 = nullptr;

using namespace brovix::platform;

TForm1::TForm1() {
    setObjectName("Form1");
    SetCaption("Brovix V.1.1");
    SetBorderStyle(BorderStyle::Single);
    SetClientSize(801, 311);
    setFont(vclFont("MS Sans Serif", 8));

    BitBtn1 = new TBitBtn("&Search", TBitBtn::Kind::Help, this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(4, 0, 793, 23);
    BitBtn1->OnClick = [this] { BitBtn1Click(BitBtn1); };

    PageControl1 = new TPageControl(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setAccessibleName("Departments");
    PageControl1->setGeometry(0, 32, 801, 273);
    PageControl1->setFont(vclFont("MS Sans Serif", 10, fsBold));

    const auto layouts = brovix::app::departmentPages();
    for (std::size_t i = 0; i < layouts.size(); ++i)
        m_pages[i] = brovix::app::buildDepartmentPage(*PageControl1, layouts[i], int(i + 1), m_dataErrors);
    for (auto& page : m_pages)
        brovix::app::addBrandButtons(page, *PageControl1);
    attachPageHandlers();
    PageControl1->SetActivePageIndex(0);
    // The current page's navigator and the page control answer their keys
    // from anywhere in the window; screen readers learn them with the window.
    SetKeysText(TDBNavigator::KeysText() + "; " + TPageControl::KeysText());

    // Every control is bound; now the data sets open, in page order, each
    // reporting its own failure and leaving the others to open.
    for (auto& page : m_pages)
        page.ADODataSet->Open();

    addTrayIcon();
}

TForm1::~TForm1() = default;

// Each control calls the handler its page's row names for it.
void TForm1::attachPageHandlers() {
    for (auto& page : m_pages) {
        const brovix::app::PageLayout& layout = *page.layout;
        THyperLink* link = page.HyperLink;
        link->OnClick = [this, link, handler = layout.link.click] { (this->*handler)(link); };
        TDBNavigator* navigator = page.DBNavigator;
        navigator->OnClick = [this, navigator, handler = layout.navigator.click](TNavigateBtn button) {
            (this->*handler)(navigator, button);
        };
        for (std::size_t i = 0; i < page.brandButtons.size(); ++i) {
            const brovix::app::BrandButton& brandButton = layout.brandButtons.buttons[i];
            TButton* button = page.brandButtons[i];
            this->*brandButton.member = button;
            button->OnClick = [this, button, handler = brandButton.click] { (this->*handler)(button); };
        }
    }
}

using brovix::app::departmentLinkClick;
using brovix::app::departmentNavigatorClick;

void TForm1::HyperLink1Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(1));
}
void TForm1::HyperLink2Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(2));
}
void TForm1::HyperLink3Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(3));
}
void TForm1::HyperLink4Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(4));
}
void TForm1::HyperLink5Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(5));
}
void TForm1::HyperLink6Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(6));
}
void TForm1::HyperLink7Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(7));
}
void TForm1::HyperLink8Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(8));
}
void TForm1::HyperLink9Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(9));
}
void TForm1::HyperLink10Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(10));
}
void TForm1::HyperLink11Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(11));
}
void TForm1::HyperLink12Click(QObject* /*Sender*/) {
    departmentLinkClick(Page(12));
}

void TForm1::DBNavigator1Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(1));
}
void TForm1::DBNavigator2Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(2));
}
void TForm1::DBNavigator3Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(3));
}
void TForm1::DBNavigator4Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(4));
}
void TForm1::DBNavigator5Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(5));
}
void TForm1::DBNavigator6Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(6));
}
void TForm1::DBNavigator7Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(7));
}
void TForm1::DBNavigator8Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(8));
}
void TForm1::DBNavigator9Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(9));
}
void TForm1::DBNavigator10Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(10));
}
void TForm1::DBNavigator11Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(11));
}
void TForm1::DBNavigator12Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    departmentNavigatorClick(Page(12));
}

void TForm1::BitBtn1Click(QObject* /*Sender*/) {
    // Every search starts from the placeholder, never from the last keyword.
    std::string keyword = "Enter your item to search here...";
    if (!brovix::dialogs::InputQuery("Your Search", "Enter Your Search Query :", keyword))
        return;
    // The search window exists from start-up on; a main window made without
    // it (as in tests of the pages alone) has nowhere to show results.
    if (!Form2)
        return;
    Form2->Show();
    // The keyword goes in verbatim; the view loads the page in the background.
    Form2->WebBrowser1->Navigate(brovix::contract::searchUrl(keyword));
}

namespace {
// A brand window exists from start-up on; a main window made without them
// (as in tests of the pages alone) has nothing to show.
void showBrandWindow(TForm* window) {
    if (window)
        window->Show();
}
} // namespace

void TForm1::Button1Click(QObject* /*Sender*/) {
    showBrandWindow(Pf_form);
}
void TForm1::Button2Click(QObject* /*Sender*/) {
    showBrandWindow(carba_form);
}
void TForm1::Button3Click(QObject* /*Sender*/) {
    showBrandWindow(fujitsu_form);
}
void TForm1::Button4Click(QObject* /*Sender*/) {
    showBrandWindow(dell_form);
}
void TForm1::Button5Click(QObject* /*Sender*/) {
    showBrandWindow(toshiba_form);
}
