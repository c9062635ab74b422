#pragma once

#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brovix::platform {

namespace web {
class EngineView;
class Fetch;
struct FetchResult;
} // namespace web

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
/// first told to navigate.
///
/// A photo view fetches the address itself, with the picture fetch module
/// (picture_fetch.h) loaded at the first address. A picture it paints as a
/// browser shows a picture document: on white at the top left, scaled down
/// (never up) to fit. Anything else, and an address that gives no answer, goes
/// to a web engine view, made from the web engine module (web_engine.h) at the
/// first such answer; a view that shows only pictures never loads the engine.
/// A page view (SetShowsPages) hands every address to the engine at once.
///
/// The newest Navigate() always wins: an older answer still on its way is
/// dropped. The web engine keeps nothing on disk (an off-the-record profile:
/// no cache, cookie or history files), asks for no page icons, offers no
/// context menu and follows links and redirects only to http and https
/// addresses.
class TWebBrowser : public QWidget {
    Q_OBJECT

public:
    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;

    /// Whether the view shows pages (a search's results) rather than photos:
    /// each address then goes straight to the web engine.
    void SetShowsPages(bool pages) { m_showsPages = pages; }

    /// Loads `address` without waiting for it; the view shows it by itself
    /// once it arrives. Throws NavigateError, leaving the view as it was, for
    /// an address it refuses (see webViewUrl()) and when the module it needs
    /// first (the web engine for a page view, the picture fetch for a photo
    /// view) cannot be loaded. A photo view that later needs the engine and
    /// cannot load it reports that through the application's error box and
    /// shows white.
    void Navigate(const std::string& address);
    /// The address last given to Navigate() and taken; empty before the first.
    [[nodiscard]] const std::string& LocationURL() const { return m_location; }
    /// How many Navigate() calls were taken.
    [[nodiscard]] int NavigateCount() const { return m_navigateCount; }
    /// The picture shown; null when the view shows a page or nothing.
    [[nodiscard]] const QImage& Picture() const { return m_picture; }
    /// Whether the view's last answer has arrived and is shown.
    [[nodiscard]] bool Settled() const { return !m_fetch; }
    /// The web engine view; null until the first answer that needs one.
    [[nodiscard]] web::EngineView* Engine() const { return m_engine; }
    /// Whether the engine view is the one shown.
    [[nodiscard]] bool ShowsEngine() const;

signals:
    /// A picture has been painted for the first time since it arrived.
    void PicturePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void present(web::FetchResult result);
    void showBlank();
    void showPicture(QImage picture);
    /// The engine view, made at the first call; throws NavigateError.
    web::EngineView& engineView();
    void hideEngine();
    [[nodiscard]] QRect pictureRect() const;

    bool m_showsPages = false;
    std::unique_ptr<web::Fetch> m_fetch; // the answer being waited for
    web::EngineView* m_engine = nullptr; // its widget is a child of this one
    QImage m_picture;
    QPixmap m_scaled; // m_picture as painted, at the screen's pixel density
    bool m_picturePainted = false;
    std::string m_location;
    int m_navigateCount = 0;
};

} // namespace brovix::platform
