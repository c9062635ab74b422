#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <functional>

class QWidget;

/// The web engine module: a shared library in the program's helper folder,
/// loaded at the first page a web view must show, so that a run that shows
/// only pictures never maps the engine's libraries nor starts its processes.
/// The module is built from src/platform/webengine and implements the
/// classes below; the program knows only these.
namespace brovix::platform::web {

/// One web engine view, a child widget of the view that made it.
class EngineView {
public:
    virtual ~EngineView() = default;

    /// The widget; owned by its parent.
    [[nodiscard]] virtual QWidget* widget() = 0;
    /// Loads and shows `url`.
    virtual void load(const QUrl& url) = 0;
    /// Shows `content`, of `mimeType`, as if it had come from `url`, without
    /// asking the server again.
    virtual void setContent(const QByteArray& content, const QString& mimeType, const QUrl& url) = 0;
    /// Stops loading.
    virtual void stop() = 0;
    /// The address shown (or being loaded).
    [[nodiscard]] virtual QUrl url() const = 0;
    /// The shown page's title.
    [[nodiscard]] virtual QString title() const = 0;
    /// Called at the end of every load, with whether it succeeded.
    virtual void setLoadFinished(std::function<void(bool ok)> handler) = 0;
    /// Whether the view keeps nothing on disk, asks for no page icons and
    /// offers no context menu (whose "save" entries would write files).
    [[nodiscard]] virtual bool keepsNothing() const = 0;
};

/// What the module offers.
class Engine {
public:
    virtual ~Engine() = default;
    /// A new view as a child of `parent`, filling it.
    [[nodiscard]] virtual EngineView* makeView(QWidget* parent) = 0;
};

/// The name of the module's one exported function, which returns its Engine.
inline constexpr const char* kEntryPoint = "brovixWebEngine";
/// The module's file name, in the program's helper folder.
inline constexpr const char* kModuleFileName = "libbrovix-webengine.so";

/// The folder of the program's modules (this one and the picture fetch
/// module, picture_fetch.h): beside the reader, in the helper folder fixed
/// when the program is configured (../libexec/brovix from the program by
/// default).
[[nodiscard]] std::filesystem::path moduleFolder();
/// Puts `folder` in place of moduleFolder() for the rest of the run (empty:
/// the default again); for tests.
void setModuleFolder(std::filesystem::path folder);

/// The engine, loaded at the first call. Throws NavigateError naming the
/// module and what is missing when it cannot be loaded; the next call tries
/// again.
[[nodiscard]] Engine& engine();

} // namespace brovix::platform::web
