// The link label (click at the release inside, colours, cursor, size), the
// web view placeholder and the mapping of the layouts' fonts.
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/hand_cursor.h"
#include "platform/controls/vcl_font.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <map>

using namespace brovix::platform;

namespace {

// The caption shared by the link tests; in linkLooks its advance width and the font's height give
// the size the link is expected to fit itself to.
const QString kCaption = QStringLiteral("Click here for more info......");

/// The colour most pixels of `image` have.
QRgb commonest(const QImage& image) {
    // Every pixel is counted under its full QRgb value, alpha included, so the images are
    // converted to RGB32 first to make the values match the opaque colours they are compared with.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // max_element with a by-count "less" returns the first entry with the highest count, and
    // std::map iterates in ascending key order, so a tie goes to the smaller QRgb value.
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// Only the low 24 bits (red, green, blue) are compared, so the alpha of either side never affects
// the match; the scan stops at the first matching pixel.
bool contains(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

} // namespace

class TestLinkViewFonts : public QObject {
    Q_OBJECT
private slots:
    // Rows for linkClick: which button is pressed, where it is released, and how many OnClick
    // calls that must produce.
    void linkClick_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        // The markers (-1, -1) and (-2, -2) are swapped for real points in linkClick, because the
        // link's rect is only known once it has been built and fitted.
        QTest::addColumn<QPoint>("release"); // relative to the link; (-1, -1) is the centre
        QTest::addColumn<int>("clicks");
        QTest::newRow("left, released inside") << Qt::LeftButton << QPoint(-1, -1) << 1;
        // QRect::bottomRight is (width - 1, height - 1), the last pixel still inside the link, so
        // this release must still count as a click.
        QTest::newRow("left, released at the last pixel") << Qt::LeftButton << QPoint(-2, -2) << 1;
        QTest::newRow("left, released outside") << Qt::LeftButton << QPoint(-10, 3) << 0;
        // The link's height is fitted to one line of the caption, so y = 500 lies well below it.
        QTest::newRow("left, released below") << Qt::LeftButton << QPoint(3, 500) << 0;
        QTest::newRow("right button") << Qt::RightButton << QPoint(-1, -1) << 0;
    }
    void linkClick() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, release);
        QFETCH(int, clicks);
        QWidget window;
        THyperLink link(&window);
        link.SetCaption(kCaption);
        // The font is set before the window is shown, so the link sizes itself to the bold
        // underlined caption before any mouse event reaches it.
        link.setFont(vclFont("MS Sans Serif", 10, fsBold | fsUnderline));
        window.resize(400, 100);
        window.show();
        int clicked = 0;
        QColor colourInHandler;
        // The colour is read inside the handler to check that the pressed state has already been
        // left by the time OnClick runs.
        link.OnClick = [&] {
            ++clicked;
            colourInHandler = link.TextColor();
        };
        if (release == QPoint(-1, -1))
            release = link.rect().center();
        else if (release == QPoint(-2, -2))
            release = link.rect().bottomRight();
        // The press is always at the centre; only the release point varies from row to row.
        QTest::mousePress(&link, button, {}, link.rect().center());
        // Only a left press switches the link to its pressed colour.
        if (button == Qt::LeftButton)
            QCOMPARE(link.TextColor(), link.PressedColor());
        // The pointer moves to the release point first, so the link sees it leave while the button
        // is still held.
        QTest::mouseMove(&link, release);
        QTest::mouseRelease(&link, button, {}, release);
        QCOMPARE(clicked, clicks);
        if (clicks)
            QCOMPARE(colourInHandler, link.NotPressedColor()); // no longer pressed when the handler runs
        // The release processing ran the pending events: a left press gave
        // the link the focus, which shows in the hover colour.
        if (button == Qt::LeftButton)
            QVERIFY(link.hasFocus());
        // The final colour depends only on focus: a focused link shows OverColor, an unfocused one
        // NotPressedColor, whichever button was used.
        QCOMPARE(link.TextColor(), link.hasFocus() ? link.OverColor() : link.NotPressedColor());
    }

    // Checks the fixed colours: blue (0, 0, 255) when idle, green (0, 128, 0) under the pointer or
    // when it has focus, and red (255, 0, 0) while pressed.
    void linkColours() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit(&window);
        auto* link = new THyperLink(&window);
        layout->addWidget(edit);
        layout->addWidget(link);
        link->SetCaption(kCaption);
        window.show();
        // The window must be active, or setFocus and the Tab key would not move focus between its
        // widgets.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Focus goes to the edit so the link starts unfocused and shows its idle blue.
        edit->setFocus();
        QCOMPARE(link->TextColor(), QColor(0, 0, 255));

        // The enter event is built by hand from local, scene and global points and sent directly,
        // so no real pointer has to move.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->TextColor(), QColor(0, 128, 0));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(link->TextColor(), QColor(0, 0, 255));

        QTest::mousePress(link, Qt::LeftButton);
        QCOMPARE(link->TextColor(), QColor(255, 0, 0));
        // Dragging off the link while it is pressed brings back the idle blue, not the hover
        // green.
        QTest::mouseMove(link, QPoint(-20, -20));
        QCOMPARE(link->TextColor(), QColor(0, 0, 255));
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-20, -20));

        edit->setFocus(); // the press gave the link the focus
        QCOMPARE(link->TextColor(), QColor(0, 0, 255));
        // The edit was created before the link, so Qt's default Tab order moves from the edit to
        // the link.
        QTest::keyClick(edit, Qt::Key_Tab); // reached with Tab
        QCOMPARE(QApplication::focusWidget(), link);
        // Keyboard focus alone gives the hover green, with no pointer over the link.
        QCOMPARE(link->TextColor(), QColor(0, 128, 0));
    }

    void enterRunsNoClickEvent() {
        QWidget window;
        THyperLink link(&window);
        link.SetCaption(kCaption);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        link.setFocus();
        int clicked = 0;
        link.OnClick = [&] { ++clicked; };
        // Key_Return is the main keyboard's key and Key_Enter the keypad's; neither may fire
        // OnClick.
        QTest::keyClick(&link, Qt::Key_Return);
        QTest::keyClick(&link, Qt::Key_Enter);
        QCOMPARE(clicked, 0);
    }

    void linkLooks() {
        // The link has no parent and is never shown; its size comes only from its own fitting to
        // the caption and font.
        THyperLink link;
        link.setFont(vclFont("MS Sans Serif", 12, fsBold | fsUnderline));
        link.SetCaption(kCaption);
        // Cursors are compared through their pixmaps' images, since the shape alone would not tell
        // one bitmap cursor from another.
        QCOMPARE(link.cursor().pixmap().toImage(),
                 brovix::platform::handCursor().pixmap().toImage()); // our own hand
        QVERIFY(link.focusPolicy() & Qt::TabFocus);

        QFont underlined = link.font();
        underlined.setUnderline(true);
        const QFontMetrics metrics(underlined);
        // The expected size is the caption's advance width by the font's height, with no margin.
        const QSize fitted(metrics.horizontalAdvance(kCaption), metrics.height());
        QCOMPARE(link.size(), fitted);
        link.SetBorderStyle(THyperLink::BorderStyle::Sunken);
        // The sunken border adds 2 pixels on each side: 4 in width and 4 in height.
        QCOMPARE(link.size(), fitted + QSize(4, 4));
        link.SetBorderStyle(THyperLink::BorderStyle::None);
        link.setFont(vclFont("MS Sans Serif", 10, fsBold | fsUnderline)); // a smaller font shrinks it
        QVERIFY(link.width() < fitted.width());
        link.SetCaption("&Search");
        // The width equals the advance of the literal text, ampersand included, so the fitted
        // width does not treat "&" as a mnemonic marker.
        QCOMPARE(link.width(), QFontMetrics(link.font()).horizontalAdvance("&Search"));

        // Blue underlined caption on silver.
        link.SetCaption(kCaption);
        const QImage image = link.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The caption covers few pixels, so the silver (0xC0, 0xC0, 0xC0) background is the
        // commonest colour.
        QCOMPARE(QColor(commonest(image)), QColor(0xC0, 0xC0, 0xC0));
        QVERIFY(contains(image, qRgb(0, 0, 255)));
        link.SetColor(Qt::white); // a given background
        QCOMPARE(QColor(commonest(link.grab().toImage().convertToFormat(QImage::Format_RGB32))),
                 QColor(Qt::white));
    }

    void webBrowserPlaceholder() {
        TWebBrowser view;
        view.resize(161, 185);
        // Before the first Navigate the widget has no children at all, and the grab shows a white
        // area of exactly its size with no black pixel.
        QVERIFY(view.children().isEmpty()); // no web engine view before the first Navigate
        QCOMPARE(view.NavigateCount(), 0);
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(161, 185));
        QCOMPARE(QColor(commonest(image)), QColor(Qt::white));
        QVERIFY(!contains(image, qRgb(0, 0, 0)));
        // Two calls: LocationURL must give the later one, and NavigateCount counts both.
        view.Navigate("http://img.retailer.example/a&b.jpg");
        view.Navigate("http://img.retailer.example/c.jpg");
        QCOMPARE(view.LocationURL(), std::string("http://img.retailer.example/c.jpg"));
        QCOMPARE(view.NavigateCount(), 2);
    }

    // The expected pixel sizes equal the point size times 4/3, rounded: 10 pt gives 13.33, so 13;
    // 14 pt gives 18.67, so 19.
    void fonts_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::addColumn<unsigned>("styles");
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("pixels");
        QTest::newRow("MS Sans Serif 8") << "MS Sans Serif" << 8 << 0u << "Liberation Sans" << 11;
        QTest::newRow("MS Sans Serif 10 bold")
            << "MS Sans Serif" << 10 << unsigned(fsBold) << "Liberation Sans" << 13;
        QTest::newRow("bold struck out")
            << "MS Sans Serif" << 10 << unsigned(fsBold | fsStrikeOut) << "Liberation Sans" << 13;
        QTest::newRow("red price 12") << "MS Sans Serif" << 12 << unsigned(fsBold) << "Liberation Sans" << 16;
        QTest::newRow("heading 14") << "MS Sans Serif" << 14 << unsigned(fsBold) << "Liberation Sans" << 19;
        QTest::newRow("bold italic") << "MS Sans Serif" << 10 << unsigned(fsBold | fsItalic)
                                     << "Liberation Sans" << 13;
        QTest::newRow("Comic Sans MS 8 bold")
            << "Comic Sans MS" << 8 << unsigned(fsBold) << "Comic Neue" << 11;
        // A family outside the mapped names is passed through unchanged.
        QTest::newRow("other names are kept") << "DejaVu Serif" << 9 << 0u << "DejaVu Serif" << 12;
    }
    void fonts() {
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(unsigned, styles);
        QFETCH(QString, face);
        QFETCH(int, pixels);
        const QFont font = vclFont(family.toStdString(), points, styles);
        // QFontInfo reports the font that was actually matched, so family, pixel size, bold and
        // italic check the resolved face; strike-out and underline are read from the QFont itself.
        const QFontInfo info(font);
        QCOMPARE(info.family(), face);
        QCOMPARE(info.pixelSize(), pixels);
        QCOMPARE(info.bold(), (styles & fsBold) != 0);
        QCOMPARE(info.italic(), (styles & fsItalic) != 0);
        QCOMPARE(font.strikeOut(), (styles & fsStrikeOut) != 0);
        QCOMPARE(font.underline(), (styles & fsUnderline) != 0);
    }

    void fontColour() {
        QWidget label;
        // The colour is set through the palette's WindowText role, the role the comparison reads
        // back.
        setFontColor(label, Qt::red);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::red));
    }
};

QTEST_MAIN(TestLinkViewFonts)
#include "test_link_view_fonts.moc"
