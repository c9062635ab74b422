/*
 * Builds one department page's controls from its layout row and binds them to a data set made from
 * the row's command text. buildDepartmentPage adds the tab sheet, then lays out the following, all
 * bound to one data source: an optional heading, a caption/value row per value, a hidden SKU
 * field, the more-info link, the record navigator, an optional description and the photo view. It
 * returns a DepartmentPage holding those controls and owning the data set and source. The columns
 * are worked out from the page's right edge leftward. addBrandButtons comes second, once every
 * page is in the page control, because buttons along the bottom are placed from the page control's
 * height.
 */
#include "app/tesk1_builder.h"

#include "app/catalog_data_set.h"
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBNavigator.h"
#include "platform/controls/TDBRichEdit.h"
#include "platform/controls/TDBText.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/hand_cursor.h"
#include "platform/controls/std_controls.h"
#include "platform/controls/vcl_font.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"

#include <QFontMetrics>
#include <QTabBar>
#include <algorithm>

namespace brovix::app {
namespace {

using namespace brovix::platform;

// Every label, value field, description and heading here uses this family; only brand buttons can
// take another, from their row.
constexpr std::string_view kSans = "MS Sans Serif";
// Distance kept from the page's left and top edges and from its right edge before the photo
// column.
constexpr int kMargin = 8;
// Space between the values, description and photo columns, and between the photo and any
// right-edge brand buttons.
constexpr int kGap = 10;

// The selling-price caption takes the page's sellingCaptionPoints (12 by default, 10 on Home
// Appliance); every other caption is 10-point bold.
QFont captionFont(const PageLayout& page, ValueRole role) {
    if (role == ValueRole::SellingPrice)
        return vclFont(kSans, page.sellingCaptionPoints, fsBold);
    return vclFont(kSans, 10, fsBold);
}

// Brand and Category break out of the switch and get the same 10-point bold as the fallback below
// it; Name follows the page's namePoints (8 by default, 10 on Worldstock).
QFont valueFont(const PageLayout& page, ValueRole role) {
    switch (role) {
    case ValueRole::Name:
        return vclFont(kSans, page.namePoints, fsBold);
    case ValueRole::SuggestedPrice:
        return vclFont(kSans, 10, fsBold | fsStrikeOut);
    case ValueRole::SellingPrice:
        return vclFont(kSans, 12, fsBold);
    case ValueRole::Brand:
    case ValueRole::Category:
        break;
    }
    return vclFont(kSans, 10, fsBold);
}

// The widest brand button standing at the page's right edge, or 0.
int rightEdgeButtonsWidth(const PageLayout& page) {
    // Buttons along the bottom stand under the content and take no width from the columns, so they
    // count as 0.
    if (page.brandButtons.place != ButtonsPlace::DownTheRightEdge)
        return 0;
    int width = 0;
    for (const BrandButton& button : page.brandButtons.buttons)
        width = std::max(width, button.size.width);
    return width;
}

// Where the description and the photo stand: the photo at the right edge,
// left of the room its row keeps free and of any brand buttons there, the
// description left of it.
struct Columns {
    int valuesRight, descriptionX, photoX;
};

// Worked through for Computers (photo 161 wide, description 185, buttons along the bottom):
// photoRight = 795 - 8 = 787, photoX = 626, descriptionX = 626 - 10 - 185 = 431, valuesRight =
// 421. For Clothes the widest right-edge button (161) takes 171 more, so photoX = 439 and
// descriptionX = 252.
Columns columnsOf(const PageLayout& page) {
    const int descriptionWidth =
        page.description.kind == DescriptionKind::None ? 0 : page.description.size.width;
    int photoRight = kPageWidth - kMargin - page.photo.clearRight;
    if (const int buttonsWidth = rightEdgeButtonsWidth(page))
        photoRight -= buttonsWidth + kGap;
    const int photoX = photoRight - page.photo.size.width;
    // With no description, descriptionX equals photoX, so the values reach to one gap left of the
    // photo. On Top 10, clearRight 120 gives photoX = 466 and valuesRight = 456.
    const int descriptionX = descriptionWidth ? photoX - kGap - descriptionWidth : photoX;
    return {descriptionX - kGap, descriptionX, photoX};
}

// adjustSize runs before the caller reads the label, so its width, height and geometry already fit
// the caption in this font. Callers measure and stack controls from those sizes.
TLabel* addLabel(QWidget* parent, std::string_view caption, const QFont& font, int x, int y) {
    auto* label = new TLabel(QString::fromUtf8(caption), parent);
    label->setFont(font);
    label->adjustSize();
    label->move(x, y);
    return label;
}

} // namespace

// The special members are defaulted here, where the headers that declare TADODataSet and
// TDataSource are included, because destroying or move-assigning their unique_ptr members needs
// the complete types.
DepartmentPage::DepartmentPage() = default;
DepartmentPage::~DepartmentPage() = default;
DepartmentPage::DepartmentPage(DepartmentPage&&) noexcept = default;
DepartmentPage& DepartmentPage::operator=(DepartmentPage&&) noexcept = default;

DepartmentPage buildDepartmentPage(TPageControl& pages, const PageLayout& layout, int number,
                                   data::ErrorReporter& errors) {
    // Suffix for the page's control names, so page 3 gets TabSheet3, HyperLink3, DBNavigator3 and
    // WebBrowser3.
    const QString n = QString::number(number);
    DepartmentPage page;
    page.layout = &layout;
    page.number = number;
    page.TabSheet = pages.AddPage(QString::fromUtf8(layout.tab), "TabSheet" + n);
    QWidget* sheet = page.TabSheet;

    page.ADODataSet = makeCatalogDataSet(layout.command, errors);
    data::TADODataSet& dataSet = *page.ADODataSet;
    page.DataSource = std::make_unique<data::TDataSource>();
    // Every data-aware control below binds to this source, not to the data set directly.
    page.DataSource->SetDataSet(&dataSet);
    data::TDataSource* source = page.DataSource.get();

    const Columns columns = columnsOf(layout);
    // y is the top of the next row, moved down as each row is placed; a heading pushes the first
    // row 8 px below itself.
    int y = kMargin;
    if (!layout.heading.empty()) {
        QFont font = vclFont(kSans, 14, fsBold);
        TLabel* heading = addLabel(sheet, layout.heading, font, kMargin, 4);
        setFontColor(*heading, Qt::blue);
        y = heading->geometry().bottom() + 8;
    }

    // Caption labels in a column, each value beside its label, all values
    // starting at one edge.
    std::vector<TLabel*> captions;
    int labelsRight = 0;
    // First pass: make every caption only to measure the widest one; the row positions come in the
    // second pass.
    for (const PageValue& value : layout.values) {
        TLabel* caption = addLabel(sheet, value.caption, captionFont(layout, value.role), kMargin, 0);
        if (value.role == ValueRole::SellingPrice)
            setFontColor(*caption, Qt::red);
        captions.push_back(caption);
        labelsRight = std::max(labelsRight, caption->width());
    }
    // All value fields share this left edge: a widest caption of 150 px puts them at 8 + 150 + 6 =
    // 164.
    const int valuesX = kMargin + labelsRight + 6;
    for (std::size_t i = 0; i < layout.values.size(); ++i) {
        const PageValue& value = layout.values[i];
        TLabel* caption = captions[i];
        // A row is as tall as the taller of its caption and its value font, plus 6, and the
        // caption is centred in that height.
        const int rowHeight =
            std::max(caption->height(), QFontMetrics(valueFont(layout, value.role)).height()) + 6;
        caption->move(kMargin, y + (rowHeight - caption->height()) / 2);

        auto* field = new TDBText(sheet);
        field->setObjectName(QString::fromUtf8(value.control));
        field->setAccessibleName(caption->text());
        field->setFont(valueFont(layout, value.role));
        if (value.role == ValueRole::SellingPrice)
            setFontColor(*field, Qt::red);
        // The field reaches to the values column's right edge but is never narrower than 40 px,
        // even when the columns leave less room.
        field->setGeometry(valuesX, y, std::max(columns.valuesRight - valuesX, 40), rowHeight);
        field->Bind(source, valueColumn(layout, value.role));
        page.values.push_back(field);
        y += rowHeight + 2;
    }

    // The SKU field is never shown; it binds Product_SKU so the current record's SKU can be read
    // from it.
    page.skuControl = new TDBText(sheet);
    page.skuControl->setObjectName(QString::fromUtf8(layout.skuControl));
    page.skuControl->setAccessibleName("Product SKU");
    page.skuControl->setVisible(false);
    page.skuControl->Bind(source, "Product_SKU");

    page.HyperLink = new THyperLink(sheet);
    page.HyperLink->setObjectName("HyperLink" + n);
    page.HyperLink->setFont(vclFont(kSans, layout.link.points, fsBold | fsUnderline));
    page.HyperLink->SetCaption(QString::fromUtf8(layout.link.caption));
    // The link stands 4 px below the last value row, and the navigator 6 px below the link, at the
    // layout's width.
    page.HyperLink->move(kMargin, y + 4);

    page.DBNavigator = new TDBNavigator(sheet);
    page.DBNavigator->setObjectName("DBNavigator" + n);
    page.DBNavigator->setAccessibleName("Record navigator");
    page.DBNavigator->setGeometry(kMargin, page.HyperLink->geometry().bottom() + 6, layout.navigator.width,
                                  layout.navigator.height);
    page.DBNavigator->SetDataSource(source);

    const PageDescription& description = layout.description;
    if (description.kind != DescriptionKind::None) {
        // The heading is bold italic unless the row sets headingItalic to false, as House does.
        TLabel* heading = addLabel(sheet, description.heading,
                                   vclFont(kSans, 10, description.headingItalic ? fsBold | fsItalic : fsBold),
                                   columns.descriptionX, kMargin);
        QWidget* view = nullptr;
        // Only Computers uses a rich-text view; both kinds show the Short_Description column.
        if (description.kind == DescriptionKind::RichText) {
            auto* rich = new TDBRichEdit(sheet);
            rich->setObjectName(QString::fromUtf8(description.control));
            rich->Bind(source, "Short_Description");
            view = rich;
        } else {
            auto* memo = new TDBMemo(sheet);
            memo->setObjectName(QString::fromUtf8(description.control));
            memo->Bind(source, "Short_Description");
            view = memo;
        }
        view->setAccessibleName(heading->text());
        view->setFont(vclFont(kSans, 10, fsBold));
        view->setGeometry(columns.descriptionX, heading->geometry().bottom() + 4, description.size.width,
                          description.size.height);
        page.description = view;
    }

    // The photo heading stands at the top margin in the photo column, and the browser stands 4 px
    // below it at the layout's size.
    TLabel* photoHeading =
        addLabel(sheet, layout.photo.heading, vclFont(kSans, 10, fsBold), columns.photoX, kMargin);
    if (!layout.photo.tooltip.empty())
        photoHeading->setToolTip(QString::fromUtf8(layout.photo.tooltip));
    page.WebBrowser = new TWebBrowser(sheet);
    page.WebBrowser->setObjectName("WebBrowser" + n);
    page.WebBrowser->setAccessibleName(photoHeading->text());
    page.WebBrowser->setGeometry(columns.photoX, photoHeading->geometry().bottom() + 4,
                                 layout.photo.size.width, layout.photo.size.height);
    // The controls are parented to the tab sheet; the returned page owns the data set and source
    // through its unique_ptrs.
    return page;
}

void addBrandButtons(DepartmentPage& page, const TPageControl& pages) {
    const PageButtons& row = page.layout->brandButtons;
    // The pages are laid out only when the window is first shown; their
    // height is the page control's less its row of tabs and frame.
    const int pageHeight = pages.height() - pages.tabBar()->sizeHint().height() - 4;
    // next advances along x for a bottom row and along y for a right-edge column.
    QPoint next(kMargin, 0);
    for (const BrandButton& brandButton : row.buttons) {
        auto* button = new TButton(QString::fromUtf8(brandButton.caption), page.TabSheet);
        button->setObjectName(QString::fromUtf8(brandButton.name));
        const auto [width, height] = brandButton.size;
        switch (row.place) {
        case ButtonsPlace::AlongTheBottom:
            // Each button's foot stands 4 px above the page's foot. Computers' three buttons go at
            // x 8, 137 and 258.
            button->setGeometry(next.x(), pageHeight - height - 4, width, height);
            next.rx() += width;
            break;
        case ButtonsPlace::DownTheRightEdge:
            // The column stands 2 px inside the page's right edge: Clothes' two 161-wide buttons
            // go at x 632, y 0 and 121.
            button->setGeometry(kPageWidth - width - 2, next.y(), width, height);
            next.ry() += height;
            break;
        }
        button->setCursor(handCursor());
        // With no family in the row the button keeps its default font; only Clothes sets one
        // (Comic Sans MS, 8 points, bold).
        if (!row.fontFamily.empty())
            button->setFont(vclFont(row.fontFamily, row.points, row.styles));
        if (brandButton.red)
            setFontColor(*button, Qt::red);
        page.brandButtons.push_back(button);
    }
}

} // namespace brovix::app
