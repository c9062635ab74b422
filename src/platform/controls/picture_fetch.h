#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

/// The picture fetch module: a shared library in the program's helper folder
/// that fetches what a photo view is told to show, over Qt Network. It is
/// loaded at the first address a photo view is given, so that start-up maps
/// no network library. Built from src/platform/photos.
namespace brovix::platform::web {

/// What a photo view got for an address.
struct FetchResult {
    enum class Kind {
        Picture, ///< a picture the view paints itself
        Content, ///< anything else that arrived whole: the web engine shows it
        Address, ///< nothing usable arrived (no connection, time-out, too big, cut short,
                 ///< refused redirect): the web engine loads the address itself
    };
    Kind kind = Kind::Address;
    QImage picture;     ///< Picture: the first frame
    QByteArray content; ///< Content: the body as received
    QString mimeType;   ///< Content: the Content-Type header as sent
    QUrl url;           ///< Content: the address it came from, after redirects
};

/// One fetch under way. Destroying it abandons the request.
class Fetch {
public:
    virtual ~Fetch() = default;
};

/// What the module offers.
class Fetcher {
public:
    virtual ~Fetcher() = default;
    /// Starts fetching `url` as a browser fetches a document; `done` is called
    /// once, later, on this thread, unless the fetch is destroyed first. It may
    /// destroy the fetch.
    [[nodiscard]] virtual std::unique_ptr<Fetch> fetch(const QUrl& url,
                                                       std::function<void(FetchResult)> done) = 0;
};

/// The name of the module's one exported function, which returns its Fetcher.
inline constexpr const char* kFetcherEntryPoint = "brovixPictureFetcher";
/// The module's file name, in the program's helper folder.
inline constexpr const char* kFetcherFileName = "libbrovix-photos.so";

/// The fetcher, loaded at the first call. Throws NavigateError naming the
/// module and what is missing when it cannot be loaded; the next call tries
/// again.
[[nodiscard]] Fetcher& fetcher();

} // namespace brovix::platform::web
