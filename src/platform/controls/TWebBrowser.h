#pragma once

#include <QUrl>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <string_view>

class QWebEngineView;

namespace brovix::platform {

/// A navigate call the web view refuses; the message names the address.
class NavigateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What the web view loads for `address` (8-bit text, UTF-8 here): the text
/// widened to UTF-16 and taken verbatim, so a blank goes out as %20, "&" and
/// "%25" stay as they are, "?" starts the query and "#" a fragment that is
/// not sent. An empty address is the blank page. Any address whose scheme is
/// not http or https (file:, javascript:, data:, none at all) throws
/// NavigateError: a local file or a script is never shown in the view.
[[nodiscard]] QUrl webViewUrl(std::string_view address);

/// The photo and page view: a blank white area of its size until it is
/// first told to navigate. It makes its web engine view only then, so a
/// view that is never used costs no renderer process.
///
/// The web engine keeps nothing on disk (an off-the-record profile: no
/// cache, cookie or history files), asks for no page icons, offers no
/// context menu (its "save" entries would write files), and follows links
/// and redirects only to http and https addresses.
class TWebBrowser : public QWidget {
    Q_OBJECT

public:
    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;

    /// Loads `address` without waiting for it; the view shows it by itself
    /// once it arrives. Throws NavigateError, leaving the view as it was,
    /// for an address it refuses (see webViewUrl()).
    void Navigate(const std::string& address);
    /// The address last given to Navigate() and taken; empty before the first.
    [[nodiscard]] const std::string& LocationURL() const { return m_location; }
    /// How many Navigate() calls were taken.
    [[nodiscard]] int NavigateCount() const { return m_navigateCount; }
    /// The web engine view; null until the first address that needs one.
    [[nodiscard]] QWebEngineView* View() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeView();

    QWebEngineView* m_view = nullptr; // a child of this widget
    std::string m_location;
    int m_navigateCount = 0;
};

} // namespace brovix::platform
