// The five brand windows over a real catalog: their layouts, the first
// record, the link and navigator handing the stored addresses on verbatim
// (to a recording xdg-open and a web view served on 127.0.0.1), empty and
// failed tables, and the main window's brand buttons.
#include "app/brand_layouts.h"
#include "app/tesk1.h"
#include "app/tesk_brand_products.h"
#include "platform/controls/TDBMemo.h"
#include "platform/controls/TDBNavigator.h"
#include "platform/controls/TDBRichEdit.h"
#include "platform/controls/TDBText.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/hand_cursor.h"
#include "platform/controls/std_controls.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/dialogs/message_box_seam.h"
#include "platform/forms/TApplication.h"
#include "support/catalog_fixture.h"
#include "support/layout_overlaps.h"
#include "support/window_test_base.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTest>

using namespace brovix;
using platform::TNavigateBtn;

namespace {

// Stored addresses go out exactly as stored: an ampersand, blanks, a number
// sign and non-ASCII letters included.
const std::string kOddLink = "http://shop.example/p?a=1&b=two words&n=Crème#top";
// A photo address with a blank, an ampersand and a non-ASCII letter, which must reach the web view
// unchanged.
const std::string kOddPhoto = "http://img.example/pf 1&x=é.jpg";
// The second Paul Frederick record's photo; the view lands here after one step forward.
const std::string kPhoto2 = "http://img.example/pf2.jpg";

// Builds the catalog the test base writes for every test. It has the twelve tables other than the
// brand ones (comp, ten with a shared column set, top_10), each with one row, and the five brand
// tables the windows read.
std::vector<catalog::Table> brandCatalog() {
    std::vector<catalog::Table> tables;
    const std::vector<std::string> standard{"Product_SKU", "Product_Name",  "Category",
                                            "MSRP",        "Product_Price", "Short_Description"};
    tables.push_back(test::textTable("comp",
                                     {"Product_SKU", "Product_Short_Name", "Brand_Name", "Category", "MSRP",
                                      "Product_Price", "Short_Description"},
                                     {{"1", "n", "b", "c", "2", "1", "d"}}));
    // Ten tables share one column set, each with a single row.
    for (const char* name : {"bed_bath", "clothes2", "gift_gadget_toy", "home", "house", "jewelry_watches",
                             "luggage", "health", "sport", "worldstock"})
        tables.push_back(test::textTable(name, standard, {{"1", "n", "c", "2", "1", "d"}}));
    tables.push_back(
        test::textTable("top_10", {"Product_SKU", "Product_Name", "Product_Price"}, {{"1", "n", "1"}}));

    // Two rows, so the navigator has a record to step to. The first description is RTF that the
    // rich edit must show as plain "Bold cotton", and the first link and photo carry the odd
    // characters.
    tables.push_back(test::textTable(
        "woman_clothes",
        {"productName", "retailPrice", "longProductDescription", "productURL", "productImageURL"},
        {{"Shirt & Tie", "49.99", R"({\rtf1 {\b Bold} cotton})", kOddLink, kOddPhoto},
         {"Blouse", "59", "plain", "http://shop.example/pf2", kPhoto2}}));
    auto carbarela = test::textTable(
        "carbarela",
        {"Product_Name", "Retail_Price", "Short_Product_Description", "Product_URL", "Product_Image_URL"},
        {{"Bikini", "25", "swim", "", "http://img.example/c1.jpg"}});
    // textTable makes every cell text, so the link cell is replaced by an empty Value afterwards.
    // A click must then store and open nothing.
    carbarela.rows[0][3] = catalog::Value{}; // NULL product link
    tables.push_back(carbarela);
    // Extra columns, in another letter case, are read and ignored.
    tables.push_back(test::textTable(
        "fujitsu",
        {"SKU", "product_name", "PRICE", "Short_Product_Description", "Product_URL", "Product_Image_URL"},
        {{"9", "LifeBook", "999", "laptop", "http://shop.example/f1", ""}}));
    // A name long enough to wrap in its memo, and a photo address with the file scheme, which the
    // web view refuses (see refusedPhotoAddress).
    tables.push_back(test::textTable("dell",
                                     {"Product_Name", "Manufacturer_Name", "Retail_Price",
                                      "Short_Product_Description", "Product_URL", "Product_Image_URL"},
                                     {{"Inspiring 15 Laptop with a Very Long Product Name for Small Boxes",
                                       "Dell", "499", "d", "http://shop.example/d1", "file:///etc/passwd"}}));
    // No rows: the empty-table case for the navigator and the link.
    tables.push_back(test::textTable("toshiba",
                                     {"Product_Name", "Primary_Category", "Retail_Price", "Sale_Price",
                                      "Short_Product_Description", "Product_URL", "Product_Image_URL"},
                                     {}));
    return tables;
}

/// The five windows, made in their start-up order and known by their window
/// references, as the main window's buttons find them.
struct BrandWindows {
    // The members are built in declaration order, which is the start-up order. They are destroyed
    // in reverse, after the destructor body has run.
    std::unique_ptr<TPf_form> pf = std::make_unique<TPf_form>();
    std::unique_ptr<Tcarba_form> carba = std::make_unique<Tcarba_form>();
    std::unique_ptr<Tfujitsu_form> fujitsu = std::make_unique<Tfujitsu_form>();
    std::unique_ptr<Tdell_form> dell = std::make_unique<Tdell_form>();
    std::unique_ptr<Ttoshiba_form> toshiba = std::make_unique<Ttoshiba_form>();

    // Points the global window references at these instances, so the main window's buttons reach
    // the windows made here.
    BrandWindows() {
        Pf_form = pf.get();
        carba_form = carba.get();
        fujitsu_form = fujitsu.get();
        dell_form = dell.get();
        toshiba_form = toshiba.get();
    }
    // Runs before the unique_ptr members destroy the forms, so no global reference is left
    // pointing at a destroyed window.
    ~BrandWindows() {
        Pf_form = nullptr, carba_form = nullptr, fujitsu_form = nullptr, dell_form = nullptr,
        toshiba_form = nullptr;
    }
    // Copying would set and clear the same globals twice.
    BrandWindows(const BrandWindows&) = delete;
    BrandWindows& operator=(const BrandWindows&) = delete;

    // Matches on the meta-object's class name. An unknown name ends the run through qFatal, which
    // does not return, so no reference is left unreturned.
    TBrandForm& byClass(const QString& className) {
        for (TBrandForm* window : all())
            if (className == window->metaObject()->className())
                return *window;
        qFatal("no brand window %s", qPrintable(className));
    }
    // Same order as Button1 to Button5, which brandButtons relies on when it pairs index i with
    // button i.
    std::array<TBrandForm*, 5> all() {
        return {pf.get(), carba.get(), fujitsu.get(), dell.get(), toshiba.get()};
    }
};

// Uses the view's explicit length, since a string_view need not end in a null.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void clickLink(platform::THyperLink* link) {
    // Clicking at the centre puts both press and release inside the link, so it counts as a click
    // on it.
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
}

// "name px flags": the font's pixel size, then b(old), s(truck out), r(ed).
QString styleOf(QWidget& widget) {
    // Worked example: a bold, red, 16 px Label3 gives "Label3 16 br". A plain 13 px one gives
    // "Label3 13 " with a trailing blank, as the Fujitsu row expects.
    const QFont& font = widget.font();
    QString flags;
    if (font.bold())
        flags += 'b';
    if (font.strikeOut())
        flags += 's';
    if (widget.palette().color(QPalette::WindowText) == QColor(Qt::red))
        flags += 'r';
    return QStringLiteral("%1 %2 %3").arg(widget.objectName()).arg(font.pixelSize()).arg(flags);
}

} // namespace

// From its use here, the base gives each test a fresh catalog (fixture), a local web server (web),
// a recording opener (opener) and openedSoFar.
class TestBrandWindows : public test::WindowTestBase {
    Q_OBJECT

public:
    // The base is handed the builder, not its tables, and builds the catalog from it.
    TestBrandWindows() : WindowTestBase(brandCatalog) {}

private slots:
    // Each window as its row describes it, checked against the facts a
    // wrong row would change: caption, size, table, captions, controls,
    // columns and styles.
    void windowsAreLaidOutAsDesigned_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("views");  // "control:column:size"
        QTest::addColumn<QStringList>("hidden"); // product link control:column, photo control:column
        QTest::addColumn<QStringList>("styles"); // see styleOf()
        QTest::addColumn<QString>("link");
        QTest::addColumn<QColor>("linkBackground");
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("navigator");

        // The link's caption is this text plus a run of dots whose length differs per window, from
        // two to six.
        const QString more = "Click here for more info";
        const QColor silver(0xC0, 0xC0, 0xC0);
        // The palette's window colour of a fresh widget: the Paul Frederick link keeps the default
        // background, while the other four are silver.
        const QColor buttonFace = QWidget().palette().color(QPalette::Window);
        // Pixel sizes at 96 dpi: 8 pt 11, 10 pt 13, 12 pt 16.
        QTest::newRow("Paul Frederick")
            << "TPf_form"
            << "Pf_form"
            << "Paul Frederick Woman Clothes Product" << QSize(617, 257) << "select * from woman_clothes"
            << QStringList{"Product Name :", "Description", "Our Selling Price US$", "Photo "}
            << QStringList{"DBText1:productName:491x19", "DBRichEdit1:longProductDescription:185x89",
                           "DBText3:retailPrice:100x24"}
            << QStringList{"DBText4:productURL", "DBText2:productImageURL"}
            << QStringList{"Label1 13 b",  "DBText1 11 b",  "Label2 13 b", "DBRichEdit1 13 b",
                           "Label3 16 br", "DBText3 16 br", "Label4 13 b"}
            << more + "....." << buttonFace << QSize(209, 182) << QSize(264, 65);
        // Carbarella's price label is red as well as bold, unlike Paul Frederick's, and its
        // description is a memo rather than a rich edit.
        QTest::newRow("Carbarella") << "Tcarba_form"
                                    << "carba_form"
                                    << "Carbarella Products" << QSize(618, 256) << "select * from carbarela"
                                    << QStringList{"Product Name ", "Our Selling Price US $", "Description",
                                                   "Photo"}
                                    << QStringList{"DBText1:Product_Name:492x21",
                                                   "DBText2:Retail_Price:160x24",
                                                   "DBMemo1:Short_Product_Description:129x129"}
                                    << QStringList{"DBText4:Product_URL", "DBText3:Product_Image_URL"}
                                    << QStringList{"Label1 13 b",   "DBText1 13 b", "Label2 13 br",
                                                   "DBText2 16 br", "Label3 13 b",  "DBMemo1 13 b",
                                                   "Label4 13 b"}
                                    << more + "..." << silver << QSize(185, 150) << QSize(224, 89);
        // Label3 and Label4 here are not bold: their style strings end in a blank with no flags.
        QTest::newRow("Fujitsu") << "Tfujitsu_form"
                                 << "fujitsu_form"
                                 << "Fujitsu Product" << QSize(620, 259) << "select * from fujitsu"
                                 << QStringList{"Product Name", "Our Selling Price US $", "Description",
                                                "Photo"}
                                 << QStringList{"DBText1:Product_Name:268x21", "DBText2:Price:170x24",
                                                "DBMemo1:Short_Product_Description:209x89"}
                                 << QStringList{"DBText4:Product_URL", "DBText3:Product_Image_URL"}
                                 << QStringList{"Label1 13 b",   "DBText1 13 b", "Label2 16 br",
                                                "DBText2 16 br", "Label3 13 ",   "DBMemo1 13 b",
                                                "Label4 13 "}
                                 << more + "......" << silver << QSize(217, 169) << QSize(224, 41);
        // Dell's name is a memo, so a long name wraps, and five labels include a Brand line.
        QTest::newRow("Dell")
            << "Tdell_form"
            << "dell_form"
            << "Dell Product" << QSize(618, 262) << "select * from dell"
            << QStringList{"Product Name", "Brand", "Our Selling Price US $", "Description", "Photo"}
            << QStringList{"DBMemo1:Product_Name:185x49", "DBText1:Manufacturer_Name:185x17",
                           "DBText2:Retail_Price:130x24", "DBMemo2:Short_Product_Description:185x89"}
            << QStringList{"DBText4:Product_URL", "DBText5:Product_Image_URL"}
            << QStringList{"Label1 13 b",   "DBMemo1 11 b", "Label2 11 b",  "DBText1 11 b", "Label3 16 br",
                           "DBText2 16 br", "Label4 11 b",  "DBMemo2 13 b", "Label5 11 "}
            << more + ".." << silver << QSize(193, 150) << QSize(224, 49);
        // Toshiba shows a retail price struck out (the "s" flag on DBText3) beside the red sale
        // price.
        QTest::newRow("Toshiba") << "Ttoshiba_form"
                                 << "toshiba_form"
                                 << "Toshiba Products" << QSize(617, 265) << "select * from toshiba"
                                 << QStringList{"Product Name ",          "Category",    "Retail Price US$",
                                                "Our Selling Price US $", "Description", "Photo"}
                                 << QStringList{"DBText1:Product_Name:200x19",
                                                "DBText2:Primary_Category:200x19",
                                                "DBText3:Retail_Price:200x19", "DBText4:Sale_Price:130x24",
                                                "DBMemo1:Short_Product_Description:185x89"}
                                 << QStringList{"DBText6:Product_URL", "DBText5:Product_Image_URL"}
                                 << QStringList{"Label1 13 b",  "DBText1 11 b",  "Label2 13 b",
                                                "DBText2 11 b", "Label3 13 b",   "DBText3 11 bs",
                                                "Label4 16 br", "DBText4 16 br", "Label5 13 b",
                                                "DBMemo1 13 b", "Label6 11 b"}
                                 << more + "..." << silver << QSize(228, 150) << QSize(224, 41);

        // Every window has its facts above.
        QStringList described;
        // The layout table must list exactly these five, in this order. A window added there
        // without a row above makes this compare fail.
        for (const app::BrandLayout& row : app::brandLayouts())
            described << q(row.className);
        QCOMPARE(described,
                 (QStringList{"TPf_form", "Tcarba_form", "Tfujitsu_form", "Tdell_form", "Ttoshiba_form"}));
    }
    void windowsAreLaidOutAsDesigned() {
        QFETCH(QString, className);
        QFETCH(QString, object);
        QFETCH(QString, caption);
        QFETCH(QSize, clientSize);
        QFETCH(QString, command);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, views);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, styles);
        QFETCH(QString, link);
        QFETCH(QColor, linkBackground);
        QFETCH(QSize, photo);
        QFETCH(QSize, navigator);

        // A column its table lacks is reported, not waited on.
        auto& seam = *dialogs::MessageBoxSeam::find();
        // Up to five boxes would be answered at once instead of blocking. The next check then
        // requires that none was shown.
        seam.setNextAnswer(dialogs::MessageAnswer::Ok, 5);
        // All five windows are built for each row, though a row checks only one, so building the
        // others must not raise boxes either.
        BrandWindows windows;
        QCOMPARE(seam.shown().size(), std::size_t(0));
        TBrandForm& form = windows.byClass(className);
        const app::BrandLayout& row = app::brandLayout(className.toStdString());
        // The form must hold the very row the layout table returns, compared by address.
        QCOMPARE(&form.Layout(), &row);
        QCOMPARE(form.objectName(), object);
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(form.size(), clientSize);
        // Equal minimum and maximum sizes are what keep the user from resizing.
        QCOMPARE(form.minimumSize(), form.maximumSize()); // no resizing
        const Qt::WindowFlags flags = form.windowFlags();
        // The masked type must be exactly a dialog, and the hint checks below allow a close box
        // but neither minimize nor maximize.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(form.isHidden()); // until its button shows it
        // 11 px is 8 pt at 96 dpi, the window's base font by the note in the data function.
        QCOMPARE(form.font().pixelSize(), 11);
        QCOMPARE(QString::fromStdString(form.ADODataSet1->CommandText()), command);
        // The command is checked against both this test's table and the layout row, so the two
        // cannot drift apart.
        QCOMPARE(form.ADODataSet1->CommandText(), std::string(row.command));
        // Active because the catalog exists. missingCatalog covers the opposite.
        QVERIFY(form.ADODataSet1->Active());
        QCOMPARE(form.DataSource1->DataSet(), form.ADODataSet1);

        QStringList labelTexts;
        // The labels are compared as one ordered list, so a wrong, missing, extra or reordered
        // label fails.
        for (auto* label : form.findChildren<platform::TLabel*>())
            labelTexts << label->text();
        QCOMPARE(labelTexts, labels);

        for (const QString& entry : views) {
            // An entry such as "DBText1:productName:491x19" splits into the control's name, its
            // column and its width x height.
            auto* view = form.findChild<QWidget*>(entry.section(':', 0, 0));
            QVERIFY2(view, qPrintable(entry));
            QVERIFY(view->isVisibleTo(&form));
            std::string column;
            // Only the three data-aware kinds yield a column. Any other control leaves it empty
            // and fails the compare below.
            if (auto* text = qobject_cast<platform::TDBText*>(view)) {
                column = text->DataField();
            } else if (auto* memo = qobject_cast<platform::TDBMemo*>(view)) {
                column = memo->DataField();
                QVERIFY(memo->isReadOnly());
            } else if (auto* rich = qobject_cast<platform::TDBRichEdit*>(view)) {
                column = rich->DataField();
                QVERIFY(rich->isReadOnly());
            }
            QCOMPARE(QString::fromStdString(column), entry.section(':', 1, 1));
            // section(':', 2) takes everything after the second colon, i.e. the "491x19" part.
            QCOMPARE(QStringLiteral("%1x%2").arg(view->width()).arg(view->height()), entry.section(':', 2));
        }
        // Each window shows its description in a memo named DBMemo1 or in a rich edit.
        QVERIFY(form.findChild<platform::TDBMemo*>("DBMemo1") || form.findChild<platform::TDBRichEdit*>());
        // The hidden controls carry the record's product link and photo address, compared as
        // "name:column" against the hidden list.
        QCOMPARE(form.ProductLinkControl().objectName() + ':' +
                     QString::fromStdString(form.ProductLinkControl().DataField()),
                 hidden[0]);
        QCOMPARE(form.PhotoUrlControl().objectName() + ':' +
                     QString::fromStdString(form.PhotoUrlControl().DataField()),
                 hidden[1]);
        QVERIFY(!form.ProductLinkControl().isVisibleTo(&form));
        QVERIFY(!form.PhotoUrlControl().isVisibleTo(&form));

        QStringList seen;
        // The first word of each style names the control. styleOf rebuilds the whole string, so a
        // wrong size or flag shows up in the diff.
        for (const QString& style : styles)
            seen << styleOf(*form.findChild<QWidget*>(style.section(' ', 0, 0)));
        QCOMPARE(seen, styles);

        // Each label and what it labels where the row puts them.
        int labelNumber = 0;
        // Rows pair Label1, Label2, ... in order with the control each one labels.
        for (const app::BrandRow& line : row.rows) {
            auto* label = form.findChild<platform::TLabel*>(QStringLiteral("Label%1").arg(++labelNumber));
            QVERIFY(label);
            QCOMPARE(label->text(), q(line.label.caption));
            QCOMPARE(label->pos(), QPoint(line.label.at.x, line.label.at.y));
            auto* view = form.findChild<QWidget*>(q(line.view.control));
            QVERIFY2(view, line.view.control.data());
            const app::Box box = line.view.box;
            QCOMPARE(view->geometry(), QRect(box.x, box.y, box.width, box.height));
            // The control takes its label's text as accessible name, for assistive tools.
            QCOMPARE(view->accessibleName(), label->text());
        }
        QCOMPARE(form.HyperLink1->pos(), QPoint(row.link.at.x, row.link.at.y));
        const app::Box navigatorBox = row.navigator;
        QCOMPARE(form.DBNavigator1->geometry(),
                 QRect(navigatorBox.x, navigatorBox.y, navigatorBox.width, navigatorBox.height));

        platform::THyperLink* hyperLink = form.HyperLink1;
        QCOMPARE(hyperLink->objectName(), QStringLiteral("HyperLink1"));
        QCOMPARE(hyperLink->Caption(), link);
        QCOMPARE(hyperLink->GetBorderStyle(), platform::THyperLink::BorderStyle::Sunken);
        QCOMPARE(hyperLink->Color(), linkBackground);
        QCOMPARE(hyperLink->NotPressedColor(), QColor(Qt::blue));
        QVERIFY(hyperLink->font().bold() && hyperLink->font().underline());
        QCOMPARE(hyperLink->font().pixelSize(), 16);
        // Compared pixel by pixel, so any other hand picture fails.
        QCOMPARE(hyperLink->cursor().pixmap().toImage(),
                 brovix::platform::handCursor().pixmap().toImage()); // our own hand
        QCOMPARE(form.WebBrowser1->objectName(), QStringLiteral("WebBrowser1"));
        QCOMPARE(form.WebBrowser1->size(), photo);
        QCOMPARE(form.DBNavigator1->objectName(), QStringLiteral("DBNavigator1"));
        QCOMPARE(form.DBNavigator1->size(), navigator);
        QCOMPARE(form.DBNavigator1->DataSource(), form.DataSource1);

        // Everything lies inside the client area, and nothing on anything
        // else; every control is named, for finding and for assistive tools.
        for (auto* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(!child->objectName().isEmpty(), child->metaObject()->className());
            QVERIFY2(!child->accessibleName().isEmpty(), qPrintable(child->objectName()));
            if (child->isVisibleTo(&form))
                QVERIFY2(form.rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
        // The helper lists each overlapping pair. An empty join means none.
        QCOMPARE(test::overlappingControls(form).join("; "), QString());
    }

    // A window shows its table's first record, a blank photo view and a link
    // without a target.
    void firstRecord() {
        BrandWindows windows;
        TPf_form& pf = *windows.pf;
        // Shirt & Tie is the first woman_clothes row, so the data set opens on its first record.
        QCOMPARE(pf.findChild<platform::TDBText*>("DBText1")->text(), QStringLiteral("Shirt & Tie"));
        QCOMPARE(pf.findChild<platform::TDBRichEdit*>("DBRichEdit1")->toPlainText(),
                 QStringLiteral("Bold cotton"));
        // Empty until the first link click: opening a window stores no target.
        QCOMPARE(pf.HyperLink1->HREF(), std::string());
        // No photo is loaded until the link or the navigator asks for one.
        QCOMPARE(pf.WebBrowser1->NavigateCount(), 0);
        auto* dellName = windows.dell->findChild<platform::TDBMemo*>("DBMemo1");
        // Word wrap at the memo's width is what keeps Dell's long name visible in a 185-wide box.
        QCOMPARE(dellName->lineWrapMode(), QPlainTextEdit::WidgetWidth); // long names wrap
        QCOMPARE(dellName->toPlainText(),
                 QStringLiteral("Inspiring 15 Laptop with a Very Long Product Name for Small Boxes"));
        QCOMPARE(windows.fujitsu->findChild<platform::TDBText*>("DBText1")->text(),
                 QStringLiteral("LifeBook"));
        // On the first of two records Prior is off and Next is on.
        QVERIFY(!windows.pf->DBNavigator1->Button(TNavigateBtn::nbPrior)->isEnabled());
        QVERIFY(windows.pf->DBNavigator1->Button(TNavigateBtn::nbNext)->isEnabled());
        // Opening and filling all five windows showed no message box.
        QCOMPARE(dialogs::MessageBoxSeam::find()->shown().size(), std::size_t(0));
    }

    // A click stores the record's product link as it is and hands the photo
    // URL as it is to the photo view; the link then opens its target.
    void linkClick_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QStringList>("opened");
        // Both strings go through byte for byte: the stored target, the view's address and the
        // single opened address all equal the constants.
        QTest::newRow("odd characters")
            << "TPf_form" << QString::fromStdString(kOddLink) << QString::fromStdString(kOddPhoto)
            << QStringList{QString::fromStdString(kOddLink)};
        // Carbarela's empty product link: the target stays empty and nothing opens, but the photo
        // still loads.
        QTest::newRow("NULL link: nothing opens") << "Tcarba_form"
                                                  << ""
                                                  << "http://img.example/c1.jpg" << QStringList{};
        // Fujitsu's empty photo cell: the view is still navigated once, to an empty address, and
        // the link opens.
        QTest::newRow("empty photo: blank view") << "Tfujitsu_form"
                                                 << "http://shop.example/f1"
                                                 << "" << QStringList{"http://shop.example/f1"};
        // Toshiba has no record, so both addresses are empty and nothing opens.
        QTest::newRow("empty table") << "Ttoshiba_form"
                                     << ""
                                     << "" << QStringList{};
    }
    void linkClick() {
        QFETCH(QString, className);
        QFETCH(QString, href);
        QFETCH(QString, photo);
        QFETCH(QStringList, opened);
        BrandWindows windows;
        TBrandForm& form = windows.byClass(className);
        // Shown first so the mouse click reaches the link.
        form.Show();
        clickLink(form.HyperLink1);
        QCOMPARE(QString::fromStdString(form.HyperLink1->HREF()), href);
        // One navigation per click, even when the address is empty.
        QCOMPARE(form.WebBrowser1->NavigateCount(), 1);
        QCOMPARE(QString::fromStdString(form.WebBrowser1->LocationURL()), photo);
        // The addresses the recording opener received, in order; an empty list means it was never
        // called.
        QCOMPARE(openedSoFar(opened.size()), opened);
        QCOMPARE(dialogs::MessageBoxSeam::find()->shown().size(), std::size_t(0));
    }

    // A photo address the web view refuses (a local file): the error box, the
    // target already replaced but not opened, the view left as it was.
    void refusedPhotoAddress() {
        BrandWindows windows;
        Tdell_form& dell = *windows.dell;
        dell.Show();
        auto& seam = *dialogs::MessageBoxSeam::find();
        // One Ok answer for the expected box, so the click does not wait on it.
        seam.setNextAnswer(dialogs::MessageAnswer::Ok);
        clickLink(dell.HyperLink1);
        QCOMPARE(seam.shown().size(), std::size_t(1));
        // The box names the refused address.
        QVERIFY2(seam.shown().front().text.contains("file:///etc/passwd"),
                 qPrintable(seam.shown().front().text));
        // The target was stored before the photo was refused, yet the opener receives nothing and
        // the view's count stays at 0.
        QCOMPARE(dell.HyperLink1->HREF(), std::string("http://shop.example/d1"));
        QCOMPARE(dell.WebBrowser1->NavigateCount(), 0);
        QCOMPARE(openedSoFar(0), QStringList());
    }

    // The navigator reloads the photo for every click, also one that keeps
    // the record, and leaves the link at the record of the last link click.
    void navigatorReloadsThePhotoOnly() {
        BrandWindows windows;
        TPf_form& pf = *windows.pf;
        pf.Show();
        // The first load (photo of record one) and the first opening of kOddLink.
        clickLink(pf.HyperLink1);
        // The second load, now on Blouse's photo. The link keeps the first record's target.
        QTest::mouseClick(pf.DBNavigator1->Button(TNavigateBtn::nbNext), Qt::LeftButton);
        QCOMPARE(pf.findChild<platform::TDBText*>("DBText1")->text(), QStringLiteral("Blouse"));
        QCOMPARE(pf.WebBrowser1->LocationURL(), kPhoto2);
        QCOMPARE(pf.HyperLink1->HREF(), kOddLink);
        // Last is still enabled on the second of two rows, so it reloads the same photo: the third
        // load.
        QTest::mouseClick(pf.DBNavigator1->Button(TNavigateBtn::nbLast),
                          Qt::LeftButton); // stays on the last row
        QCOMPARE(pf.WebBrowser1->NavigateCount(), 3);
        QCOMPARE(pf.WebBrowser1->LocationURL(), kPhoto2);
        // The view's request for the photo reaches the test's web server, so the load really went
        // out.
        QVERIFY(web().waitForRequest("/pf2.jpg"));
        // Return opens the stored target, still the first record's, giving the second opening of
        // kOddLink.
        QTest::keyClick(pf.HyperLink1, Qt::Key_Return); // opens the earlier record's link
        QCOMPARE(openedSoFar(2),
                 (QStringList{QString::fromStdString(kOddLink), QString::fromStdString(kOddLink)}));
        QCOMPARE(pf.HyperLink1->HREF(), kOddLink);
    }

    // From the keyboard: the navigator's keys step the record and reload the
    // photo as its buttons do, wherever the focus is in the window; Esc hides
    // the window as its close box does, keeping record, photo and place.
    void keysStepAndEscapeHides() {
        BrandWindows windows;
        TPf_form& pf = *windows.pf;
        pf.Show();
        // Keys go to the focused widget, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(&pf));
        pf.HyperLink1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pf.HyperLink1));
        auto* name = pf.findChild<platform::TDBText*>("DBText1");
        struct Step {
            Qt::Key key;
            const char* name; // the record's name after the key
            int loads;        // photo loads so far
        };
        // Traced: PageUp on record one does nothing (Prior off, 0). Right goes to Blouse (1). End
        // reloads on the last row (2). Right at the end does nothing (Next off, 2). Home goes back
        // (3). PageDown forward again (4).
        const Step steps[] = {
            {Qt::Key_PageUp, "Shirt & Tie", 0}, // Prior disabled on the first record
            {Qt::Key_Right, "Blouse", 1},
            {Qt::Key_End, "Blouse", 2},   // Last still enabled: reloads as its click does
            {Qt::Key_Right, "Blouse", 2}, // now at the end: Next disabled
            {Qt::Key_Home, "Shirt & Tie", 3},
            {Qt::Key_PageDown, "Blouse", 4},
        };
        for (const Step& step : steps) {
            // Each key is sent with Alt to whatever has focus, which stays on the link throughout.
            QTest::keyClick(QApplication::focusWidget(), step.key, Qt::AltModifier);
            const QString at = QString("after Alt+%1").arg(QKeySequence(step.key).toString());
            QVERIFY2(name->text() == step.name, qPrintable(at));
            QVERIFY2(pf.WebBrowser1->NavigateCount() == step.loads, qPrintable(at));
        }
        QCOMPARE(pf.WebBrowser1->LocationURL(), kPhoto2);
        // Only a link click stores a target, so it is still empty here.
        QCOMPARE(pf.HyperLink1->HREF(), std::string()); // keys never set the link's target
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pf.HyperLink1));

        const QPoint place = pf.pos();
        // Esc hides the window rather than destroying it, so the second Show brings back the same
        // record, the same count and the same position.
        QTest::keyClick(pf.HyperLink1, Qt::Key_Escape);
        QVERIFY(!pf.isVisible());
        pf.Show();
        QCOMPARE(pf.pos(), place);
        QCOMPARE(name->text(), QStringLiteral("Blouse"));
        // Showing again loads nothing: the count is still the four from the keys.
        QCOMPARE(pf.WebBrowser1->NavigateCount(), 4);
        QVERIFY(pf.accessibleDescription().startsWith("Keys: Alt+Home: first record;"));
        QVERIFY(pf.accessibleDescription().endsWith("; Esc: close the window."));
    }

    void emptyTableDisablesTheNavigator() {
        // The data set is active but has no rows: every visible navigator button is off and the
        // views are empty.
        BrandWindows windows;
        Ttoshiba_form& toshiba = *windows.toshiba;
        QVERIFY(toshiba.ADODataSet1->Active());
        for (const TNavigateBtn button : platform::TDBNavigator::VisibleButtons)
            QVERIFY(!toshiba.DBNavigator1->Button(button)->isEnabled());
        QCOMPARE(toshiba.findChild<platform::TDBText*>("DBText1")->text(), QString());
        QCOMPARE(toshiba.findChild<platform::TDBMemo*>("DBMemo1")->toPlainText(), QString());
    }

    // No catalog: seventeen error boxes, the main window's twelve and then one
    // per brand window; a brand window's link then shows the closed-data-set
    // error, stores nothing, opens nothing and loads nothing.
    void missingCatalog() {
        // Removed before any window opens, so every data set fails to open.
        std::filesystem::remove(fixture().catalogPath());
        auto& seam = *dialogs::MessageBoxSeam::find();
        // Seventeen answers, counted as the twelve tables the main window opens plus one per brand
        // window. No answers left pending and 17 boxes shown means exactly that many.
        seam.setNextAnswer(dialogs::MessageAnswer::Ok, 17);
        TForm1 main;
        BrandWindows windows;
        QCOMPARE(seam.pendingAnswers(), 0);
        QCOMPARE(seam.shown().size(), std::size_t(17));
        for (TBrandForm* form : windows.all()) {
            QVERIFY(!form->ADODataSet1->Active());
            for (const TNavigateBtn button : platform::TDBNavigator::VisibleButtons)
                QVERIFY(!form->DBNavigator1->Button(button)->isEnabled());
            form->Show();
            // Cleared per window so each link click is judged by its own single box.
            seam.clear();
            seam.setNextAnswer(dialogs::MessageAnswer::Ok);
            clickLink(form->HyperLink1);
            QCOMPARE(seam.shown().size(), std::size_t(1));
            // The caption is the application title that main sets, "Brovix".
            QCOMPARE(seam.shown().front().caption, QStringLiteral("Brovix"));
            QCOMPARE(seam.shown().front().text,
                     QStringLiteral("ADODataSet1: Cannot perform this operation on a closed dataset."));
            QCOMPARE(seam.shown().front().icon, QMessageBox::Critical);
            QCOMPARE(form->HyperLink1->HREF(), std::string());
            QCOMPARE(form->WebBrowser1->NavigateCount(), 0);
        }
        QCOMPARE(openedSoFar(0), QStringList());
    }

    // Each brand button shows its window; a second press only raises it, and
    // a window closed and shown again keeps its record, photo and target.
    void brandButtons() {
        TForm1 main;
        BrandWindows windows;
        main.show();
        // Index i pairs button i with windows.all()[i], in start-up order.
        const std::array<QAbstractButton*, 5> buttons{main.Button1, main.Button2, main.Button3, main.Button4,
                                                      main.Button5};
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            QVERIFY(windows.all()[i]->isHidden());
            buttons[i]->click();
            QVERIFY(windows.all()[i]->isVisible());
            // A press shows its own window only: the later windows are still hidden.
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                QVERIFY(windows.all()[j]->isHidden());
        }

        TPf_form& pf = *windows.pf;
        clickLink(pf.HyperLink1);
        // Waits for the opener so the first link click is finished before the navigator steps.
        QVERIFY(opener().waitForCalls(1));
        QTest::mouseClick(pf.DBNavigator1->Button(TNavigateBtn::nbNext), Qt::LeftButton);
        // A second press while the window is shown only raises it: RecNo stays where Next left it.
        main.Button1->click();
        QVERIFY(pf.isVisible());
        QCOMPARE(pf.ADODataSet1->RecNo(), std::size_t(1));
        // Closing hides the window but leaves its data set open.
        pf.close();
        QVERIFY(pf.isHidden());
        QVERIFY(pf.ADODataSet1->Active());
        main.Button1->click();
        QVERIFY(pf.isVisible());
        QCOMPARE(pf.ADODataSet1->RecNo(), std::size_t(1));
        QCOMPARE(pf.HyperLink1->HREF(), kOddLink);
        QCOMPARE(pf.WebBrowser1->LocationURL(), kPhoto2);
        // Two loads in all: the link click and Next. Neither press nor re-showing reloads the
        // photo.
        QCOMPARE(pf.WebBrowser1->NavigateCount(), 2);
        QVERIFY(main.isVisible());
    }

    // Pictures of every brand window for a person to look at; set
    // BROVIX_SCREENSHOTS to a folder to have them written.
    void picturesOfEveryWindow() {
        const QString folder = qEnvironmentVariable("BROVIX_SCREENSHOTS");
        // Without the variable the test is skipped, not failed.
        if (folder.isEmpty())
            QSKIP("BROVIX_SCREENSHOTS is not set");
        QDir().mkpath(folder);
        BrandWindows windows;
        for (TBrandForm* form : windows.all()) {
            form->Show();
            // Files are named after each window's object name, e.g. Pf_form.png.
            QVERIFY(form->grab().save(QStringLiteral("%1/%2.png").arg(folder, form->objectName())));
        }
    }
};

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    // This title becomes the caption of the error boxes that missingCatalog checks.
    application.SetTitle("Brovix");
    TestBrandWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_brand_windows.moc"
