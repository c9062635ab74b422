#include "platform/controls/TWebBrowser.h"

#include "common/text.h"
#include "platform/controls/picture_fetch.h"
#include "platform/controls/web_engine.h"
#include "platform/forms/TApplication.h"
#include "platform/shell/web_address.h"

#include <QPainter>

namespace brovix::platform {
namespace {

const QUrl kBlank(QStringLiteral("about:blank"));

// What the engine takes as handed-over content: it goes in as a data:
// address, which the engine limits to 2 MB. A larger answer is fetched again
// by the engine.
constexpr qsizetype kMaxHandedOver = 1'500'000;

} // namespace

QUrl webViewUrl(std::string_view address) {
    if (address.empty())
        return kBlank;
    if (!shell::isWebAddress(address))
        throw NavigateError("The web view does not load " + text::quoted(address) +
                            ": only http and https addresses are shown");
    QUrl url(QString::fromUtf8(address), QUrl::TolerantMode); // not const: returned by move
    if (!shell::isWebAddress(url.scheme().toStdString() + ":"))
        throw NavigateError("The web view does not load " + text::quoted(address) +
                            ": it is not a valid web address");
    return url;
}

TWebBrowser::TWebBrowser(QWidget* parent) : QWidget(parent) {
    // Painted whole by paintEvent(), white as a browser's empty page.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TWebBrowser::~TWebBrowser() = default;

void TWebBrowser::Navigate(const std::string& address) {
    const QUrl url = webViewUrl(address);
    // The module this view needs first: loaded now, so that a missing one is
    // this call's error.
    web::Fetcher* fetcher = nullptr;
    if (m_showsPages && url != kBlank)
        engineView();
    else if (url != kBlank)
        fetcher = &web::fetcher();
    m_location = address;
    ++m_navigateCount;
    // An older answer still on its way is dropped, and a page still loading
    // stops where it is.
    m_fetch.reset();
    if (m_engine)
        m_engine->stop();

    if (url == kBlank) {
        showBlank();
    } else if (m_showsPages) {
        web::FetchResult toEngine;
        toEngine.url = url;
        present(std::move(toEngine));
    } else {
        m_fetch = fetcher->fetch(url, [this, url](web::FetchResult result) {
            if (result.kind == web::FetchResult::Kind::Address)
                result.url = url;
            auto done = std::move(m_fetch); // ends with this call
            dispatchEvent([&] { present(std::move(result)); });
        });
    }
}

void TWebBrowser::present(web::FetchResult result) {
    using Kind = web::FetchResult::Kind;
    if (result.kind == Kind::Picture)
        return showPicture(std::move(result.picture));

    m_picture = {};
    m_scaled = {};
    update();
    web::EngineView& view = engineView(); // may throw: the view stays white
    if (result.kind == Kind::Content && result.content.size() <= kMaxHandedOver)
        view.setContent(result.content, result.mimeType, result.url);
    else
        view.load(result.url);
    view.widget()->show();
}

void TWebBrowser::showBlank() {
    hideEngine();
    m_picture = {};
    m_scaled = {};
    update();
}

void TWebBrowser::showPicture(QImage picture) {
    hideEngine();
    m_picture = std::move(picture);
    m_scaled = {};
    m_picturePainted = false;
    update();
}

web::EngineView& TWebBrowser::engineView() {
    if (!m_engine) {
        m_engine = web::engine().makeView(this);
        QWidget* widget = m_engine->widget();
        widget->setObjectName(objectName().isEmpty() ? QStringLiteral("view") : objectName() + "View");
        widget->setAccessibleName(accessibleName());
        widget->setGeometry(rect());
        widget->hide();
    }
    return *m_engine;
}

bool TWebBrowser::ShowsEngine() const {
    return m_engine && !m_engine->widget()->isHidden();
}

void TWebBrowser::hideEngine() {
    if (!ShowsEngine())
        return;
    m_engine->stop();
    m_engine->widget()->hide();
}

QRect TWebBrowser::pictureRect() const {
    // Laid out as a browser lays out a picture document: one picture pixel a
    // pixel of the layout, scaled down to fit whole, never up.
    QSize size = m_picture.size();
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint(0, 0), size);
}

void TWebBrowser::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_picture.isNull())
        return;
    const QRect target = pictureRect();
    if (target.isEmpty())
        return;
    // Scaled once per size to the screen's own pixels, smoothly, so that a
    // picture made smaller stays sharp on a high-density screen.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (m_scaled.isNull() || m_scaled.size() != pixels || m_scaled.devicePixelRatio() != ratio) {
        m_scaled =
            QPixmap::fromImage(pixels == m_picture.size() ? m_picture
                                                          : m_picture.scaled(pixels, Qt::IgnoreAspectRatio,
                                                                             Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(target.topLeft(), m_scaled);
    if (!m_picturePainted) {
        m_picturePainted = true;
        emit PicturePainted();
    }
}

void TWebBrowser::resizeEvent(QResizeEvent* /*event*/) {
    if (m_engine)
        m_engine->widget()->setGeometry(rect());
}

} // namespace brovix::platform
