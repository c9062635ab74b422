#pragma once

#include "app/tesk1_pages.h"

#include <memory>
#include <vector>

class QWidget;

namespace brovix::data {
class TADODataSet;
class TDataSource;
struct ErrorReporter;
} // namespace brovix::data

namespace brovix::platform {
class TButton;
class TPageControl;
class TTabSheet;
class TDBText;
class TDBNavigator;
class THyperLink;
class TWebBrowser;
} // namespace brovix::platform

namespace brovix::app {

/// The controls and data of one department page, as the builder made them.
struct DepartmentPage {
    DepartmentPage();
    ~DepartmentPage();
    DepartmentPage(DepartmentPage&&) noexcept;
    DepartmentPage& operator=(DepartmentPage&&) noexcept;

    const PageLayout* layout = nullptr;
    int number = 0; ///< the page's position counting from 1, as in its controls' names
    platform::TTabSheet* TabSheet = nullptr;
    std::unique_ptr<data::TADODataSet> ADODataSet;
    std::unique_ptr<data::TDataSource> DataSource;
    std::vector<platform::TDBText*> values; ///< in the order of the layout's values
    platform::TDBText* skuControl = nullptr;
    QWidget* description = nullptr;
    platform::THyperLink* HyperLink = nullptr;
    platform::TDBNavigator* DBNavigator = nullptr;
    platform::TWebBrowser* WebBrowser = nullptr;
    std::vector<platform::TButton*> brandButtons; ///< in the order of the layout's
};

/// Makes page `number` (counting from 1) of the page control from its layout,
/// with its data set set up for the catalog and every control bound to its
/// data source. The data set is not opened yet.
DepartmentPage buildDepartmentPage(platform::TPageControl& pages, const PageLayout& layout, int number,
                                   data::ErrorReporter& errors);

/// Adds the page's brand buttons where its layout places them. Called once
/// every page is in the page control, since the buttons at a page's foot
/// stand on its height.
void addBrandButtons(DepartmentPage& page, const platform::TPageControl& pages);

} // namespace brovix::app
