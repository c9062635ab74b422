#include "platform/forms/TApplication.h"

#include "platform/dialogs/application_error.h"
#include "platform/dialogs/message_boxes.h"
#include "platform/forms/TForm.h"
#include "platform/forms/window_frame.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace brovix::platform {
namespace {

constexpr const char* kEngineFlags = "--disable-gpu --renderer-process-limit=1";

TApplication* theApplication = nullptr; // the one application object, as QCoreApplication::instance()

// The message dispatch: an exception escaping an event handler reaches the
// user as the error box, and the program goes on.
class DispatchingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            if (theApplication)
                theApplication->HandleException(error);
        }
        return false;
    }
};

} // namespace

TApplication::TApplication(int& argc, char** argv, const std::string& platform) : m_platform(platform) {
    prepareWebEngine();
    // The notification area shows the program's name as its item's title,
    // and X11 gives it as the windows' class.
    QCoreApplication::setApplicationName(QStringLiteral("Brovix"));
    m_qtArgv[0] = argc > 0 ? argv[0] : nullptr;
    m_qtArgc = m_qtArgv[0] ? 1 : 0;
    // The platform goes as an option rather than in the environment, which
    // the browser and the other programs started from here would inherit.
    if (m_qtArgc == 1 && !m_platform.empty()) {
        m_qtArgv[1] = m_platformOption.data();
        m_qtArgv[2] = m_platform.data();
        m_qtArgc = 3;
    }
    m_qt = std::make_unique<DispatchingApplication>(m_qtArgc, m_qtArgv.data());
    m_qt->setQuitOnLastWindowClosed(false); // only the main window's closing ends the program
    // Docks and Wayland compositors match the windows to the menu entry, and
    // so to its name and icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.brovix.Brovix"));
    theApplication = this;
}

TApplication::~TApplication() {
    m_forms.clear(); // every window goes before the toolkit does
    m_mainForm = nullptr;
    theApplication = nullptr;
}

TApplication* TApplication::Instance() {
    return theApplication;
}

void TApplication::Initialize() {}

void TApplication::SetIcon(const QIcon& icon) {
    QApplication::setWindowIcon(icon);
}

void TApplication::prepareWebEngine() {
    // The web engine's sandbox cannot work for root and the engine then ends
    // the whole process; run so, the program turns the sandbox off itself. A
    // value the user set is left alone. Done while the process has one
    // thread, as changing the environment later is not safe.
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);

    // The web engine, loaded only when a view must show a page, runs small:
    // one renderer process for every view (they all show the same few sites)
    // and no GPU process, as its views draw in software. The user's own
    // flags come after these and so win over them.
    const char* userFlags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const std::string flags =
        std::string(kEngineFlags) + (userFlags && *userFlags ? " " : "") + (userFlags ? userFlags : "");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);

    // Nothing in the program draws with OpenGL, and the web engine, left to
    // itself, would probe the GL driver (tens of megabytes) at its start.
    // A user's choice of GL integration is left alone.
    if (!std::getenv("QT_XCB_GL_INTEGRATION"))
        ::setenv("QT_XCB_GL_INTEGRATION", "none", 0);

    // The program keeps no files: should a user's settings bring OpenGL
    // back, Qt would keep compiled shaders under ~/.cache/qtshadercache-*
    // and Mesa under ~/.cache/mesa_shader_cache.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    if (!std::getenv("MESA_SHADER_CACHE_DISABLE") && !std::getenv("MESA_GLSL_CACHE_DISABLE"))
        ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}

void TApplication::adopt(std::unique_ptr<TForm> form) {
    if (!m_mainForm) {
        m_mainForm = form.get();
        setMainWindow(m_mainForm);
    }
    m_forms.push_back(std::move(form));
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int TApplication::Run() {
    if (m_terminated)
        return 0;
    if (m_mainForm)
        m_mainForm->Show();
    // Start-up read every table through buffers it has freed again; the
    // allocator keeps such pages unless asked to give them back, for the
    // whole run.
    ::malloc_trim(0);
    return QCoreApplication::exec();
}

void TApplication::Terminate() {
    m_terminated = true;
    QCoreApplication::exit(0);
}

bool TApplication::Dispatch(const std::function<void()>& handler) const {
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        HandleException(error);
    }
    return false;
}

bool dispatchEvent(const std::function<void()>& handler) {
    if (const TApplication* application = TApplication::Instance())
        return application->Dispatch(handler);
    handler();
    return true;
}

void TApplication::HandleException(const std::exception& error) const {
    dialogs::showErrorBox(m_title, error.what());
}

void TApplication::ShowDataError(std::string_view message) const {
    dialogs::showErrorBox(m_title, message);
}

int TApplication::ShowFatalError(const std::exception& error) const {
    // "%p" in the box is the address of the error object itself: C++ keeps no
    // record of the instruction that raised an exception, and this address at
    // least tells two errors apart in a report.
    const std::string program =
        dialogs::programFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
    dialogs::showApplicationError(dialogs::applicationErrorText(
        dialogs::errorClassName(error), program, reinterpret_cast<std::uintptr_t>(&error), error.what()));
    return 1;
}

} // namespace brovix::platform
