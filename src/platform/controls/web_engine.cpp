#include "platform/controls/web_engine.h"

#include "common/text.h"
#include "platform/controls/TWebBrowser.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QPointer>

// Qt's web engine takes its GL contexts from the application-wide shared
// context that Qt::AA_ShareOpenGLContexts makes when the toolkit starts, and
// fails without one. Made at start-up, it would load the GL driver in every
// run; this program's web views draw in software and need no GL, so the
// module gets a context that is never created. The setter is exported by Qt
// for its own modules (it is what the attribute uses), without a public
// header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace brovix::platform::web {
namespace {

std::filesystem::path& pathOverride() {
    static std::filesystem::path path;
    return path;
}

void provideShareContext() {
    if (qt_gl_global_share_context())
        return;
    // Owned by the application object, as the one made at start-up would be.
    qt_gl_set_global_share_context(new QOpenGLContext(QCoreApplication::instance()));
}

} // namespace

std::filesystem::path modulePath() {
    if (!pathOverride().empty())
        return pathOverride();
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / BROVIX_HELPER_RELATIVE_DIR / kModuleFileName).lexically_normal();
}

void setModulePath(std::filesystem::path path) {
    pathOverride() = std::move(path);
}

Engine& engine() {
    static Engine* loaded = nullptr;
    static std::filesystem::path loadedFrom;
    const std::filesystem::path path = modulePath();
    if (loaded && path == loadedFrom)
        return *loaded;
    const std::string name = text::quoted(path.string());
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw NavigateError("The web view cannot show pages: the web engine module " + name + " is missing");
    provideShareContext();
    // Never unloaded: its views and the engine live until the program ends.
    QLibrary library(QString::fromStdString(path.string()));
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        throw NavigateError("The web view cannot show pages: the web engine module " + name +
                            " cannot be loaded (" + library.errorString().toStdString() + ")");
    using Entry = Engine* (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(kEntryPoint));
    if (!entry)
        throw NavigateError("The web view cannot show pages: the web engine module " + name + " has no " +
                            kEntryPoint);
    loaded = entry();
    loadedFrom = path;
    return *loaded;
}

} // namespace brovix::platform::web
