#include "platform/controls/TWebBrowser.h"

#include "common/text.h"
#include "platform/shell/web_address.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace brovix::platform {
namespace {

const QUrl kBlank(QStringLiteral("about:blank"));

// Whatever the page itself asks for (a link, a redirect, a form) stays on
// the web as well: the view never turns to a local file or another scheme.
class WebOnlyPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType /*type*/, bool /*isMainFrame*/) override {
        return url == kBlank || shell::isWebAddress(url.scheme().toStdString() + ":");
    }
};

} // namespace

QUrl webViewUrl(std::string_view address) {
    if (address.empty())
        return kBlank;
    if (!shell::isWebAddress(address))
        throw NavigateError("The web view does not load " + text::quoted(address) +
                            ": only http and https addresses are shown");
    const QUrl url(QString::fromUtf8(address), QUrl::TolerantMode);
    if (!shell::isWebAddress(url.scheme().toStdString() + ":"))
        throw NavigateError("The web view does not load " + text::quoted(address) +
                            ": it is not a valid web address");
    return url;
}

TWebBrowser::TWebBrowser(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

TWebBrowser::~TWebBrowser() = default;

void TWebBrowser::Navigate(const std::string& address) {
    const QUrl url = webViewUrl(address);
    m_location = address;
    ++m_navigateCount;
    if (!m_view && url == kBlank)
        return; // still blank: no need for a view yet
    makeView();
    m_view->load(url);
}

void TWebBrowser::makeView() {
    if (m_view)
        return;
    m_view = new QWebEngineView(this);
    m_view->setObjectName(objectName().isEmpty() ? QStringLiteral("view") : objectName() + "View");
    // The default profile is off-the-record: nothing of the pages is kept
    // on disk.
    auto* page = new WebOnlyPage(QWebEngineProfile::defaultProfile(), m_view);
    page->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    m_view->setPage(page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setGeometry(rect());
    m_view->show();
}

void TWebBrowser::resizeEvent(QResizeEvent* /*event*/) {
    if (m_view)
        m_view->setGeometry(rect());
}

} // namespace brovix::platform
