#pragma once

#include "platform/system/named_mutex.h"

#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QApplication;
class QIcon;
class QWidget;

namespace brovix::platform {

class TForm;

/// The application object: owns the GUI toolkit and every window, knows the
/// main window and the title, and runs the message loop. There is one, made
/// by main() before any window.
class TApplication {
public:
    /// The toolkit is given the program's name from `argv` and nothing else:
    /// the program reads no command line, so no toolkit option may act.
    /// `platform` names the toolkit platform to start on ("xcb", "wayland");
    /// empty leaves the choice to the toolkit.
    TApplication(int& argc, char** argv, const std::string& platform = {});
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    static TApplication* Instance();

    /// Does nothing: what the data sets and web views need is prepared by the
    /// constructor, as the web engine's process settings must be in place
    /// before the toolkit starts threads. Kept so that start-up runs its
    /// steps in the platform's order.
    void Initialize();

    /// Constructs a window owned by the application and stores it in
    /// `reference`; the first window created this way is the main window.
    template <typename Form> void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        adopt(std::move(form));
    }

    /// Dispatches the events already queued and returns without waiting.
    void ProcessMessages();

    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }

    /// The icon of every window and box of the program.
    void SetIcon(const QIcon& icon);

    /// Keeps `handle`, and the lock it holds, until the application object
    /// ends, after every window has gone.
    void HoldUntilExit(win::HANDLE handle) { m_held = std::move(handle); }

    TForm* MainForm() const { return m_mainForm; }

    /// Shows the main window, then dispatches events until Terminate().
    int Run();
    /// Ends the message loop; Run() then returns.
    void Terminate();
    /// Whether Terminate() has been called.
    bool Terminated() const { return m_terminated; }

    /// Runs an event handler: an exception escaping it is shown in the error
    /// box and the program goes on. Returns whether the handler completed.
    bool Dispatch(const std::function<void()>& handler) const;
    /// The error box for an exception that escaped an event handler.
    void HandleException(const std::exception& error) const;
    /// The error box for a failure the data-access layer reports.
    void ShowDataError(std::string_view message) const;
    /// The last-resort box for an error that ended start-up; returns the exit
    /// code the program then ends with (1).
    int ShowFatalError(const std::exception& error) const;

private:
    static void prepareWebEngine();
    void adopt(std::unique_ptr<TForm> form);

    win::HANDLE m_held; // declared first: released after everything else
    std::string m_platformOption = "-platform";
    std::string m_platform;
    int m_qtArgc = 1;
    std::array<char*, 4> m_qtArgv{};
    std::unique_ptr<QApplication> m_qt;
    std::vector<std::unique_ptr<TForm>> m_forms; // destroyed last-created first
    TForm* m_mainForm = nullptr;
    QString m_title;
    bool m_terminated = false;
};

/// How every control runs its event handlers (clicks, timers, navigator
/// steps): through the application's Dispatch(), so that no exception ever
/// travels through the toolkit's own frames. Returns whether the handler
/// completed. Without an application object (tests of a single control) the
/// handler runs directly and its exception goes to the caller.
bool dispatchEvent(const std::function<void()>& handler);

} // namespace brovix::platform
