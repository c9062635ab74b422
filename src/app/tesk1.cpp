#include "tesk1.h"

#include "TADODataSet.h"
#include "std_controls.h"
#include "vcl_font.h"

#include <QTabBar>

TForm1* Form1 = nullptr;

using namespace brovix::platform;

TForm1::TForm1() {
    setObjectName("Form1");
    setCaption("Brovix V.1.1");
    setBorderStyle(BorderStyle::Single);
    setClientSize(801, 311);
    setFont(vclFont("MS Sans Serif", 8));

    BitBtn1 = new TBitBtn("&Search", TBitBtn::Kind::Help, this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(4, 0, 793, 23);

    PageControl1 = new TPageControl(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setAccessibleName("Departments");
    PageControl1->setGeometry(0, 32, 801, 273);
    PageControl1->setFont(vclFont("MS Sans Serif", 10, fsBold));

    const auto layouts = brovix::app::departmentPages();
    for (std::size_t i = 0; i < layouts.size(); ++i)
        m_pages[i] = brovix::app::buildDepartmentPage(*PageControl1, layouts[i], int(i + 1), m_dataErrors);
    addBrandButtons();
    PageControl1->SetActivePageIndex(0);

    // Every control is bound; now the data sets open, in page order, each
    // reporting its own failure and leaving the others to open.
    for (auto& page : m_pages)
        page.ADODataSet->Open();
}

TForm1::~TForm1() = default;

void TForm1::addBrandButtons() {
    const auto makeButton = [](QWidget* page, const char* name, const QString& caption, QRect geometry) {
        auto* button = new TButton(caption, page);
        button->setObjectName(name);
        button->setGeometry(geometry);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    // The pages are laid out only when the window is first shown; their
    // height is the page control's less its row of tabs and frame.
    const int pageHeight = PageControl1->height() - PageControl1->tabBar()->sizeHint().height() - 4;
    QWidget* computers = Page(1).TabSheet;
    const int bottom = pageHeight - 33 - 4;
    Button3 = makeButton(computers, "Button3", "Fujitsu Product", {8, bottom, 129, 33});
    Button4 = makeButton(computers, "Button4", "Dell Product", {8 + 129, bottom, 121, 33});
    Button5 = makeButton(computers, "Button5", "Toshiba Product", {8 + 129 + 121, bottom, 129, 33});

    QWidget* clothes = Page(3).TabSheet;
    const int right = 795 - 161 - 2;
    Button1 = makeButton(clothes, "Button1", "Paul Frederick Products", {right, 0, 161, 121});
    Button1->setFont(vclFont("Comic Sans MS", 8, fsBold));
    setFontColor(*Button1, Qt::red);
    Button2 = makeButton(clothes, "Button2", "Carbarella Products", {right, 121, 161, 121});
    Button2->setFont(vclFont("Comic Sans MS", 8, fsBold));
}
