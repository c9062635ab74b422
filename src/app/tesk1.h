#pragma once

#include "TForm.h"
#include "data_error_box.h"
#include "tesk1_builder.h"

#include <array>

namespace brovix::platform {
class TBitBtn;
class TButton;
class TPageControl;
} // namespace brovix::platform

/// The main window: the Search button over twelve department pages, each
/// browsing one department table of the catalog.
class TForm1 : public brovix::platform::TForm {
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    brovix::platform::TBitBtn* BitBtn1;
    brovix::platform::TPageControl* PageControl1;
    brovix::platform::TButton* Button1; ///< Clothes: Paul Frederick
    brovix::platform::TButton* Button2; ///< Clothes: Carbarella
    brovix::platform::TButton* Button3; ///< Computers: Fujitsu
    brovix::platform::TButton* Button4; ///< Computers: Dell
    brovix::platform::TButton* Button5; ///< Computers: Toshiba

    /// Page `number` (1 to 12), as built from its layout.
    brovix::app::DepartmentPage& Page(int number) { return m_pages.at(std::size_t(number - 1)); }

private:
    void addBrandButtons();

    brovix::platform::DataErrorBox m_dataErrors;
    std::array<brovix::app::DepartmentPage, 12> m_pages;
};

extern TForm1* Form1;
