#pragma once

#include "content/HVRemoteResourcesController.h"

#include "platform/foundation/Subject.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

// The sample slideshows among the content packages: those whose type begins with one of typeFilters(). It
// remembers where the slideshow document of each downloaded package lies and which packages the user has
// seen, in the user defaults under "<class name>.bookmarks" (package uuid to the document's absolute path)
// and "<class name>.ignored" (uuids), and counts the packages that are new: neither downloaded, nor seen, nor
// declined on the downloads page. Main thread only.
class SVMacSampleSlideshowsController {
public:
    // Reads the stored documents that still exist and, given an index address, loads the index through
    // `resources`; the counts follow when the load ends.
    SVMacSampleSlideshowsController(QString className, QStringList typeFilters, HVRemoteResourcesController &resources,
                                    std::optional<QUrl> indexURL);
    virtual ~SVMacSampleSlideshowsController();
    SVMacSampleSlideshowsController(const SVMacSampleSlideshowsController &) = delete;
    SVMacSampleSlideshowsController &operator=(const SVMacSampleSlideshowsController &) = delete;

    const QStringList &typeFilters() const { return m_typeFilters; }
    const QString &className() const { return m_className; }
    QString bookmarksKey() const;
    QString ignoredKey() const;
    HVRemoteResourcesController &resources() const { return m_resources; }

    // Package uuid to the local slideshow document.
    const QMap<QString, QString> &urls() const { return m_urls; }
    std::optional<QString> documentPath(const QString &uuid) const;
    int count() const { return m_count; }
    int newCount() const { return m_newCount; }
    // Sent after `urls`, `count` or `newCount` changed.
    platform::Publisher<> &changed() { return m_changed; }

    // The packages of the content controller whose type begins with a type filter, in index order.
    std::vector<HVRemoteResourcesController::PackagePtr> packages() const;
    bool isDownloaded(const HVRemoteResourcesPackage &package) const;
    bool isIgnored(const HVRemoteResourcesPackage &package) const;
    // Records the slideshow document ("svs", in that case) of a package; other files change nothing.
    void add(const QString &path, const QString &uuid);
    // Every listed package that is not downloaded is seen from now on; `newCount` becomes 0.
    void setIgnoredPackages();
    // Removes both stored lists; the counts stay until the next start.
    void reset();
    // Counts the packages again, as when the index has loaded.
    void updateCounts();

    // Records the installed documents of a finished download in every sample controller that lists the
    // package's type: the start window's demo and tutorial lists, and any other alive.
    static void recordInstalledPackage(const HVRemoteResourcesPackage &package);

private:
    int countNew() const;

    QString m_className;
    QStringList m_typeFilters;
    HVRemoteResourcesController &m_resources;
    QMap<QString, QString> m_urls;
    int m_count = 0;
    int m_newCount = 0;
    platform::Subject<> m_changed;
    platform::Cancellable m_resourcesChanged;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
