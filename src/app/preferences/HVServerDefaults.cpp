/*
 * Fetches a property list from a server and, if asked, copies its entries into the user defaults.
 * A local file is read first, and its value is kept in the closures that outlive load(), to be
 * handed over when the server gives no usable reply. File and reply go through the same size
 * check, parser and entry filter. The outcomes meet in two closures: one passes a result to the
 * completion, the other chooses between the fallback and the error.
 */
#include "HVServerDefaults.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace {

platform::HVLogger &log()
{
    return platform::logGeneral();
}

// What a property list read from the network may hold beyond its size.
platform::PropertyList::Limits limitsFor(const HVServerDefaults::Policy &policy)
{
    return {64, 100000, policy.maximumSize};
}

} // namespace

platform::PlistValue HVServerDefaults::read(const QByteArray &data, const Policy &policy)
{
    // Checked before parsing, so an oversized input costs the parser nothing.
    if (data.size() > policy.maximumSize)
        throw platform::CodingError(platform::CodingError::Kind::dataCorrupted,
                                    QStringLiteral("the answer holds %1 bytes, more than the %2 allowed")
                                        .arg(data.size())
                                        .arg(policy.maximumSize));
    return platform::PropertyList::read(data, limitsFor(policy));
}

QVariantMap HVServerDefaults::acceptedEntries(const platform::PlistValue &value, const Policy &policy,
                                              QStringList *refused)
{
    QVariantMap entries;
    // Null for a value that is no dictionary, which then yields no entries.
    const platform::PlistDictionary *dictionary = value.dictionaryIf();
    if (!dictionary)
        return entries;
    for (const auto &[key, entry] : *dictionary) {
        // The policy judges entry by entry: a refused one is skipped and the others still go in.
        if (policy.accepts && !policy.accepts(key, entry)) {
            if (refused)
                refused->push_back(key);
            continue;
        }
        entries.insert(key, entry.toVariant());
    }
    return entries;
}

bool HVServerDefaults::isAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    if (url.host() == u"localhost")
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QString HVServerDefaults::errorText(Error error)
{
    switch (error) {
    case Error::notAvailable:
        break;
    }
    return QStringLiteral("the server's defaults are not available");
}

void HVServerDefaults::load(const QUrl &server, const std::optional<QString> &localFallback, bool copyToUserDefaults,
                            Completion completion, Policy policy)
{
    std::optional<platform::PlistValue> fallback;
    if (localFallback) {
        QFile file(*localFallback);
        // A fallback that cannot be read or parsed is passed over.
        if (file.open(QIODevice::ReadOnly)) {
            try {
                // Asks for one byte more than allowed, so that a larger file is noticed rather
                // than cut short. With a limit of 1048576, a longer file yields 1048577 bytes and
                // read() throws.
                fallback = read(file.read(policy.maximumSize + 1), policy);
            } catch (const platform::CodingError &) {
            }
        }
        if (fallback && copyToUserDefaults)
            platform::prefs().registerDefaults(acceptedEntries(*fallback, policy));
    }
    // The completion is optional; the test for it is made here once for every outcome.
    const auto finish = [completion](std::optional<platform::PlistValue> value, std::optional<QString> error) {
        if (completion)
            completion(value, error);
    };
    // Without a value from the server: the fallback's, else the error.
    const auto unanswered = [fallback, finish](const QString &error) {
        if (fallback)
            finish(fallback, std::nullopt);
        else
            finish(std::nullopt, error);
    };
    if (!isAllowedAddress(server)) {
        // An empty address is passed over without a log line; the completion still runs.
        if (!server.isEmpty())
            log().error(QStringLiteral("Server defaults: %1 is not asked (only https, or http on this machine)")
                            .arg(server.toDisplayString()));
        // Queued rather than called directly, so the completion runs after load() has returned, as
        // it does for an answer from the network.
        platform::DispatchQueue::main().async([unanswered] { unanswered(errorText(Error::notAvailable)); });
        return;
    }

    // One manager for each request, without a parent: the finished handler disposes of it.
    auto *network = new QNetworkAccessManager;
    QNetworkRequest request(server);
    // A transfer that times out finishes with an error below ContentAccessDenied, so it takes the
    // fallback path.
    request.setTransferTimeout(policy.timeoutMilliseconds);
    QNetworkReply *reply = network->get(request);
    // Shared by the two handlers, which both run after load() has returned.
    const auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, tooLarge, limit = policy.maximumSize](qint64 received, qint64 total) {
                         // The total is -1 while the length is unknown, so the bytes received are
                         // tested too. A declared length over the limit stops the transfer early.
                         if (received > limit || total > limit) {
                             *tooLarge = true;
                             // abort() makes the reply finish as well, so the flag has to be set
                             // before it.
                             reply->abort();
                         }
                     });
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, network, tooLarge, copyToUserDefaults, policy, finish, unanswered, server] {
            // Deleted later because this handler runs inside a signal of the reply.
            reply->deleteLater();
            network->deleteLater();
            const QString address = server.toDisplayString();
            // Has to come first: an aborted reply also reports an error, and the next test would
            // answer it with the fallback.
            if (*tooLarge) {
                const QString error = QStringLiteral("the answer is larger than %1 bytes").arg(policy.maximumSize);
                log().error(QStringLiteral("Server defaults from %1: %2").arg(address, error));
                finish(std::nullopt, error);
                return;
            }
            // Only connection and proxy errors lie below ContentAccessDenied. HTTP failures lie at
            // or above it and go on to the status test: a 404 is logged with its status and ends
            // as notAvailable.
            if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied) {
                log().warning(QStringLiteral("Server defaults from %1: %2").arg(address, reply->errorString()));
                unanswered(reply->errorString());
                return;
            }
            const QByteArray body = reply->readAll();
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200 || body.isEmpty()) {
                log().warning(QStringLiteral("Server defaults from %1: status %2")
                                  .arg(address)
                                  .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
                unanswered(errorText(Error::notAvailable));
                return;
            }
            platform::PlistValue value;
            try {
                value = read(body, policy);
            } catch (const platform::CodingError &error) {
                log().error(
                    QStringLiteral("Server defaults from %1 are no property list: %2").arg(address, error.message()));
                // The fallback is not used here: the server did answer, so the caller learns that
                // the answer was unusable.
                finish(std::nullopt, error.message());
                return;
            }
            if (copyToUserDefaults) {
                QStringList refused;
                // The filter governs only what is stored; the completion receives the whole value.
                // An answer that is no dictionary stores nothing and still counts as a success.
                const QVariantMap entries = acceptedEntries(value, policy, &refused);
                for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
                    // A value the settings file could not give back (nested too deeply, too large) is left out.
                    try {
                        // The try block is inside the loop, so one value that cannot be stored
                        // does not keep the rest out.
                        platform::prefs().setValue(it.key(), it.value());
                    } catch (const platform::UserDefaults::Error &) {
                        refused.push_back(it.key());
                    }
                }
                // Keys refused by the policy and keys that failed to store are reported together
                // in one line.
                if (!refused.isEmpty())
                    log().error(QStringLiteral("Server defaults from %1: not stored: %2")
                                    .arg(address, refused.join(QStringLiteral(", "))));
            }
            finish(value, std::nullopt);
        });
}
