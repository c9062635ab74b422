// The web engine module: the program's only code that uses Qt WebEngine,
// loaded at run time (platform/controls/web_engine.h).
#include "platform/webengine/engine_view.h"

#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace brovix::platform::web {
namespace {

const QUrl kBlank(QStringLiteral("about:blank"));

bool isWebScheme(const QUrl& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

// Whatever the page itself asks for (a link, a redirect, a form) stays on
// the web as well: the view never turns to a local file or another scheme.
// Content the view was handed goes in as a data: address, which only the
// program can ask for (the engine refuses a page's own top-level data: loads).
class WebOnlyPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool /*isMainFrame*/) override {
        if (url == kBlank || isWebScheme(url))
            return true;
        return url.scheme() == "data" && type == NavigationTypeTyped;
    }
};

class View : public QWebEngineView, public EngineView {
public:
    explicit View(QWidget* parent) : QWebEngineView(parent) {
        // The default profile is off-the-record: nothing of the pages is
        // kept on disk.
        auto* page = new WebOnlyPage(QWebEngineProfile::defaultProfile(), this);
        page->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        setPage(page);
        setContextMenuPolicy(Qt::NoContextMenu);
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (m_loadFinished)
                m_loadFinished(ok);
        });
    }

    QWidget* widget() override { return this; }
    void load(const QUrl& url) override { QWebEngineView::load(url); }
    void setContent(const QByteArray& content, const QString& mimeType, const QUrl& url) override {
        QWebEngineView::setContent(content, mimeType, url);
    }
    void stop() override { QWebEngineView::stop(); }
    QUrl url() const override { return QWebEngineView::url(); }
    QString title() const override { return QWebEngineView::title(); }
    void setLoadFinished(std::function<void(bool)> handler) override { m_loadFinished = std::move(handler); }
    bool keepsNothing() const override {
        return page()->profile()->isOffTheRecord() &&
               !page()->settings()->testAttribute(QWebEngineSettings::AutoLoadIconsForPage) &&
               contextMenuPolicy() == Qt::NoContextMenu;
    }

private:
    std::function<void(bool)> m_loadFinished;
};

class ModuleEngine : public Engine {
public:
    ModuleEngine() {
        // The views draw through Qt Quick; in software they paint into their
        // window like any other widget, where under OpenGL the toolkit would
        // destroy and re-create the window to give it a GL surface, and load
        // the GL driver.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    EngineView* makeView(QWidget* parent) override { return new View(parent); }
};

} // namespace

Engine& moduleEngine() {
    static ModuleEngine engine;
    return engine;
}

} // namespace brovix::platform::web
