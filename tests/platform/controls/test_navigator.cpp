// The record navigator over data sets on catalogs written for the test,
// driven through its real buttons: which buttons are enabled, the move
// before the click event, the Tab order, and the repetition of a held
// Prior or Next on a clock the test advances itself.
#include "platform/controls/TDBNavigator.h"
#include "platform/controls/TDBText.h"
#include "platform/data/TADODataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/forms/TApplication.h"
#include "support/catalog_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace brovix::data;
using namespace brovix::platform;
using namespace brovix::test;
using namespace std::chrono_literals;

namespace {

// Row i holds the single value "sku" + i, so a record's SKU text can be derived from its row
// number, as the event checks do.
std::vector<std::vector<std::string>> rowsOf(int count) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"sku" + std::to_string(i)});
    return rows;
}

// Any letter other than F, P and N falls through to nbLast.
TNavigateBtn buttonOf(QChar letter) {
    switch (letter.toLatin1()) {
    case 'F':
        return TNavigateBtn::nbFirst;
    case 'P':
        return TNavigateBtn::nbPrior;
    case 'N':
        return TNavigateBtn::nbNext;
    default:
        return TNavigateBtn::nbLast;
    }
}

// Indexes "FPNL" by the enum's integer value, so nbFirst, nbPrior, nbNext and nbLast must be 0 to
// 3 in that order for buttonOf and letterOf to agree.
QChar letterOf(TNavigateBtn button) {
    return QStringLiteral("FPNL").at(static_cast<int>(button));
}

/// A clock the test moves on by hand; its timers fire in order of time.
class ManualClock {
public:
    // Each timer adds itself to its clock's list when it is built and removes itself when
    // destroyed, so advance only walks timers that still exist.
    class Timer : public RepeatTimer {
    public:
        explicit Timer(ManualClock& clock) : m_clock(clock) { clock.m_timers.push_back(this); }
        ~Timer() override { std::erase(m_clock.m_timers, this); }
        // The due time is counted from the clock's current time, so a restart made inside a
        // callback is measured from the moment that callback fired.
        void start(std::chrono::milliseconds interval) override {
            m_interval = interval;
            m_due = m_clock.m_now + interval;
            m_active = true;
        }
        // Stopping keeps the timer in the clock's list; it only becomes inactive.
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

    private:
        friend class ManualClock;
        ManualClock& m_clock;
        std::chrono::milliseconds m_interval{0};
        std::chrono::milliseconds m_due{0};
        bool m_active = false;
    };

    // The returned factory keeps a pointer to this clock, so the clock must outlive every timer it
    // creates.
    RepeatTimerFactory factory() {
        return [this] { return std::make_unique<Timer>(*this); };
    }

    // Repeatedly takes the active timer with the earliest due time not later than `until`, moves
    // the clock to that time, schedules its next period and runs its callback. A timer started at
    // 0 with 400 ms and restarted at 100 ms by its callback fires at 400 and at 500 within
    // advance(500ms). When two timers are due at the same time, the strict "<" keeps the one
    // registered first.
    void advance(std::chrono::milliseconds by) {
        const auto until = m_now + by;
        for (;;) {
            Timer* next = nullptr;
            for (Timer* timer : m_timers)
                if (timer->m_active && timer->m_due <= until && (!next || timer->m_due < next->m_due))
                    next = timer;
            if (!next)
                break;
            m_now = next->m_due;
            // The next due time is set before the callback runs, so a start() or stop() inside the
            // callback overrides it.
            next->m_due += next->m_interval; // periodic, unless the callback restarts or stops it
            if (next->onTimeout)
                next->onTimeout();
        }
        // The clock ends exactly at `until` even when no timer fired, so later starts are measured
        // from there.
        m_now = until;
    }

    [[nodiscard]] bool anyActive() const {
        return std::any_of(m_timers.begin(), m_timers.end(), [](const Timer* t) { return t->m_active; });
    }

private:
    std::chrono::milliseconds m_now{0};
    std::vector<Timer*> m_timers;
};

/// A page: a data set over `table`, its data source, the SKU field and a
/// navigator in a shown window; the navigator's click events are logged as
/// "<button><row seen by the handler>" with the SKU field's text.
struct Page {
    // The data set is opened only after the navigator, the text field and the handler are
    // attached, so all of them see the open and its first record.
    explicit Page(const std::string& table) {
        dataSet.SetConnectionString(kCatalogConnectionString);
        dataSet.SetCommandText("select * from " + table);
        source.SetDataSet(&dataSet);
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        navigator = new TDBNavigator(&window);
        after = new QLineEdit(&window);
        sku = new TDBText(&window);
        layout->addWidget(before);
        layout->addWidget(navigator);
        layout->addWidget(after);
        layout->addWidget(sku);
        navigator->setFixedSize(224, 41);
        // The navigator's repeat timers come from this page's clock, so the tests make a held
        // button repeat with clock.advance rather than by waiting.
        navigator->SetRepeatTimerFactory(clock.factory());
        navigator->SetDataSource(&source);
        sku->Bind(&source, "Product_SKU");
        // An entry such as "N1=sku1" is the button's letter, the record number the handler sees,
        // and the SKU field's text at that moment.
        navigator->OnClick = [this](TNavigateBtn button) {
            log << QString(letterOf(button)) + QString::number(dataSet.RecNo()) + "=" + sku->text();
        };
        dataSet.Open();
        window.show();
    }

    QAbstractButton* button(QChar letter) const { return navigator->Button(buttonOf(letter)); }

    /// "FPNL" with "-" for each disabled button.
    QString enabled() const {
        // On the first row of a table with several rows, for example, this gives "--NL".
        QString state;
        for (const QChar letter : QStringLiteral("FPNL"))
            state += button(letter)->isEnabled() ? letter : QChar('-');
        return state;
    }

    // Declared first, so it is destroyed last, after the window and the navigator whose timers it
    // tracks.
    ManualClock clock;
    TADODataSet dataSet;
    TDataSource source;
    QWidget window;
    QLineEdit* before = nullptr;
    QLineEdit* after = nullptr;
    TDBNavigator* navigator = nullptr;
    TDBText* sku = nullptr;
    QStringList log;
};

/// The error boxes on screen.
int visibleBoxes() {
    // Counts visible top-level widgets whose object name is "ErrorBox".
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() && widget->objectName() == QLatin1String("ErrorBox") ? 1 : 0;
    return count;
}

/// Runs `inside` with the first modal box once it is up, from within its
/// own event loop.
void closeTheBoxOnceShown(std::function<void(QWidget&)> inside) {
    // The poll timer is parented to the application and runs every 10 ms; its timeouts are
    // delivered inside the modal box's own event loop, which is how `inside` runs while the box is
    // still up.
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, inside = std::move(inside)] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        poll->stop();
        // deleteLater is used because the timer is being deleted from within its own timeout slot.
        poll->deleteLater();
        inside(*box);
    });
    poll->start(10);
}

} // namespace

class TestNavigator : public QObject {
    Q_OBJECT
private slots:
    // The five tables are written once for the whole test run; cleanupTestCase releases the
    // fixture.
    void initTestCase() {
        m_fixture = std::make_unique<CatalogFixture>();
        m_fixture->writeCatalog(
            {textTable("empty", {"Product_SKU"}, {}), textTable("one", {"Product_SKU"}, rowsOf(1)),
             textTable("two", {"Product_SKU"}, rowsOf(2)), textTable("three", {"Product_SKU"}, rowsOf(3)),
             textTable("many", {"Product_SKU"}, rowsOf(40))});
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void enablingFollowsTheFlags_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("states"); // after opening, then after each click
        QTest::addColumn<QString>("events"); // the click events, in order
        // With a missing table the data set stays closed; there is one state after opening and one
        // after each of the four clicks, all disabled, and no event is logged.
        QTest::newRow("closed: all disabled, clicks do nothing") << "no_such_table"
                                                                 << "FPNL"
                                                                 << "---- ---- ---- ---- ----"
                                                                 << "";
        QTest::newRow("empty table: all disabled") << "empty"
                                                   << "NL"
                                                   << "---- ---- ----"
                                                   << "";
        // Next on the only row keeps record 0 but disables Next and Last and enables First and
        // Prior; Prior then swaps them back.
        QTest::newRow("one row: Next keeps the record, the buttons swap") << "one"
                                                                          << "NPP"
                                                                          << "--NL FP-- --NL --NL"
                                                                          << "N0=sku0 P0=sku0";
        QTest::newRow("one row: Last then First") << "one"
                                                  << "LF"
                                                  << "--NL FP-- --NL"
                                                  << "L0=sku0 F0=sku0";
        // The first Next reaches row 1 with all four buttons enabled; only a second Next on that
        // last row disables Next and Last, and it still logs an event.
        QTest::newRow("two rows: the last row reached by Next keeps Next enabled")
            << "two"
            << "NNNPP"
            << "--NL FPNL FP-- FP-- FPNL --NL"
            << "N1=sku1 N1=sku1 P0=sku0 P0=sku0";
        QTest::newRow("last row reached by repeated Next") << "three"
                                                           << "NNN"
                                                           << "--NL FPNL FPNL FP--"
                                                           << "N1=sku1 N2=sku2 N2=sku2";
        QTest::newRow("Last, Prior, First") << "three"
                                            << "LPF"
                                            << "--NL FP-- FPNL --NL"
                                            << "L2=sku2 P1=sku1 F0=sku0";
    }
    void enablingFollowsTheFlags() {
        QFETCH(QString, table);
        QFETCH(QString, clicks);
        QFETCH(QString, states);
        QFETCH(QString, events);
        Page page(table.toStdString());
        QStringList seen{page.enabled()};
        for (const QChar letter : clicks) {
            // Clicks go through the real buttons, so any disabled button simply ignores them.
            QTest::mouseClick(page.button(letter), Qt::LeftButton);
            seen << page.enabled();
        }
        QCOMPARE(seen.join(' '), states);
        QCOMPARE(page.log.join(' '), events);
    }

    void rightButtonDoesNothing() {
        Page page("three");
        QTest::mouseClick(page.button('N'), Qt::RightButton);
        QCOMPARE(page.dataSet.RecNo(), std::size_t(0));
        QVERIFY(page.log.isEmpty());
    }

    // Once the pointer leaves the pressed button, Qt shows the button as up, and a release there
    // neither moves the record nor logs an event.
    void releaseOffTheButtonDoesNothing() {
        Page page("three");
        QAbstractButton* next = page.button('N');
        QTest::mousePress(next, Qt::LeftButton);
        QVERIFY(next->isDown());
        QTest::mouseMove(next, QPoint(-5, 5));
        QVERIFY(!next->isDown());
        QTest::mouseRelease(next, Qt::LeftButton, {}, QPoint(-5, 5));
        QCOMPARE(page.dataSet.RecNo(), std::size_t(0));
        QVERIFY(page.log.isEmpty());
    }

    void notInTheTabOrder() {
        Page page("three");
        QVERIFY(QTest::qWaitForWindowExposed(&page.window));
        // The window is activated so that setFocus and the Tab key act on its widgets.
        page.window.activateWindow();
        page.before->setFocus();
        QCOMPARE(page.navigator->focusPolicy(), Qt::NoFocus);
        for (const QChar letter : QStringLiteral("FPNL"))
            QCOMPARE(page.button(letter)->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(page.button('N'), Qt::LeftButton);
        // The click moved the record but left the focus on the edit before the navigator.
        QCOMPARE(QApplication::focusWidget(), page.before); // a click takes no focus
        // Tab skips the navigator and its buttons and goes straight to the edit after it.
        QTest::keyClick(page.before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page.after);
    }

    void buttonsShareTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("224") << 224 << QList<int>{56, 56, 56, 56};
        QTest::newRow("220") << 220 << QList<int>{55, 55, 55, 55};
        // 223 = 4 × 55 + 3, so the three spare pixels go one each to the first three buttons: 56,
        // 56, 56, 55.
        QTest::newRow("223") << 223 << QList<int>{56, 56, 56, 55};
    }
    void buttonsShareTheWidth() {
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        TDBNavigator navigator;
        navigator.resize(width, 57);
        navigator.show(); // laid out as a window lays it out
        QList<int> seen;
        int x = 0;
        // The buttons must abut from x = 0, each spanning the full height, and their widths must
        // add up to the navigator's width.
        for (const TNavigateBtn button : TDBNavigator::VisibleButtons) {
            const QRect geometry = navigator.Button(button)->geometry();
            QCOMPARE(geometry.x(), x);
            QCOMPARE(geometry.height(), 57);
            seen << geometry.width();
            x += geometry.width();
        }
        QCOMPARE(seen, widths);
        QCOMPARE(x, width);
    }

    void eachButtonHasItsGlyph() {
        Page page("three");
        // Moving to the second row enables all four buttons, so every face is grabbed in the same
        // enabled state and the comparison sees only the glyphs.
        page.dataSet.Next(); // all four enabled
        QCOMPARE(page.enabled(), QString("FPNL"));
        QList<QImage> faces;
        for (const QChar letter : QStringLiteral("FPNL"))
            faces << page.button(letter)->grab().toImage();
        for (int i = 0; i < faces.size(); ++i)
            for (int j = i + 1; j < faces.size(); ++j)
                QVERIFY2(faces[i] != faces[j],
                         qPrintable(QString("buttons %1 and %2 look alike").arg(i).arg(j)));
    }

    void autoRepeat_data() {
        // Script: "pN"/"pP"/"pL" press a button, "+n" lets n ms pass, "o" and
        // "i" move the pointer off and back on, "r" releases where it is.
        // `rows` is the current row after each step of the script.
        QTest::addColumn<QString>("start"); // "F" or "L": where the data set stands first
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("events"); // click events in all
        // No repeat comes before 400 ms, so the only step is the one taken at the release.
        QTest::newRow("a click: one step at the release") << "F"
                                                          << "pN +399 r"
                                                          << "0 0 1" << 1;
        QTest::newRow("held 400 ms: one repeat, then the release") << "F"
                                                                   << "pN +399 +1 r"
                                                                   << "0 0 1 2" << 2;
        // Steps come at 400, 500, 600, 700 and 800 ms (850 is reached too early for the next), and
        // the release adds one more: rows 1, 1, 2, 3, 5, then 6.
        QTest::newRow("repeats every 100 ms after the first") << "F"
                                                              << "pN +400 +99 +1 +100 +250 r"
                                                              << "0 1 1 2 3 5 6" << 6;
        // From row 39 of 40: one step back at 400 ms, one at 500 ms, and one at the release,
        // ending on row 36.
        QTest::newRow("Prior repeats as well") << "L"
                                               << "pP +400 +100 r"
                                               << "39 38 37 36" << 3;
        // Two steps at 400 and 500 ms; released off the button, there is no step at the release.
        QTest::newRow("released off the button: no final step") << "F"
                                                                << "pN +500 o r"
                                                                << "0 2 2 2" << 2;
        // After the first step at 400 ms the pointer is off the button until 700 ms, so no step
        // comes in that time; the next one comes at 800 ms, 100 ms after it returns, and the
        // release gives row 3.
        QTest::newRow("off the button the steps pause") << "F"
                                                        << "pN +400 o +300 i +99 +1 r"
                                                        << "0 1 1 1 1 1 2 3" << 3;
        QTest::newRow("Last does not repeat") << "F"
                                              << "pL +1000 r"
                                              << "0 0 39" << 1;
    }
    void autoRepeat() {
        QFETCH(QString, start);
        QFETCH(QString, script);
        QFETCH(QString, rows);
        QFETCH(int, events);
        Page page("many");
        // Last moves to row 39, the final record of the 40 rows in "many".
        if (start == "L")
            page.dataSet.Last();
        QAbstractButton* held = nullptr;
        QPoint where;
        QStringList seen;
        int steps = 0;
        for (const QString& token : script.split(' ')) {
            if (token.startsWith('p')) {
                // The second character of the token names the button to press.
                held = page.button(token.at(1));
                where = held->rect().center();
                QTest::mousePress(held, Qt::LeftButton, {}, where);
            } else if (token.startsWith('+')) {
                page.clock.advance(std::chrono::milliseconds(token.mid(1).toInt()));
            } else if (token == "o" || token == "i") {
                where = token == "o" ? QPoint(-5, 5) : held->rect().center();
                QTest::mouseMove(held, where);
            } else if (token == "r") {
                QTest::mouseRelease(held, Qt::LeftButton, {}, where);
                // A release must leave no repeat timer armed.
                QVERIFY(!page.clock.anyActive());
            }
            seen << QString::number(page.dataSet.RecNo());
            // Each click event comes after its move: it sees the new row,
            // already shown by the value field.
            if (page.log.size() > steps) {
                QCOMPARE(page.log.last().mid(1), seen.last() + "=sku" + seen.last());
                steps = static_cast<int>(page.log.size());
            }
        }
        QCOMPARE(page.log.size(), events);
        QCOMPARE(seen.join(' '), rows);
    }

    void holdEndsWhenNextReachesTheEnd() {
        Page page("three");
        QAbstractButton* next = page.button('N');
        QTest::mousePress(next, Qt::LeftButton);
        page.clock.advance(400ms); // row 1
        page.clock.advance(100ms); // row 2, reached by Next: Next still enabled
        QCOMPARE(page.enabled(), QString("FPNL"));
        // The third step finds Next on the last row: the record stays at 2, Next and Last are
        // disabled, and the repeat timer stops.
        page.clock.advance(100ms); // Next on the last row sets at-end and disables Next
        QCOMPARE(page.enabled(), QString("FP--"));
        QVERIFY(!page.clock.anyActive());
        // Neither the remaining time nor the release adds a fourth event.
        page.clock.advance(1000ms);
        QTest::mouseRelease(next, Qt::LeftButton);
        QCOMPARE(page.log.join(' '), QString("N1=sku1 N2=sku2 N2=sku2"));
    }

    void errorInTheHandlerEndsTheHold() {
        // Through the program's own dispatch: the error shows in a real modal
        // box, whose event loop must not see the held button step on.
        Page page("many");
        // The second click event throws, which happens at the repeat step due at 500 ms.
        page.navigator->OnClick = [&](TNavigateBtn) {
            page.log << QString::number(page.dataSet.RecNo());
            if (page.log.size() == 2)
                throw std::runtime_error("handler failed");
        };
        QAbstractButton* next = page.button('N');
        QStringList whileTheBoxIsUp;
        // Set up before the press so the poll is already running when the error box's modal loop
        // starts.
        closeTheBoxOnceShown([&](QWidget& box) {
            // A full second passes while the box is up; the expected "timer quiet" and unchanged
            // log show that the hold ended when the handler failed.
            page.clock.advance(1000ms); // ten repeat periods pass behind the box
            whileTheBoxIsUp << page.log.join(' ') << QString::number(visibleBoxes())
                            << (page.clock.anyActive() ? "timer armed" : "timer quiet");
            QTest::keyClick(&box, Qt::Key_Return);
        });
        QTest::mousePress(next, Qt::LeftButton);
        page.clock.advance(400ms);
        // The error box runs modally inside this advance call, and the closure above closes it
        // with Return.
        page.clock.advance(100ms); // the failing step: the box runs here, modally
        QCOMPARE(whileTheBoxIsUp.join(", "), QString("1 2, 1, timer quiet"));
        QCOMPARE(visibleBoxes(), 0);
        // After the box is closed the button is no longer down, so more time and the release add
        // no step.
        QVERIFY(!next->isDown());
        page.clock.advance(500ms);
        QTest::mouseRelease(next, Qt::LeftButton);
        QCOMPARE(page.log.join(' '), QString("1 2"));
        QTest::mouseClick(next, Qt::LeftButton); // the next click works as usual
        QCOMPARE(page.log.join(' '), QString("1 2 3"));
    }

    void realClockRepeats() {
        // The program's own timer: a held Next steps on by itself.
        Page page("many");
        // The program's Qt-based timer replaces the manual clock, so repetition happens in real
        // time.
        page.navigator->SetRepeatTimerFactory(makeQtRepeatTimer);
        QAbstractButton* next = page.button('N');
        QTest::mousePress(next, Qt::LeftButton);
        // Polls for up to 5 s until two repeat steps have moved the record to row 2 or beyond.
        QTRY_VERIFY_WITH_TIMEOUT(page.dataSet.RecNo() >= 2, 5000);
        QTest::mouseRelease(next, Qt::LeftButton);
        // Each step, repeats and the release alike, moved forward one row from row 0 and logged
        // one event, so the log's length equals the final row number.
        QCOMPARE(page.log.size(), qsizetype(page.dataSet.RecNo()));
    }

private:
    std::unique_ptr<CatalogFixture> m_fixture;
};

int main(int argc, char** argv) {
    // The program's own application object is used instead of QTEST_MAIN, so a handler's error
    // goes through its dispatch and shows in the error box that errorInTheHandlerEndsTheHold
    // counts.
    TApplication application(argc, argv);
    application.SetTitle("Brovix");
    TestNavigator test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_navigator.moc"
