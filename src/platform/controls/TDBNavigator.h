#pragma once

#include "platform/controls/repeat_timer.h"

#include <QKeySequence>
#include <QList>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>

class QAbstractButton;

namespace brovix::data {
class TDataSource;
class TCallbackDataLink;
} // namespace brovix::data

namespace brovix::platform {

class NavButton;

/// The navigator's buttons; the program's navigators show exactly these four
/// (VisibleButtons [nbFirst, nbPrior, nbNext, nbLast]): none of them changes
/// a row.
enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast };

/// A record navigator: four buttons side by side, of equal width, filling
/// the control, that move the bound data set to the first, prior, next or
/// last record. Not in the Tab order: neither the control nor its buttons
/// take the keyboard focus.
///
/// Enabling follows the data set: First and Prior only while it is open and
/// at-beginning is clear, Next and Last only while it is open and at-end is
/// clear; all four are disabled while it is closed (or not set).
///
/// A button acts when the left button is released over it: it moves the
/// data set, then fires OnClick with the button (also when the move changed
/// nothing). Prior and Next repeat while held with the pointer over them:
///   - the press itself moves nothing;
///   - 400 ms after the press the repeat timer fires for the first time,
///     then every 100 ms; each firing while the pointer is over the button
///     is one step: move, then OnClick (off the button it is skipped, and
///     the steps go on when the pointer comes back);
///   - the release over the button is one more step, as for any click; a
///     release elsewhere adds none.
/// So a click shorter than 400 ms is one step, a hold released over the
/// button after t >= 400 ms is floor((t - 400) / 100) + 2 steps (400 ms: 2,
/// 500 ms: 3), each with its own move and OnClick. A step that disables the
/// held button (Next setting at-end) ends the hold: no further step, and
/// the release adds none. A step whose handler raises an error ends the hold
/// the same way and passes the error on to the message dispatch.
///
/// Keys: while the navigator is shown in the active window, each button has
/// window-wide keys (Keys()) that act exactly as its click, move then
/// OnClick, as long as the button is enabled, wherever the focus is in the
/// window; held down, the key repeats at the keyboard's rate. The navigator
/// still takes no focus. The first key of each button is announced to
/// screen readers as the key of the button's press.
class TDBNavigator : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kInitRepeatPause{400};
    static constexpr std::chrono::milliseconds kRepeatPause{100};
    static constexpr std::array<TNavigateBtn, 4> VisibleButtons{TNavigateBtn::nbFirst, TNavigateBtn::nbPrior,
                                                                TNavigateBtn::nbNext, TNavigateBtn::nbLast};

    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    /// The data source followed (not owned; null: none). Sets the buttons
    /// at once and on every change of the data set.
    void SetDataSource(data::TDataSource* source);
    [[nodiscard]] data::TDataSource* DataSource() const;

    /// Moves the data set as `button` does, then fires OnClick through the
    /// message dispatch; nothing at all while the data set is closed.
    void BtnClick(TNavigateBtn button);

    /// The window-wide keys of `button`, the first one announced as its key:
    /// Alt+Home; Alt+PgUp and Alt+Left; Alt+PgDown and Alt+Right; Alt+End.
    [[nodiscard]] static QList<QKeySequence> Keys(TNavigateBtn button);
    /// The keys in words, for the window's description to screen readers:
    /// "Alt+Home: first record; Alt+PgUp or Alt+Left: prior record; ...".
    [[nodiscard]] static QString KeysText();

    /// The page's handler, run after each move.
    std::function<void(TNavigateBtn)> OnClick;

    /// The button widget, for layouts and tests.
    [[nodiscard]] QAbstractButton* Button(TNavigateBtn button) const;

    /// Replaces the clock of the repetition (tests advance their own).
    void SetRepeatTimerFactory(const RepeatTimerFactory& factory);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class NavButton;
    void buttonPressed(NavButton& button);
    void keyPressed(TNavigateBtn button); // a window-wide key: as a click of an enabled button
    void buttonReleased(NavButton& button, bool over);
    bool step(TNavigateBtn button); // BtnClick(); false when the handler failed
    void holdEnded();
    void repeatStep();
    void updateButtons();
    void layoutButtons();

    std::array<NavButton*, 4> m_buttons{};
    std::unique_ptr<data::TCallbackDataLink> m_link;
    std::unique_ptr<RepeatTimer> m_repeat;
    NavButton* m_held = nullptr; // the Prior or Next button held down, if any
};

} // namespace brovix::platform
