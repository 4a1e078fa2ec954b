/*
 * Keeps a record of which sample packages are downloaded and where, and derives the number of new
 * ones from it, the seen list in the preferences and the declined list of the resources.
 * Recounting, adding a document and marking packages as seen all set the counts before they
 * notify, so a receiver can read them at once. Controllers enter a shared list when built and
 * leave it when destroyed; a finished download goes through that list to those whose type filters
 * match. The total stays zero until the first recount.
 */
#include "SVMacSampleSlideshowsController.h"

#include "SVMacDemoSlideshowsController.h"
#include "SVMacTutorialSlideshowsController.h"

#include "preferences/SVAppPreferences.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"

#include <QFileInfo>

namespace {

// The stored map of documents; a value of another kind, edited outside the program, reads as empty.
QVariantMap storedDocuments(const QString &key)
{
    const QVariant stored = platform::prefs().value(key);
    return stored.typeId() == QMetaType::QVariantMap ? stored.toMap() : QVariantMap();
}

// The controllers alive, for recording a download in each that lists it.
std::vector<SVMacSampleSlideshowsController *> &liveControllers()
{
    static std::vector<SVMacSampleSlideshowsController *> controllers;
    return controllers;
}

} // namespace

SVMacSampleSlideshowsController::~SVMacSampleSlideshowsController()
{
    // The list holds plain pointers that recordInstalledPackage calls through, so a controller
    // must leave it before its memory goes.
    std::erase(liveControllers(), this);
}

SVMacSampleSlideshowsController::SVMacSampleSlideshowsController(QString className, QStringList typeFilters,
                                                                 HVRemoteResourcesController &resources,
                                                                 std::optional<QUrl> indexURL)
    : m_className(std::move(className)), m_typeFilters(std::move(typeFilters)), m_resources(resources)
{
    liveControllers().push_back(this);
    const QVariantMap stored = storedDocuments(bookmarksKey());
    bool usable = true;
    for (auto entry = stored.begin(); entry != stored.end(); ++entry)
        usable = usable && entry.value().typeId() == QMetaType::QString;
    // One entry that is not text makes the whole map unusable: with two good paths and one number
    // stored, no document is loaded.
    if (usable) {
        // A document that is gone no longer counts as downloaded; its stored entry stays.
        for (auto entry = stored.begin(); entry != stored.end(); ++entry) {
            const QString path = entry.value().toString();
            // A relative path would be looked up from the working directory, so the check further
            // down takes absolute paths only.
            const QFileInfo info(path);
            if (info.isAbsolute() && info.exists())
                m_urls.insert(entry.key(), path);
        }
    }
    // A package declined on the downloads page is no longer new here either.
    m_resourcesChanged = m_resources.changed().sink([this] { updateCounts(); });
    if (indexURL) {
        // The load can end after this controller is destroyed. The weak pointer expires together
        // with m_alive, so the callback finds that out before it touches `this`.
        m_resources.loadIndex(*indexURL, [alive = std::weak_ptr<bool>(m_alive), this](const auto &) {
            if (!alive.expired())
                updateCounts();
        });
    }
}

QString SVMacSampleSlideshowsController::bookmarksKey() const
{
    return SVAppPreferences::shared().sampleSlideshowsBookmarks.keyFor(m_className);
}

QString SVMacSampleSlideshowsController::ignoredKey() const
{
    return SVAppPreferences::shared().sampleSlideshowsIgnored.keyFor(m_className);
}

std::optional<QString> SVMacSampleSlideshowsController::documentPath(const QString &uuid) const
{
    const auto found = m_urls.constFind(uuid);
    return found == m_urls.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

std::vector<HVRemoteResourcesController::PackagePtr> SVMacSampleSlideshowsController::packages() const
{
    return HVRemoteResourcesPackage::filtered(m_resources.allPackages(), m_typeFilters);
}

bool SVMacSampleSlideshowsController::isDownloaded(const HVRemoteResourcesPackage &package) const
{
    return m_urls.contains(package.uuid);
}

bool SVMacSampleSlideshowsController::isIgnored(const HVRemoteResourcesPackage &package) const
{
    // Read from the preferences on each call, so a newly stored list counts at once; a value of
    // another kind means that nothing is ignored.
    const QVariant stored = platform::prefs().value(ignoredKey());
    return stored.typeId() == QMetaType::QStringList && stored.toStringList().contains(package.uuid);
}

int SVMacSampleSlideshowsController::countNew() const
{
    // Fetched once for the whole loop. A package is left out as soon as one reason applies: of
    // five packages, with two downloaded, one ignored and one declined, one is new.
    const QStringList declined = m_resources.rejectedPackages();
    int fresh = 0;
    for (const auto &package : packages()) {
        if (!isDownloaded(*package) && !isIgnored(*package) && !declined.contains(package->uuid))
            ++fresh;
    }
    return fresh;
}

void SVMacSampleSlideshowsController::updateCounts()
{
    // Both counts are set before the notification, which goes out even when neither number has
    // changed.
    m_count = int(packages().size());
    m_newCount = countNew();
    m_changed.send();
}

void SVMacSampleSlideshowsController::add(const QString &path, const QString &uuid)
{
    // The suffix is the part after the last dot and is compared with case: "a.b.svs" is taken,
    // "a.SVS" is not. Whether the file exists is not checked here.
    if (QFileInfo(path).suffix() != QStringLiteral("svs") || uuid.isEmpty())
        return;
    // The entry must be in m_urls before the recount, or this package would still count as new. A
    // second document for the same uuid replaces the first.
    m_urls.insert(uuid, path);
    m_newCount = countNew();
    m_changed.send();
    // The stored map is read again and extended rather than overwritten with m_urls, which lacks
    // the documents that were missing at start; their entries would be lost otherwise.
    QVariantMap stored = storedDocuments(bookmarksKey());
    stored.insert(uuid, path);
    platform::prefs().setValue(bookmarksKey(), stored);
    platform::prefs().sync();
}

void SVMacSampleSlideshowsController::setIgnoredPackages()
{
    // This list replaces the stored one, so uuids that are now downloaded or no longer listed drop
    // out.
    QStringList seen;
    for (const auto &package : packages()) {
        if (!isDownloaded(*package))
            seen << package->uuid;
    }
    platform::prefs().setValue(ignoredKey(), seen);
    platform::prefs().sync();
    // No recount is needed: each listed package is now either downloaded or in the stored list.
    m_newCount = 0;
    m_changed.send();
}

void SVMacSampleSlideshowsController::reset()
{
    // m_urls is left alone, so downloaded packages still count as downloaded while this controller
    // lives.
    platform::prefs().removeObject(bookmarksKey());
    platform::prefs().removeObject(ignoredKey());
    platform::prefs().sync();
}

void SVMacSampleSlideshowsController::recordInstalledPackage(const HVRemoteResourcesPackage &package)
{
    // The start window's two lists exist from here on, so that neither misses the download.
    SVMacDemoSlideshowsController::shared();
    SVMacTutorialSlideshowsController::shared();
    // A copy, because add() notifies receivers, and one that creates a controller would change the
    // shared list in the middle of the loop.
    const auto controllers = liveControllers();
    for (SVMacSampleSlideshowsController *controller : controllers) {
        if (!HVRemoteResourcesPackage::typeMatches(controller->typeFilters(), package.type))
            continue;
        // All documents of a package share its uuid, so with several slideshow documents the last
        // one added is kept. An address that is not a local file gives an empty path, which add()
        // ignores.
        for (const auto &item : package.items) {
            for (const QUrl &url : item.installedURLs)
                controller->add(url.toLocalFile(), package.uuid);
        }
    }
}
