#include "common/text.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/controls/picture_fetch.h"
#include "platform/controls/web_engine.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>

// Qt's web engine takes its GL contexts from the application-wide shared
// context that Qt::AA_ShareOpenGLContexts makes when the toolkit starts, and
// fails without one. Made at start-up, it would load the GL driver in every
// run; this program's web views draw in software and need no GL, so the
// engine gets a context that is never created. The context is read with the
// public QOpenGLContext::globalShareContext(), which returns the very one the
// attribute sets; setting it has no public call, so the setter Qt exports for
// its own modules (it is what the attribute uses) is declared here.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace brovix::platform::web {
namespace {

std::filesystem::path& folderOverride() {
    static std::filesystem::path folder;
    return folder;
}

void provideShareContext() {
    if (QOpenGLContext::globalShareContext())
        return;
    // Owned by the application object, as the one made at start-up would be.
    qt_gl_set_global_share_context(new QOpenGLContext(QCoreApplication::instance()));
}

/// A module: loaded once from the module folder (again when the folder has
/// changed), never unloaded, as what it made lives until the program ends.
template <typename Offer> class Module {
public:
    /// `purpose`, `kind`: what the view cannot do without it and what it is,
    /// for the errors.
    Module(const char* fileName, const char* entryPoint, const char* purpose, const char* kind)
        : m_fileName(fileName), m_entryPoint(entryPoint), m_purpose(purpose), m_kind(kind) {}

    Offer& get() {
        const std::filesystem::path path = moduleFolder() / m_fileName;
        if (m_offer && path == m_loadedFrom)
            return *m_offer;
        const std::string start = std::string("The web view cannot ") + m_purpose + ": its " + m_kind +
                                  " module " + text::quoted(path.string());
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            throw NavigateError(start + " is missing");
        QLibrary library(QString::fromStdString(path.string()));
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load())
            throw NavigateError(start + " cannot be loaded (" + library.errorString().toStdString() + ")");
        using Entry = Offer* (*)();
        const auto entry = reinterpret_cast<Entry>(library.resolve(m_entryPoint));
        if (!entry)
            throw NavigateError(start + " has no " + m_entryPoint);
        m_offer = entry();
        m_loadedFrom = path;
        return *m_offer;
    }

private:
    const char* m_fileName;
    const char* m_entryPoint;
    const char* m_purpose;
    const char* m_kind;
    Offer* m_offer = nullptr;
    std::filesystem::path m_loadedFrom;
};

} // namespace

std::filesystem::path moduleFolder() {
    if (!folderOverride().empty())
        return folderOverride();
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / BROVIX_HELPER_RELATIVE_DIR).lexically_normal();
}

void setModuleFolder(std::filesystem::path folder) {
    folderOverride() = std::move(folder);
}

Engine& engine() {
    static Module<Engine> module(kModuleFileName, kEntryPoint, "show pages", "web engine");
    provideShareContext();
    return module.get();
}

Fetcher& fetcher() {
    static Module<Fetcher> module(kFetcherFileName, kFetcherEntryPoint, "fetch photos", "picture fetch");
    return module.get();
}

} // namespace brovix::platform::web
