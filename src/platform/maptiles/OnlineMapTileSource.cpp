/*
 * Answers requests for map tiles of the plain styles from a disk cache or a tile server, hands
 * everything else to a fallback source, and keeps the program's default source. A request reads
 * the disk on the concurrent queue, returns to the main queue to complete or to start the
 * download, decodes the body on the queue again and completes on the main queue. The steps share
 * one request object, which carries the completion and the cancellation, and they check for
 * cancellation as they go. They hold the source's network and queue only weakly, so a running
 * request does not keep a destroyed source's connections alive.
 */
#include "OnlineMapTileSource.h"

#include "MapTileRequest.h"
#include "OfflineMapTileSource.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace platform {

struct OnlineMapTileSource::Shared {
    std::unique_ptr<QNetworkAccessManager> network;
    std::shared_ptr<DispatchQueue> queue;
};

namespace {

using Request = MapTileRequest<QImage>;

} // namespace

bool OnlineMapTileSource::isValidTemplate(const QString &urlTemplate, QString *error)
{
    const auto refuse = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString trimmed = urlTemplate.trimmed();
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("no address"));
    // Without one of the three, different tiles would get the same address: lacking {y}, a whole
    // column would show one picture.
    for (const auto *field : {"{z}", "{x}", "{y}"}) {
        if (!trimmed.contains(QLatin1StringView(field)))
            return refuse(QStringLiteral("the address has no %1").arg(QLatin1StringView(field)));
    }
    // The fields are filled in with tile 0/0/0 first, so the check is made on an address of the
    // kind that is requested, not on one with braces in it.
    const QUrl url(tileAddress(trimmed, {0, 0, 0}), QUrl::StrictMode);
    if (!url.isValid())
        return refuse(QStringLiteral("the address is not valid (%1)").arg(url.errorString()));
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return refuse(QStringLiteral("only http and https addresses are used"));
    if (url.host().isEmpty())
        return refuse(QStringLiteral("the address has no host"));
    return true;
}

QString OnlineMapTileSource::tileAddress(const QString &urlTemplate, const MapTileKey &tile)
{
    QString address = urlTemplate.trimmed();
    // Digits bring in no new braces, so the order of the replacements does not matter, and a field
    // that occurs twice is filled in twice.
    address.replace(QLatin1StringView("{z}"), QString::number(tile.z));
    address.replace(QLatin1StringView("{x}"), QString::number(tile.x));
    address.replace(QLatin1StringView("{y}"), QString::number(tile.y));
    return address;
}

OnlineMapTileSource::OnlineMapTileSource(QString urlTemplate, std::shared_ptr<MapTileSource> fallback,
                                         std::shared_ptr<MapTileDiskCache> diskCache)
    : m_template(urlTemplate.trimmed()), m_valid(isValidTemplate(m_template)), m_fallback(std::move(fallback)),
      m_diskCache(std::move(diskCache)), m_shared(std::make_shared<Shared>())
{
    // A QNetworkAccessManager may only be used on the thread it lives in, and the download starts
    // from the main queue, so the source has to be constructed on the main thread.
    m_shared->network = std::make_unique<QNetworkAccessManager>();
    // Redirects are followed, but not from https down to http.
    m_shared->network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_shared->queue = DispatchQueue::create(QStringLiteral("maptiles.online"), DispatchQueue::Kind::concurrent,
                                            DispatchQueue::QualityOfService::userInitiated);
}

OnlineMapTileSource::~OnlineMapTileSource() = default;

QString OnlineMapTileSource::identifier() const
{
    // Stable from run to run: the disk cache's folder is named by it.
    const QByteArray digest = QCryptographicHash::hash(m_template.toUtf8(), QCryptographicHash::Sha1).toHex();
    // Sixteen hex digits are the first 8 bytes of the digest: with the prefix, 23 characters
    // whatever the template's length, none of them special in a file name.
    return QStringLiteral("online-") + QString::fromLatin1(digest.left(16));
}

Cancellable OnlineMapTileSource::request(const MapTileKey &tile, MapStyle style, Completion completion)
{
    const bool pictured = style == MapStyle::satellite || style == MapStyle::hybrid;
    // These requests touch neither the disk cache nor the network here, and the caller gets the
    // fallback's own token.
    if (!m_valid || pictured || !tile.isValid()) {
        if (!m_fallback)
            return {};
        return m_fallback->request(tile, style, std::move(completion));
    }
    auto request = std::make_shared<Request>(std::move(completion));
    const MapTileId id{identifier(), style, tile};
    const QUrl url(tileAddress(m_template, tile));
    // Shared with the steps below, which run after this source may be gone.
    const std::weak_ptr<Shared> weakShared = m_shared;
    const std::shared_ptr<MapTileSource> fallback = m_fallback;
    const std::shared_ptr<MapTileDiskCache> disk = m_diskCache;

    // The fallback's tile in place of one that cannot be had.
    const auto useFallback = [request, fallback, tile, style] {
        if (request->isCancelled())
            return;
        if (!fallback) {
            request->complete(QImage());
            return;
        }
        // Once this action is set, cancelling the outer request cancels the fallback's too. It
        // replaces any action left by the download.
        auto inner = std::make_shared<Cancellable>();
        *inner = fallback->request(tile, style, [request](const QImage &image) { request->complete(image); });
        request->setCancelAction([inner] { inner->cancel(); });
    };

    const auto download = [request, weakShared, url, id, disk, useFallback] {
        const auto shared = weakShared.lock();
        // The source may have been destroyed while the disk was read. Its network is gone then,
        // but the captured fallback can still answer.
        if (!shared || request->isCancelled()) {
            if (!request->isCancelled())
                useFallback();
            return;
        }
        QNetworkRequest networkRequest(url);
        networkRequest.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Slidovia map tiles"));
        networkRequest.setMaximumRedirectsAllowed(3);
        // The pointer turns null when the reply is deleted, so a late cancel or timer finds
        // nothing to abort instead of a dangling object.
        QPointer<QNetworkReply> reply = shared->network->get(networkRequest);
        request->setCancelAction([reply] {
            if (reply)
                reply->abort();
        });
        // Past the deadline the download ends as an error, and the tile is the fallback's. (A coarse timer
        // of this length may fire a twentieth early.)
        QTimer::singleShot(OnlineMapTileSource::requestDeadlineMilliseconds, Qt::PreciseTimer, reply, [reply] {
            // A finished reply still exists until deleteLater() takes effect, hence the test for
            // running as well as for null.
            if (reply && reply->isRunning())
                reply->abort();
        });
        const auto tooLarge = [reply](qint64 received) {
            if (received > OnlineMapTileSource::maxBodyBytes && reply)
                reply->abort();
        };
        // The total is the length the server declares, or -1 when unknown. Taking the larger stops
        // an oversized body at the first progress signal, and otherwise as soon as the received
        // bytes pass the limit.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [tooLarge](qint64 received, qint64 total) { tooLarge(std::max(received, total)); });
        // abort() emits finished as well, so a cancel, the deadline and an oversized body all end
        // up here.
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, request, id, disk, useFallback, weakShared] {
            reply->deleteLater();
            // This comes before useFallback(), which sets a cancel action of its own that a later
            // clear would drop.
            request->clearCancelAction();
            if (request->isCancelled())
                return;
            // Without an HTTP answer the attribute is empty and reads as 0. Other success codes,
            // such as 204 with no body, also go to the fallback.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError || status != 200) {
                useFallback();
                return;
            }
            // The one extra byte tells a body of exactly the limit, which is accepted, from a
            // longer one, without reading all of the latter.
            const QByteArray body = reply->read(OnlineMapTileSource::maxBodyBytes + 1);
            const auto shared = weakShared.lock();
            if (body.size() > OnlineMapTileSource::maxBodyBytes || !shared) {
                useFallback();
                return;
            }
            // Decoded and stored away from the main thread.
            shared->queue->async([body, request, id, disk, useFallback] {
                if (request->isCancelled())
                    return;
                QImage image = MapTileDiskCache::decodedTile(body);
                // Only bytes that decoded are stored, so an error page sent with status 200 does
                // not come back from the disk on later requests.
                if (!image.isNull() && disk)
                    disk->write(id, body);
                DispatchQueue::main().async([image = std::move(image), request, useFallback] {
                    if (image.isNull())
                        useFallback();
                    else
                        request->complete(image);
                });
            });
        });
    };

    // The disk first, on a worker.
    m_shared->queue->async([request, id, disk, download] {
        if (request->isCancelled())
            return;
        // With no disk cache the null image leads straight on to the download.
        QImage image = disk ? disk->read(id) : QImage();
        // Back to the main queue, where the completion is called and where download() may use the
        // network manager.
        DispatchQueue::main().async([image = std::move(image), request, download] {
            if (request->isCancelled())
                return;
            if (!image.isNull())
                request->complete(image);
            else
                download();
        });
    });
    return Request::token(request);
}

QString OnlineMapTileSource::status(MapStyle style) const
{
    // Failed downloads do not show here, since the fallback stands in for them; with no fallback
    // the text is empty.
    return m_fallback ? m_fallback->status(style) : QString();
}

namespace {

// `current` is initialised from `offline` and so must stay declared after it.
struct DefaultSources {
    std::shared_ptr<MapTileSource> offline = std::make_shared<OfflineMapTileSource>();
    QString onlineTemplate;
    std::shared_ptr<MapTileSource> current = offline;
};

DefaultSources &defaultSources()
{
    // Built at the first call. Later reads and changes take no lock, so callers must keep them on
    // one thread.
    static DefaultSources sources;
    return sources;
}

} // namespace

std::shared_ptr<MapTileSource> defaultMapTileSource()
{
    // The caller shares ownership: a source it already holds stays usable after the template
    // changes.
    return defaultSources().current;
}

void setDefaultOnlineTileTemplate(const QString &urlTemplate)
{
    DefaultSources &sources = defaultSources();
    QString reason;
    const QString trimmed = urlTemplate.trimmed();
    const bool valid = OnlineMapTileSource::isValidTemplate(trimmed, &reason);
    // An empty template is the ordinary way to go offline and is not warned about.
    if (!trimmed.isEmpty() && !valid)
        logRender().warning(QStringLiteral("The map's tile address \"%1\" is not used: %2").arg(trimmed, reason));
    const QString next = valid ? trimmed : QString();
    // Setting the same template again keeps the present source with its connections and running
    // requests.
    if (next == sources.onlineTemplate)
        return;
    sources.onlineTemplate = next;
    // The one offline source serves as the fallback of each online source.
    sources.current = next.isEmpty() ? sources.offline : std::make_shared<OnlineMapTileSource>(next, sources.offline);
}

QString defaultOnlineTileTemplate()
{
    return defaultSources().onlineTemplate;
}

} // namespace platform
