#pragma once

#include "HVRemoteResourcesArchive.h"
#include "HVRemoteResourcesError.h"
#include "HVRemoteResourcesIndex.h"
#include "HVRemoteResourcesPackage.h"

#include "platform/foundation/HVLogger.h"
#include "platform/foundation/PreferenceTable.h"
#include "platform/foundation/Subject.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// The downloadable content packages of the program: loads a content server's package index, downloads a
// package's archive into a temporary folder of its job, unpacks it there and moves its items into place,
// and keeps the lists of installed and rejected packages in the user defaults. The server's address is
// configuration ("HVRemoteResourcesController_indexURL", http, https or a file URL of a local folder); without
// one the content folder that ships with the program is the index. The addresses an index names keep to its own kind:
// http and https for an index from a server, file for one of this computer. Only what the package's items install is
// unpacked, and not onto a disk without room for it. Main thread only; unpacking runs on a queue of its own and reports
// back here.
class HVRemoteResourcesController {
public:
    using Package = HVRemoteResourcesPackage;
    using PackagePtr = std::shared_ptr<HVRemoteResourcesPackage>;
    using Error = HVRemoteResourcesError;
    using Completion = std::function<void(const std::optional<Error> &error)>;
    using FolderCompletion = std::function<void(const std::optional<QString> &folder)>;

    // One running download and installation. Its progress counts 100 units: the transfer the first 90, the
    // unpacking and moving the rest.
    class Job {
    public:
        explicit Job(PackagePtr package) : m_package(std::move(package)) {}
        const PackagePtr &package() const { return m_package; }
        // 0 … 1; each change is sent on the main thread.
        platform::CurrentValueSubject<double> &progress() { return m_progress; }
        double fractionCompleted() const { return m_progress.value(); }
        platform::CurrentValueSubject<bool> &isFinished() { return m_isFinished; }
        bool finished() const { return m_isFinished.value(); }
        bool isCancelled() const { return m_cancelled.load(); }
        // Marks the job finished and stops its transfer or unpacking; the controller then ends it with the
        // error `cancelled`.
        void cancel();

    private:
        friend class HVRemoteResourcesController;
        void setProgress(double fraction);

        PackagePtr m_package;
        platform::CurrentValueSubject<double> m_progress{0.0};
        platform::CurrentValueSubject<bool> m_isFinished{false};
        std::shared_ptr<std::atomic_bool> m_cancelFlag = std::make_shared<std::atomic_bool>(false);
        std::atomic_bool m_cancelled{false};
        QNetworkReply *m_reply = nullptr;
        std::function<void()> m_onCancel;
    };
    using JobPtr = std::shared_ptr<Job>;

    // Posted on the default notification centre, with the controller as sender and the package's uuid under
    // "uuid", once a package has been installed; a failed or cancelled installation posts nothing.
    static inline const QString didInstallPackageNotification =
        QStringLiteral("SVMacStoryboardRootView.didInstallPackage");

    static HVRemoteResourcesController &shared();
    HVRemoteResourcesController();
    ~HVRemoteResourcesController();
    HVRemoteResourcesController(const HVRemoteResourcesController &) = delete;
    HVRemoteResourcesController &operator=(const HVRemoteResourcesController &) = delete;

    // The configured index address: the one stored, none when what is stored is not usable, and the
    // program's own content folder (shippedIndexURL()) when nothing is stored.
    static std::optional<QUrl> configuredIndexURL();
    // The index of the content folder that ships with the program: "Content" among its resources on disk
    // (share/slidovia beside the program's folder, or the program's folder itself in a build); none when
    // it has none. Tests point it elsewhere; none restores the program's own.
    static std::optional<QUrl> shippedIndexURL();
    static void setShippedContentFolder(const std::optional<QString> &folder);
    // Accepts http, https and file addresses only.
    static bool isAcceptedURL(const QUrl &url);

    // Where installed items go, below their install folders: the program's data folder + "/Content" unless
    // set.
    QString installFolder() const;
    void setInstallFolder(const QString &folder) { m_installFolder = folder; }
    // Where jobs make their temporary folders: the system's temporary folder unless set.
    QString temporaryFolder() const;
    void setTemporaryFolder(const QString &folder) { m_temporaryFolder = folder; }
    void setArchiveLimits(const HVRemoteResourcesArchive::Limits &limits) { m_archiveLimits = limits; }
    // Transfers larger than this end as failures.
    void setMaximumDownloadSize(qint64 bytes) { m_maximumDownloadSize = bytes; }
    // Besides the stall limit (a minute without a byte), every request has a deadline for the whole of it: a
    // server that sends a byte now and then would otherwise keep it going for ever. The index must have come
    // within indexDeadline. A package gets packageAllowance and a second for every minimumPackageRate bytes of
    // its size (the larger of the index's figure, the announced length and what came so far): a package of
    // unknown size must keep coming at that rate. A package's transfer that brings fewer than
    // minimumStallRate bytes a second over a stallWindow has stalled and fails, whatever size it announced.
    static constexpr std::chrono::milliseconds defaultIndexDeadline{60'000};
    static constexpr std::chrono::milliseconds defaultPackageAllowance{120'000};
    static constexpr qint64 defaultMinimumPackageRate = 16 * 1024;
    void setIndexDeadline(std::chrono::milliseconds deadline) { m_indexDeadline = deadline; }
    void setPackageDeadline(std::chrono::milliseconds allowance, qint64 minimumRate)
    {
        m_packageAllowance = allowance;
        m_minimumPackageRate = std::max<qint64>(minimumRate, 1);
    }
    static constexpr std::chrono::milliseconds defaultStallWindow{60'000};
    static constexpr qint64 defaultMinimumStallRate = 1024;
    void setStallLimit(std::chrono::milliseconds window, qint64 minimumRate)
    {
        m_stallWindow = std::max(window, std::chrono::milliseconds(1));
        m_minimumStallRate = std::max<qint64>(minimumRate, 1);
    }
    // The bytes free to the program on the disk of an existing folder, negative when unknown: the system's
    // figure unless set. Asked off the main thread.
    using FreeSpaceFigure = std::function<qint64(const QString &folder)>;
    void setFreeSpaceFigure(FreeSpaceFigure figure) { m_freeSpaceFigure = std::move(figure); }
    // What a disk must keep free beyond the unpacked package: a tenth of it, and never less than this.
    static constexpr qint64 minimumFreeSpaceMargin = qint64(64) << 20;

    // Asked with a completion when a package has items without an install folder; no folder declines the
    // installation (`userCanceled`). None set: no folder is asked for and such packages are declined.
    std::function<void(FolderCompletion)> pickDestinationFolderHandler;
    // Asked, with the chosen folder and the names, when items are to go into it where files or folders of
    // those names already are: true puts the items beside them under free names ("Read Me 2.txt"), false
    // declines the installation (`userCanceled`). What is in a chosen folder is the user's and is never
    // replaced or removed. None set: the items go beside them.
    using KeepBothCompletion = std::function<void(bool keepBoth)>;
    std::function<void(const QString &folder, const QStringList &names, KeepBothCompletion)> keepBothHandler;
    // Told of each package installed, its items' installedURLs filled, before didInstallPackageNotification
    // is posted: the program links the snippets of snippet and music packs into its snippet folders.
    std::function<void(const Package &package)> didInstallHandler;
    // Told of each package uninstalled, with the locations of its items that were removed (also when others
    // could not be): the program takes the snippets it linked to them out of its snippet folders.
    std::function<void(const Package &package, const QStringList &removedLocations)> didUninstallHandler;

    // The controller's own logger; its level can be set.
    platform::HVLogger &log() { return *m_log; }

    // Sent after the index, the loading flag or the base address changed, and after a package was declined.
    platform::Publisher<> &changed() { return m_changed; }
    bool isLoadingIndex() const { return m_isLoadingIndex; }
    // Why the last load of the index failed; none after one that succeeded, and before the first.
    const std::optional<Error> &indexLoadError() const { return m_indexLoadError; }
    // The address that the index's relative addresses resolve against; empty before a load.
    QUrl baseURL() const { return m_baseURL; }

    // Loads the index from `url` ("index.json" appended when the path does not end in ".json"). On success
    // the index replaces the old one; a failure leaves the old one. A load of the same address that is under
    // way answers this call too. The completion runs on the main queue.
    void loadIndex(const QUrl &url, Completion completion = {});
    // The background check: loads the index and answers, on the main queue, whether it lists a package that is
    // neither installed nor rejected. Without an address nothing is fetched and the answer is false.
    void checkForNewPackages(std::function<void(bool hasNewPackages)> completion,
                             std::optional<QUrl> indexURL = configuredIndexURL());
    // Loaded by `loadIndex` or given by a test.
    void setIndex(HVRemoteResourcesIndex index);

    std::vector<PackagePtr> allPackages() const { return m_packages; }
    // In neither the installed nor the rejected list.
    std::vector<PackagePtr> newPackages() const;
    PackagePtr packageWithUUID(const QString &uuid) const;

    bool isInstalled(const Package &package) const;
    QStringList installedPackages() const;
    QStringList rejectedPackages() const;
    // Off the installed list, onto the rejected one.
    void rejectPackage(const Package &package);
    // Where the item's installation put it: its installedURLs, or after a restart the places its install
    // folders give (a folder chosen at the installation is not known then).
    QStringList installedLocations(const HVRemoteResourceItem &item) const;
    // Removes every installed item of the package; when all are gone, rejects the package. Throws
    // installFailed naming what could not be removed; the package then stays installed, as it still is on
    // disk.
    void uninstallPackage(const Package &package);
    void resetInstalledPackages();
    void resetRejectedPackages();
    void logPackageStatus();

    // The running jobs and those whose end is not handled yet, in start order.
    const std::vector<JobPtr> &jobs() const { return m_jobs; }
    JobPtr jobFor(const QString &uuid) const;
    void cancelAllJobs();

    // Starts the downloads of the package's missing dependencies that have no job yet, then its own. None
    // when the package already has a job, and then the completion is never called; otherwise it runs once, on
    // the main queue.
    JobPtr downloadAndInstallPackage(const PackagePtr &package, Completion completion = {});
    // Installs the package a local ZIP archive describes in its "package.json".
    JobPtr installPackage(const QString &archivePath, Completion completion = {});

    // The package's icon: no image and no error without an icon address; otherwise the image, or a null one
    // and the error. Runs the handler on the main queue.
    void thumbnailImage(const Package &package,
                        std::function<void(const QImage &, const std::optional<Error> &)> handler);
    // Larger icons, in bytes or pixels a side, are refused.
    static constexpr qint64 maximumIconBytes = 4 * 1024 * 1024;
    static constexpr int maximumIconSide = 4096;

    // Where the item goes when installed below `folder` (an install folder of the item, or a chosen one).
    static QString installedLocation(const QString &folder, const HVRemoteResourceItem &item);
    // The n-th name to try beside a taken one: "Read Me 2.txt", "Demo 3.svs", "Pack 2".
    static QString numberedLocation(const QString &location, int n);
    // Whether the loaded index may have the address fetched.
    bool mayFetch(const QUrl &url) const;

private:
    struct Installation;
    JobPtr startJob(const PackagePtr &package, Completion completion, std::optional<QString> localArchive);
    void askForFolderThenDownload(const JobPtr &job, const std::shared_ptr<Installation> &installation);
    void askToKeepBothThen(const JobPtr &job, const std::shared_ptr<Installation> &installation,
                           const std::function<void()> &next);
    void download(const JobPtr &job, const std::shared_ptr<Installation> &installation);
    void install(const JobPtr &job, const std::shared_ptr<Installation> &installation);
    void finish(const JobPtr &job, const std::shared_ptr<Installation> &installation, std::optional<Error> error);
    QNetworkAccessManager &network();
    QStringList storedList(const platform::PreferenceRow &row) const;
    void storeList(const platform::PreferenceRow &row, const QStringList &list);

    std::unique_ptr<platform::HVLogger> m_log;
    std::unique_ptr<QNetworkAccessManager> m_network;
    platform::Subject<> m_changed;
    bool m_isLoadingIndex = false;
    std::optional<Error> m_indexLoadError;
    std::chrono::milliseconds m_indexDeadline = defaultIndexDeadline;
    std::chrono::milliseconds m_packageAllowance = defaultPackageAllowance;
    qint64 m_minimumPackageRate = defaultMinimumPackageRate;
    std::chrono::milliseconds m_stallWindow = defaultStallWindow;
    qint64 m_minimumStallRate = defaultMinimumStallRate;
    // The completions of the index loads under way, by index address.
    QHash<QString, std::vector<Completion>> m_pendingLoads;
    QUrl m_indexURL;
    QUrl m_baseURL;
    std::vector<PackagePtr> m_packages;
    std::vector<JobPtr> m_jobs;
    // The uuids whose dependencies are being started, so that a cycle of dependencies ends.
    QStringList m_starting;
    QString m_installFolder;
    QString m_temporaryFolder;
    HVRemoteResourcesArchive::Limits m_archiveLimits;
    qint64 m_maximumDownloadSize = qint64(4) << 30;
    FreeSpaceFigure m_freeSpaceFigure;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
