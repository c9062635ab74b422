#include "app/brand_form.h"

#include "platform/data/TADODataSet.h"
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBRichEdit.h"
#include "platform/controls/TDBText.h"
#include "platform/data/TDataSource.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "common/contract.h"
#include "app/department_links.h"
#include "platform/forms/std_controls.h"
#include "platform/controls/vcl_font.h"

using namespace brovix::platform;
using brovix::app::BrandFont;
using brovix::app::BrandLayout;
using brovix::app::BrandRow;
using brovix::app::BrandViewKind;

namespace {

constexpr std::string_view kSans = "MS Sans Serif";

void applyFont(QWidget& widget, const BrandFont& font) {
    widget.setFont(vclFont(kSans, font.points, font.styles));
    if (font.red)
        setFontColor(widget, Qt::red);
}

TDBText* addHiddenField(QWidget* form, const brovix::app::BrandAddress& address,
                        brovix::data::TDataSource* source) {
    auto* field = new TDBText(form);
    field->setObjectName(QString::fromUtf8(address.controlName));
    field->setAccessibleName(QString::fromUtf8(address.column));
    field->setVisible(false);
    field->Bind(source, address.column);
    return field;
}

} // namespace

TBrandForm::TBrandForm(const BrandLayout& layout) : m_layout(layout) {
    setObjectName(QString::fromUtf8(layout.objectName));
    setCaption(QString::fromUtf8(layout.caption));
    setBorderStyle(BorderStyle::Dialog);
    setStayOnTop(true);
    setClientSize(layout.clientWidth, layout.clientHeight);
    setFont(vclFont(kSans, 8));

    m_dataSet = std::make_unique<brovix::data::TADODataSet>(&m_dataErrors);
    ADODataSet1 = m_dataSet.get();
    ADODataSet1->SetConnectionString(std::string(brovix::contract::kCatalogConnectionString));
    ADODataSet1->SetCommandText(std::string(layout.commandText));
    ADODataSet1->SetCommandType(brovix::data::TCommandType::cmdText);
    ADODataSet1->SetCursorType(brovix::data::TCursorType::ctStatic);
    ADODataSet1->SetCursorLocation(brovix::data::TCursorLocation::clUseClient);
    ADODataSet1->SetLockType(brovix::data::TADOLockType::ltOptimistic);
    ADODataSet1->SetExecuteOptions(0);
    ADODataSet1->SetMaxRecords(0);
    m_dataSource = std::make_unique<brovix::data::TDataSource>();
    DataSource1 = m_dataSource.get();
    DataSource1->SetDataSet(ADODataSet1);

    int labelNumber = 0;
    for (const BrandRow& row : layout.rows) {
        auto* label = new TLabel(QString::fromUtf8(row.caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(++labelNumber));
        applyFont(*label, row.captionFont);
        label->adjustSize();
        label->move(row.captionX, row.captionY);

        QWidget* view = nullptr;
        switch (row.kind) {
        case BrandViewKind::Field: {
            auto* field = new TDBText(this);
            field->setObjectName(QString::fromUtf8(row.controlName));
            field->Bind(DataSource1, row.column);
            view = field;
            break;
        }
        case BrandViewKind::TextBox: {
            auto* memo = new TDBMemo(this);
            memo->setObjectName(QString::fromUtf8(row.controlName));
            memo->Bind(DataSource1, row.column);
            view = memo;
            break;
        }
        case BrandViewKind::RichText: {
            auto* rich = new TDBRichEdit(this);
            rich->setObjectName(QString::fromUtf8(row.controlName));
            rich->Bind(DataSource1, row.column);
            view = rich;
            break;
        }
        case BrandViewKind::Photo:
            WebBrowser1 = new TWebBrowser(this);
            WebBrowser1->setObjectName(QString::fromUtf8(row.controlName));
            view = WebBrowser1;
            break;
        }
        if (row.kind != BrandViewKind::Photo)
            applyFont(*view, row.font);
        view->setAccessibleName(label->text());
        view->setGeometry(row.x, row.y, row.width, row.height);
    }

    m_productLink = addHiddenField(this, layout.productLink, DataSource1);
    m_photoUrl = addHiddenField(this, layout.photoUrl, DataSource1);

    HyperLink1 = new THyperLink(this);
    HyperLink1->setObjectName("HyperLink1");
    HyperLink1->setFont(vclFont(kSans, 12, fsBold | fsUnderline));
    HyperLink1->SetBorderStyle(THyperLink::BorderStyle::Sunken);
    HyperLink1->SetColor(layout.linkBackground == brovix::app::LinkBackground::Silver
                             ? kClSilver
                             : palette().color(QPalette::Window));
    HyperLink1->SetCaption(QString::fromUtf8(layout.linkCaption));
    HyperLink1->move(layout.linkX, layout.linkY);
    HyperLink1->OnClick = [this] { HyperLink1Click(HyperLink1); };

    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName("DBNavigator1");
    DBNavigator1->setAccessibleName("Record navigator");
    DBNavigator1->setGeometry(layout.navigatorX, layout.navigatorY, layout.navigatorWidth,
                              layout.navigatorHeight);
    DBNavigator1->SetDataSource(DataSource1);
    DBNavigator1->OnClick = [this](TNavigateBtn button) { DBNavigator1Click(DBNavigator1, button); };
}

TBrandForm::~TBrandForm() = default;

void TBrandForm::linkClick() {
    HyperLink1->SetHREF(brovix::app::boundFieldText(*m_productLink, "ADODataSet1"));
    WebBrowser1->Navigate(brovix::app::boundFieldText(*m_photoUrl, "ADODataSet1"));
}

void TBrandForm::navigatorClick() {
    WebBrowser1->Navigate(brovix::app::boundFieldText(*m_photoUrl, "ADODataSet1"));
}
