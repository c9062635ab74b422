/*
 * Builds a dialog-style, always-on-top form from a layout description. It creates a catalog data
 * set from the layout's command and a data source over it, then adds a positioned label and view
 * for each row; field, memo and rich-text views bind to a column. Two hidden fields hold the
 * current record's product link and photo URL. A hyperlink click reads both, setting the link's
 * HREF and loading the photo into the browser; any navigator click reloads the photo. The data set
 * and source are owned by unique_ptr members while ADODataSet1 and DataSource1 point at them, and
 * every widget is parented to the form.
 */
#include "app/brand_form.h"

#include "app/catalog_data_set.h"
#include "app/department_links.h"
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBRichEdit.h"
#include "platform/controls/TDBText.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/std_controls.h"
#include "platform/controls/vcl_font.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"

using namespace brovix::platform;
using brovix::app::BrandFont;
using brovix::app::BrandLayout;
using brovix::app::BrandRow;
using brovix::app::BrandViewKind;

namespace {

// One font family for the whole form; only size, styles and colour vary per control.
constexpr std::string_view kSans = "MS Sans Serif";

// The colour changes only when the layout flags red; otherwise the widget keeps the inherited
// colour.
void applyFont(QWidget& widget, const BrandFont& font) {
    widget.setFont(vclFont(kSans, font.points, font.styles));
    if (font.red)
        setFontColor(widget, Qt::red);
}

// A hidden TDBText bound to the address's column, with the column name as its accessible name. It
// shows nothing and is only read through boundFieldText by the click handlers.
TDBText* addHiddenField(QWidget* form, const brovix::app::BrandAddress& address,
                        brovix::data::TDataSource* source) {
    auto* field = new TDBText(form);
    field->setObjectName(QString::fromUtf8(address.control));
    field->setAccessibleName(QString::fromUtf8(address.column));
    field->setVisible(false);
    field->Bind(source, address.column);
    return field;
}

} // namespace

TBrandForm::TBrandForm(const BrandLayout& layout) : m_layout(layout) {
    setObjectName(QString::fromUtf8(layout.objectName));
    SetCaption(QString::fromUtf8(layout.caption));
    SetBorderStyle(BorderStyle::Dialog);
    SetStayOnTop(true);
    SetClientSize(layout.clientSize.width, layout.clientSize.height);
    setFont(vclFont(kSans, 8));

    m_dataSet = brovix::app::makeCatalogDataSet(layout.command, m_dataErrors);
    ADODataSet1 = m_dataSet.get();
    m_dataSource = std::make_unique<brovix::data::TDataSource>();
    DataSource1 = m_dataSource.get();
    // DataSource1 is attached to the data set before any row is built, and every bound view below
    // binds through DataSource1.
    DataSource1->SetDataSet(ADODataSet1);

    // Labels are named Label1, Label2 and so on, in layout row order.
    int labelNumber = 0;
    for (const BrandRow& row : layout.rows) {
        auto* label = new TLabel(QString::fromUtf8(row.label.caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(++labelNumber));
        applyFont(*label, row.label.font);
        // The label is sized to its own text; the layout supplies only its position.
        label->adjustSize();
        label->move(row.label.at.x, row.label.at.y);

        QWidget* view = nullptr;
        switch (row.view.kind) {
        case BrandViewKind::Field: {
            auto* field = new TDBText(this);
            field->setObjectName(QString::fromUtf8(row.view.control));
            field->Bind(DataSource1, row.view.column);
            view = field;
            break;
        }
        case BrandViewKind::TextBox: {
            auto* memo = new TDBMemo(this);
            memo->setObjectName(QString::fromUtf8(row.view.control));
            memo->Bind(DataSource1, row.view.column);
            view = memo;
            break;
        }
        case BrandViewKind::RichText: {
            auto* rich = new TDBRichEdit(this);
            rich->setObjectName(QString::fromUtf8(row.view.control));
            rich->Bind(DataSource1, row.view.column);
            view = rich;
            break;
        }
        // The photo view is not bound to a column; it is loaded by URL in the click handlers. If
        // several rows are photos, WebBrowser1 keeps the last one.
        case BrandViewKind::Photo:
            WebBrowser1 = new TWebBrowser(this);
            WebBrowser1->setObjectName(QString::fromUtf8(row.view.control));
            view = WebBrowser1;
            break;
        }
        // The photo browser keeps the form's font; the other views take the row's font.
        if (row.view.kind != BrandViewKind::Photo)
            applyFont(*view, row.view.font);
        // Each view is named after its label's caption, which ties the two together for assistive
        // tools.
        view->setAccessibleName(label->text());
        view->setGeometry(row.view.box.x, row.view.box.y, row.view.box.width, row.view.box.height);
    }

    m_productLink = addHiddenField(this, layout.productLink, DataSource1);
    m_photoUrl = addHiddenField(this, layout.photoUrl, DataSource1);

    HyperLink1 = new THyperLink(this);
    HyperLink1->setObjectName("HyperLink1");
    HyperLink1->setFont(vclFont(kSans, 12, fsBold | fsUnderline));
    HyperLink1->SetBorderStyle(THyperLink::BorderStyle::Sunken);
    // Silver when the layout asks for it; otherwise the palette's window colour, so the link
    // blends into the form.
    HyperLink1->SetColor(layout.link.background == brovix::app::LinkBackground::Silver
                             ? kClSilver
                             : palette().color(QPalette::Window));
    HyperLink1->SetCaption(QString::fromUtf8(layout.link.caption));
    HyperLink1->move(layout.link.at.x, layout.link.at.y);
    HyperLink1->OnClick = [this] { HyperLink1Click(HyperLink1); };

    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName("DBNavigator1");
    DBNavigator1->setAccessibleName("Record navigator");
    DBNavigator1->setGeometry(layout.navigator.x, layout.navigator.y, layout.navigator.width,
                              layout.navigator.height);
    DBNavigator1->SetDataSource(DataSource1);
    DBNavigator1->OnClick = [this](TNavigateBtn button) { DBNavigator1Click(DBNavigator1, button); };

    // Esc hides the window as its close box does; the navigator's keys act
    // from anywhere in it.
    SetClosedByEscape();
    SetKeysText(TDBNavigator::KeysText());
}

TBrandForm::~TBrandForm() = default;

void TBrandForm::HyperLink1Click(QObject* /*Sender*/) {
    // Both values are read from the hidden fields at click time, so they follow the record that
    // navigation has moved to.
    HyperLink1->SetHREF(brovix::app::boundFieldText(*m_productLink, "ADODataSet1"));
    WebBrowser1->Navigate(brovix::app::boundFieldText(*m_photoUrl, "ADODataSet1"));
}

// Every navigator button, whichever it is, reloads the photo from the current record's URL field.
void TBrandForm::DBNavigator1Click(QObject* /*Sender*/, TNavigateBtn /*Button*/) {
    WebBrowser1->Navigate(brovix::app::boundFieldText(*m_photoUrl, "ADODataSet1"));
}
