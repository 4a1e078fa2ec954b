/*
 * Loads an index of content packages, fetches or opens their ZIP archives and places the items in
 * install folders, with one job at a time per package uuid. A loaded index sets the package list
 * together with the index and base addresses, and later downloads and icons are resolved and
 * checked against those. A download runs through startJob, the optional folder questions,
 * download, install and finish; a local archive takes the same path without the transfer.
 * Unpacking and placing happen on a background queue that works from copies held in Installation.
 * Its result returns through the main queue, where an expired m_alive means the controller is gone
 * and nothing more is done.
 */
#include "HVRemoteResourcesController.h"

#include "preferences/SVAppPreferences.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace {

using Code = HVRemoteResourcesError::Code;

// A transfer that sends nothing for this long ends as a failure.
constexpr int transferTimeout = 60'000;
// The share of a job's progress that the transfer takes; unpacking and moving take the rest.
constexpr double transferShare = 0.9;
// The cap on the package.json read from a local archive, which is held in memory whole; a larger
// one makes the read throw.
constexpr qint64 maximumDescriptionSize = 1024 * 1024;
// How many numbered names are tried beside a taken one in a chosen folder.
constexpr int maximumNumberedNames = 999;

HVRemoteResourcesError failure(Code code, const QString &message)
{
    return HVRemoteResourcesError(code, message);
}

// The queue the archives are unpacked on: one at a time, so that parallel downloads do not fight over the
// disk.
platform::DispatchQueue &installQueue()
{
    static const auto queue = platform::DispatchQueue::create(QStringLiteral("com.halvorn.slidovia.content-install"));
    return *queue;
}

// Answers whether the path is free afterwards, so a location that was already absent counts as
// removed. The link test stands beside exists() because exists() follows links and answers false
// for a dangling one.
bool removeLocation(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // A link to a folder is removed as a link; treating it as a folder would empty the place it
    // points to.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    // A new QFileInfo, because the first one may still answer from what it cached before the
    // removal.
    const QFileInfo after(path);
    return !after.exists() && !after.isSymLink();
}

// Copies a file, or a folder with everything below it, and throws at the first entry that fails,
// leaving what was copied so far. QFile::copy never overwrites, so a file already at the target is
// a failure too.
void copyTree(const QString &source, const QString &target)
{
    const QFileInfo info(source);
    if (info.isDir()) {
        if (!QDir().mkpath(target))
            throw failure(Code::installFailed, QStringLiteral("The folder %1 cannot be made.").arg(target));
        const QDir folder(source);
        // Hidden and System are named because a plain listing leaves out dot files and dangling
        // links, and the copy would then lack them without a word.
        for (const QString &name :
             folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            copyTree(folder.filePath(name), QDir(target).filePath(name));
    } else if (!QFile::copy(source, target)) {
        throw failure(Code::installFailed, QStringLiteral("The file %1 cannot be written.").arg(target));
    }
}

// Moves within one file system, copies across them.
void moveTree(const QString &source, const QString &target, bool keepSource)
{
    // With keepSource the rename is not even tried, since the source is still needed for another
    // folder.
    if (!keepSource && QDir().rename(source, target))
        return;
    // The source stays behind after a copy; in an installation it lies in the job's temporary
    // folder, which finish removes.
    copyTree(source, target);
}

// Gives a sibling name, such as "/data/Dark.theme.new-1b2c3d4e" for "/data/Dark.theme" and "new".
// Staying in the same folder keeps the later rename within one file system, and the random part
// keeps leftovers and parallel work apart.
QString uniqueBeside(const QString &path, const QString &purpose)
{
    return path + QStringLiteral(".") + purpose + QStringLiteral("-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

// The folder, or its nearest ancestor that exists: where a folder still to be made will lie.
QString existingAncestor(const QString &folder)
{
    // With only "/data" existing, "/data/Content/Themes" gives "/data".
    QString path = QDir::cleanPath(folder);
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // The root is its own parent, so this ends the climb when no folder on the way exists.
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

// Identifies the file system a path lies on. The answer is 0 when stat fails, so all such paths
// share one key.
dev_t deviceOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : 0;
}

// Refuses a package whose unpacked items do not fit, with a margin, on every disk they land on: the job's
// temporary folder, and each install folder that gets a copy rather than the unpacked files moved by a rename.
void checkFreeSpace(const HVRemoteResourcesArchive &archive, const QString &unpacked,
                    const std::vector<HVRemoteResourceItem> &items,
                    const std::function<QStringList(const HVRemoteResourceItem &)> &foldersOf,
                    const HVRemoteResourcesController::FreeSpaceFigure &figure)
{
    // The bytes wanted on one disk, and the first folder seen there, which is used to ask for the
    // free space and to name the shortage.
    struct Need {
        QString folder;
        qint64 bytes = 0;
    };
    // Keyed by device, so that several folders on one disk add up to a single demand instead of
    // each passing on its own.
    std::map<dev_t, Need> needs;
    const auto add = [&](const QString &folder, qint64 bytes) {
        // stat needs something that exists, and an install folder may not have been made yet.
        const QString existing = existingAncestor(folder);
        Need &need = needs[deviceOf(existing)];
        if (need.folder.isEmpty())
            need.folder = existing;
        need.bytes += bytes;
    };
    // The destinations first, so that a shortage names where the package goes rather than the temporary
    // folder on the same disk.
    const dev_t unpackedOn = deviceOf(unpacked);
    QStringList paths;
    for (const auto &item : items) {
        paths << item.path;
        const QStringList folders = foldersOf(item);
        const qint64 size = archive.unpackedSize({item.path});
        for (qsizetype i = 0; i < folders.size(); ++i) {
            // Mirrors the moveTree call in install: only the last folder of an item gets the
            // unpacked files by rename, and only on the same disk. An item of 100 MB with two
            // folders on the temporary disk thus needs 100 for unpacking, 100 for the first folder
            // and 0 for the last, 200 MB in all. A change to the placement order must be made here
            // as well.
            const bool moved = i + 1 == folders.size() && deviceOf(existingAncestor(folders[i])) == unpackedOn;
            add(folders[i], moved ? 0 : size);
        }
    }
    add(unpacked, archive.unpackedSize(paths));
    for (const auto &[device, need] : needs) {
        // A disk that only receives renames needs no room; without this it would still be asked
        // for the margin.
        if (need.bytes <= 0)
            continue;
        // The margin is a tenth of the need or the fixed minimum, whichever is larger: 1000 MB of
        // items ask for at least 1100 MB.
        const qint64 needed =
            need.bytes + std::max(need.bytes / 10, HVRemoteResourcesController::minimumFreeSpaceMargin);
        // A figure function, when set, replaces the question to the disk. QStorageInfo answers a
        // negative number when it cannot tell.
        const qint64 available = figure ? figure(need.folder) : QStorageInfo(need.folder).bytesAvailable();
        // An unknown figure lets the writing itself find out.
        if (available >= 0 && available < needed)
            throw HVRemoteResourcesError::notEnoughSpace({need.folder, needed, available});
    }
}

// Stops a transfer whose body, announced or received, grows beyond `limit`; the body stays buffered in the
// reply until it is read at the end.
void abortWhenLarger(QNetworkReply *reply, qint64 limit, const std::shared_ptr<bool> &tooLarge)
{
    // Runs when headers arrive, which can stop a transfer before its body, and again on each piece
    // of body, which covers answers that announce no length. A size exactly at the limit passes.
    const auto check = [reply, limit, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!*tooLarge && (reply->bytesAvailable() > limit || (length.isValid() && length.toLongLong() > limit))) {
            *tooLarge = true;
            // abort() emits finished before it returns, so the flag has to be set by then for the
            // finished handler to know the reason.
            reply->abort();
        }
    };
    // The reply is also the context object, so both connections end with it.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
}

} // namespace

// What a job knows beside the package: its temporary folder, where the archive lies, the chosen folder for
// items without install folders, what it replaced and where the items went.
struct HVRemoteResourcesController::Installation {
    // Removed explicitly by finish, whatever the outcome; QTemporaryDir would otherwise remove it
    // when the last holder of the Installation lets go.
    std::unique_ptr<QTemporaryDir> folder;
    QString archivePath;
    // Marks an archive that lies at the caller's path rather than in the temporary folder: it is
    // read in place and stays there after the job.
    bool isLocalArchive = false;
    // Set only after the user has picked a folder, as a cleaned absolute path.
    std::optional<QString> destinationFolder;
    Completion completion;
    // Per item, in item order.
    std::vector<std::vector<QUrl>> installedURLs;
    // The package's items and install folders as the background work sees them.
    std::vector<HVRemoteResourceItem> items;
    // Copied when the job starts, like the limits and the figure function below, so that the
    // background queue never reads the controller's members.
    QString installFolder;
    HVRemoteResourcesArchive::Limits limits;
    FreeSpaceFigure freeSpaceFigure;
};

// Only the first call does anything. It marks the job as finished for observers at once, but the
// job stays in the controller's list until finish runs, so a new job for the same package is
// refused until then.
void HVRemoteResourcesController::Job::cancel()
{
    if (m_cancelled.exchange(true))
        return;
    // The background work holds the job only weakly and polls this shared flag instead, which
    // stays valid even if the job goes.
    m_cancelFlag->store(true);
    if (!m_isFinished.value())
        m_isFinished.send(true);
    // Aborting a transfer reports its end at once, and that clears the hook: call a copy.
    if (const auto onCancel = m_onCancel)
        onCancel();
}

// Values outside 0 to 1 are clamped, and an unchanged value sends nothing, so repeated reports do
// not wake the observers.
void HVRemoteResourcesController::Job::setProgress(double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction != m_progress.value())
        m_progress.send(fraction);
}

HVRemoteResourcesController &HVRemoteResourcesController::shared()
{
    static HVRemoteResourcesController *controller = new HVRemoteResourcesController; // lives as long as the process
    return *controller;
}

HVRemoteResourcesController::HVRemoteResourcesController()
    : m_log(std::make_unique<platform::HVLogger>(platform::HVLogger::Level::warning))
{
    m_log->addDestination(platform::HVLogger::forwardingTo(platform::HVLogger::log(), QStringLiteral("HVServices")));
}

HVRemoteResourcesController::~HVRemoteResourcesController()
{
    *m_alive = false;
    // Cancelling a download aborts its reply, whose finished handler merely queues the end of the
    // job on the main queue. The list is therefore not shortened by that during this loop, and the
    // queued block finds m_alive expired.
    for (const auto &job : m_jobs)
        job->cancel();
}

// Decides which addresses may serve as an index. QUrl stores schemes in lower case, so "HTTPS"
// matches too. Addresses that an index itself names go through mayFetch instead.
bool HVRemoteResourcesController::isAcceptedURL(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("file"));
}

// Compares kinds of address: 1 for file, 2 for http and https, 0 for the rest. An https index may
// name an http or https archive but not a file, and a file index may name only files. Before the
// first index is set its scheme is empty, kind 0, so nothing may be fetched.
bool HVRemoteResourcesController::mayFetch(const QUrl &url) const
{
    // A server's index naming file addresses would have the program read the user's own files.
    const auto kind = [](const QString &scheme) {
        if (scheme == QStringLiteral("file"))
            return 1;
        return scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ? 2 : 0;
    };
    return url.isValid() && kind(url.scheme()) != 0 && kind(url.scheme()) == kind(m_indexURL.scheme());
}

namespace {

// Holds the folder that stands in for the shipped content, for the whole process; none means the
// standard places are searched.
std::optional<QString> &shippedContentOverride()
{
    static std::optional<QString> folder;
    return folder;
}

} // namespace

// An unset or empty preference gives the program's own content. A value that is set but unusable
// gives none, so a mistyped address does not quietly turn into the shipped index.
std::optional<QUrl> HVRemoteResourcesController::configuredIndexURL()
{
    const QVariant stored = platform::prefs().value(SVAppPreferences::shared().remoteResourcesIndexURL);
    // Nothing set: the program's own content.
    if (!stored.isValid() || (stored.typeId() == QMetaType::QString && stored.toString().isEmpty()))
        return shippedIndexURL();
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QUrl url(stored.toString());
    return isAcceptedURL(url) ? std::optional<QUrl>(url) : std::nullopt;
}

std::optional<QUrl> HVRemoteResourcesController::shippedIndexURL()
{
    QStringList candidates;
    // The override replaces both standard places, and if it holds no index.json the answer is none
    // rather than a fall back to them.
    if (shippedContentOverride()) {
        candidates << *shippedContentOverride();
    } else {
        const QString programFolder = QCoreApplication::applicationDirPath();
        candidates << programFolder + QStringLiteral("/../share/slidovia/Content")
                   << programFolder + QStringLiteral("/Content");
    }
    // The first candidate with an index wins, so the share folder goes before the one beside the
    // program.
    for (const QString &candidate : candidates) {
        const QString index = QDir(candidate).filePath(QStringLiteral("index.json"));
        // Cleaning removes the step upwards: "/opt/app/bin/../share/slidovia/Content/index.json"
        // becomes "/opt/app/share/slidovia/Content/index.json".
        if (QFileInfo(index).isFile())
            return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(index).absoluteFilePath()));
    }
    return std::nullopt;
}

void HVRemoteResourcesController::setShippedContentFolder(const std::optional<QString> &folder)
{
    shippedContentOverride() = folder;
}

// The folder that relative install paths are joined to. An unset member means "Content" in the
// user's application data, worked out anew on each call.
QString HVRemoteResourcesController::installFolder() const
{
    if (!m_installFolder.isEmpty())
        return m_installFolder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Content"));
}

QString HVRemoteResourcesController::temporaryFolder() const
{
    return m_temporaryFolder.isEmpty() ? QDir::tempPath() : m_temporaryFolder;
}

// Made on first use. A QNetworkAccessManager belongs to the thread that creates it, so this must
// always be called from the same one.
QNetworkAccessManager &HVRemoteResourcesController::network()
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

// ---- The index ----

void HVRemoteResourcesController::loadIndex(const QUrl &url, Completion completion)
{
    // An address that does not end in ".json" is taken as a folder: the paths "/content" and
    // "/content/" both become "/content/index.json". Only the path changes; a query stays.
    QUrl indexURL = url;
    if (!indexURL.path().endsWith(QStringLiteral(".json"))) {
        QString path = indexURL.path();
        if (!path.endsWith(u'/'))
            path += u'/';
        indexURL.setPath(path + QStringLiteral("index.json"));
    }
    // A load of the same index that is under way answers this caller too.
    const QString key = indexURL.toString(QUrl::FullyEncoded);
    // Looked up before the next line, because operator[] creates the entry and would make every
    // load look as if it were under way.
    const bool underWay = m_pendingLoads.contains(key);
    m_pendingLoads[key].push_back(std::move(completion));
    if (underWay)
        return;
    m_isLoadingIndex = true;
    m_changed.send();
    // Every way a load can end goes through here, including an address refused below. The result
    // is posted to the main queue, so no completion runs before loadIndex has returned.
    const auto done = [this, alive = std::weak_ptr<bool>(m_alive), key](std::optional<Error> error,
                                                                        std::optional<HVRemoteResourcesIndex> index) {
        platform::DispatchQueue::main().async([this, alive, key, error, index = std::move(index)]() mutable {
            if (alive.expired())
                return;
            // The new packages are in place before the completions run, which checkForNewPackages
            // relies on. After a failed load the earlier packages stay.
            if (index)
                setIndex(std::move(*index));
            if (error)
                m_log->error(QStringLiteral("HVRemoteResourcesController.loadIndex() %1").arg(error->message()));
            // A successful load stores none here and so clears the error of an earlier one.
            m_indexLoadError = error;
            // Taken out before the completions are called, so that one of them can ask for the
            // same index again and get a new load.
            const std::vector<Completion> completions = m_pendingLoads.take(key);
            // Stays true while an index at another address is still loading.
            m_isLoadingIndex = !m_pendingLoads.isEmpty();
            m_changed.send();
            for (const Completion &completion : completions) {
                if (completion)
                    completion(error);
            }
        });
    };
    if (!isAcceptedURL(indexURL)) {
        done(failure(Code::fileNotFound, QStringLiteral("The content address %1 is not an http, https or file address.")
                                             .arg(indexURL.toString())),
             std::nullopt);
        return;
    }
    QNetworkRequest request(indexURL);
    // Ends a transfer that has gone silent; the deadline below limits the whole load, which a slow
    // but steady server could otherwise stretch without end.
    request.setTransferTimeout(transferTimeout);
    QNetworkReply *reply = network().get(request);
    auto tooLarge = std::make_shared<bool>(false);
    abortWhenLarger(reply, HVRemoteResourcesIndex::maximumSize, tooLarge);
    auto timedOut = std::make_shared<bool>(false);
    // A child of the reply, so it goes with the reply and cannot fire for one that has been
    // deleted.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    deadline->start(m_indexDeadline);
    // Rounded up for the message: 1500 ms is reported as 2 seconds, and a short deadline never as
    // 0.
    const qint64 seconds = std::chrono::ceil<std::chrono::seconds>(m_indexDeadline).count();
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, tooLarge, timedOut, seconds, indexURL, done] {
        reply->deleteLater();
        // The two flags come before the reply's own error, since an aborted reply reports a mere
        // cancelled operation and the actual reason would be lost.
        if (*timedOut) {
            done(failure(Code::transferFailed,
                         QStringLiteral("The package index did not come within %1 seconds.").arg(seconds)),
                 std::nullopt);
            return;
        }
        if (*tooLarge) {
            done(failure(Code::invalidPackageFile, QStringLiteral("The package index is larger than %1 bytes.")
                                                       .arg(HVRemoteResourcesIndex::maximumSize)),
                 std::nullopt);
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            const Code code =
                reply->error() == QNetworkReply::ContentNotFoundError ? Code::fileNotFound : Code::transferFailed;
            done(failure(code, reply->errorString()), std::nullopt);
            return;
        }
        // parse throws for an index it cannot accept. The error is turned into a result here,
        // because an exception must not pass out of a slot into Qt's event loop.
        try {
            done(std::nullopt, HVRemoteResourcesIndex::parse(reply->readAll(), indexURL));
        } catch (const HVRemoteResourcesError &error) {
            done(error, std::nullopt);
        }
    });
}

// Answers true only when the load succeeded and left at least one package that is neither
// installed nor rejected. A failed load and a missing address both answer false, the latter
// through the main queue, so the caller always hears later and never during the call.
void HVRemoteResourcesController::checkForNewPackages(std::function<void(bool)> completion,
                                                      std::optional<QUrl> indexURL)
{
    if (!indexURL) {
        platform::DispatchQueue::main().async([completion] {
            if (completion)
                completion(false);
        });
        return;
    }
    loadIndex(*indexURL, [this, completion, alive = std::weak_ptr<bool>(m_alive)](const std::optional<Error> &error) {
        if (completion)
            completion(!alive.expired() && !error && !newPackages().empty());
    });
}

// Packages and both addresses change together, because download and icon addresses are resolved
// and judged by the index that named them. A running job keeps its own package object, and finish
// carries the result over to the listed package with the same uuid.
void HVRemoteResourcesController::setIndex(HVRemoteResourcesIndex index)
{
    for (const QString &line : index.skipped)
        m_log->warning(QStringLiteral("HVRemoteResourcesController.loadIndex() skipped: %1").arg(line));
    m_packages = std::move(index.packages);
    m_indexURL = index.url;
    m_baseURL = index.baseURL;
    m_changed.send();
}

// Keeps the order of the index. Both stored lists are read once before the loop rather than for
// each package.
std::vector<HVRemoteResourcesController::PackagePtr> HVRemoteResourcesController::newPackages() const
{
    const QStringList installed = installedPackages();
    const QStringList rejected = rejectedPackages();
    std::vector<PackagePtr> fresh;
    for (const auto &package : m_packages) {
        if (!installed.contains(package->uuid) && !rejected.contains(package->uuid))
            fresh.push_back(package);
    }
    return fresh;
}

// Gives the first match, or null for an uuid the current index does not name, as may happen with a
// dependency or a local archive.
HVRemoteResourcesController::PackagePtr HVRemoteResourcesController::packageWithUUID(const QString &uuid) const
{
    for (const auto &package : m_packages) {
        if (package->uuid == uuid)
            return package;
    }
    return nullptr;
}

// ---- Installed and rejected lists ----

QStringList HVRemoteResourcesController::storedList(const platform::PreferenceRow &row) const
{
    // A value of another type, edited outside the program, reads as an empty list.
    const QVariant stored = platform::prefs().value(row);
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList();
    QStringList list;
    // A stored list may come back as plain variants. One entry that is no string voids the whole
    // list: "a" and 5 together read as empty, not as "a".
    if (stored.typeId() == QMetaType::QVariantList) {
        for (const QVariant &entry : stored.toList()) {
            if (entry.typeId() != QMetaType::QString)
                return {};
            list << entry.toString();
        }
    }
    return list;
}

// Written out at once instead of at the next regular sync, so that the lists keep up with the
// files on disk.
void HVRemoteResourcesController::storeList(const platform::PreferenceRow &row, const QStringList &list)
{
    platform::prefs().setValue(row, list);
    platform::prefs().sync();
}

QStringList HVRemoteResourcesController::installedPackages() const
{
    return storedList(SVAppPreferences::shared().remoteResourcesInstalledPackages);
}

QStringList HVRemoteResourcesController::rejectedPackages() const
{
    return storedList(SVAppPreferences::shared().remoteResourcesRejectedPackages);
}

bool HVRemoteResourcesController::isInstalled(const Package &package) const
{
    return installedPackages().contains(package.uuid);
}

// Moves the uuid from the installed list to the rejected one, so newPackages no longer offers it;
// files are not touched. Installing later does not take the uuid off the rejected list, which is
// why the installed list is asked first where a state is told.
void HVRemoteResourcesController::rejectPackage(const Package &package)
{
    const auto &rows = SVAppPreferences::shared();
    QStringList installed = installedPackages();
    // removeAll also clears an uuid that was stored twice.
    installed.removeAll(package.uuid);
    storeList(rows.remoteResourcesInstalledPackages, installed);
    QStringList rejected = rejectedPackages();
    if (!rejected.contains(package.uuid)) {
        rejected << package.uuid;
        storeList(rows.remoteResourcesRejectedPackages, rejected);
    }
    package.announceChange();
    m_changed.send();
}

// Only the last part of the item's path counts: "Themes/Dark.theme" in "/data" becomes
// "/data/Dark.theme". Two items with the same last part therefore collide in one folder, which
// install checks for.
QString HVRemoteResourcesController::installedLocation(const QString &folder, const HVRemoteResourceItem &item)
{
    return QDir(folder).filePath(item.path.section(u'/', -1));
}

// Puts the number before the last extension: "Report.txt" with 2 gives "Report 2.txt", and
// "a.tar.gz" gives "a.tar 2.gz".
QString HVRemoteResourcesController::numberedLocation(const QString &location, int n)
{
    const QString folder = location.section(u'/', 0, -2);
    const QString name = location.section(u'/', -1);
    // No dot gives -1 and a leading dot gives 0; in both cases the number goes at the end, as in
    // ".hidden 2".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString numbered =
        dot <= 0 ? name + QStringLiteral(" %1").arg(n) : name.left(dot) + QStringLiteral(" %1").arg(n) + name.mid(dot);
    return folder.isEmpty() ? numbered : folder + u'/' + numbered;
}

// Prefers the places recorded by an installation, since these include numbered names in a chosen
// folder. Without them the places are worked out from the install paths, and an item that has
// neither yields nothing.
QStringList HVRemoteResourcesController::installedLocations(const HVRemoteResourceItem &item) const
{
    QStringList locations;
    for (const QUrl &url : item.installedURLs)
        locations << url.toLocalFile();
    if (locations.isEmpty()) {
        for (const QString &folder : item.installPaths)
            locations << installedLocation(QDir(installFolder()).filePath(folder), item);
    }
    return locations;
}

// Tries every location before judging the result. If any remains it throws and the package stays
// on the installed list; otherwise the recorded places are cleared and the package becomes
// rejected, so it is not offered as new again.
void HVRemoteResourcesController::uninstallPackage(const Package &package)
{
    QStringList removed;
    QStringList kept;
    for (const auto &item : package.items) {
        for (const QString &location : installedLocations(item)) {
            // A file the user has already deleted counts as removed and does not block the rest.
            if (removeLocation(location))
                removed << location;
            else
                kept << location;
        }
    }
    // Called even when other locations could not be removed, because these ones are gone either
    // way.
    if (didUninstallHandler && !removed.isEmpty())
        didUninstallHandler(package, removed);
    if (!kept.isEmpty()) {
        const QString message = QStringLiteral("These installed files of the package %1 cannot be removed: %2")
                                    .arg(package.uuid, kept.join(QStringLiteral(", ")));
        m_log->error(QStringLiteral("HVRemoteResourcesController.uninstallPackage() %1").arg(message));
        package.announceChange();
        throw failure(Code::installFailed, message);
    }
    // The parameter is const but the items are shared state that must change; stale places left
    // here would be used by a later uninstall instead of the install paths.
    for (auto &item : const_cast<Package &>(package).items)
        item.installedURLs.clear();
    rejectPackage(package);
}

// Forgets which packages are installed without deleting their files. Those that are not rejected
// count as new again.
void HVRemoteResourcesController::resetInstalledPackages()
{
    platform::prefs().removeObject(SVAppPreferences::shared().remoteResourcesInstalledPackages);
    platform::prefs().sync();
}

// Packages that were turned down or uninstalled are offered again after this, unless they are on
// the installed list.
void HVRemoteResourcesController::resetRejectedPackages()
{
    platform::prefs().removeObject(SVAppPreferences::shared().remoteResourcesRejectedPackages);
    platform::prefs().sync();
}

void HVRemoteResourcesController::logPackageStatus()
{
    for (const auto &package : m_packages) {
        // Installed is tested first because an uuid can be on both lists.
        const QString state = isInstalled(*package)                        ? QStringLiteral("installed")
                              : rejectedPackages().contains(package->uuid) ? QStringLiteral("rejected")
                                                                           : QStringLiteral("new");
        m_log->debug(QStringLiteral("HVRemoteResourcesController.logPackageStatus() %1 %2").arg(package->uuid, state));
    }
}

// ---- Jobs ----

HVRemoteResourcesController::JobPtr HVRemoteResourcesController::jobFor(const QString &uuid) const
{
    // A cancelled job still counts until finish has taken it off the list.
    for (const auto &job : m_jobs) {
        if (job->package()->uuid == uuid)
            return job;
    }
    return nullptr;
}

void HVRemoteResourcesController::cancelAllJobs()
{
    // A copy, because observers told of a job's end might start or end other jobs and change the
    // list during the loop.
    const auto jobs = m_jobs;
    for (const auto &job : jobs)
        job->cancel();
}

// Starts the package and first its dependencies that are not installed. Null means that nothing
// was started, for a missing package or one already under way, and the completion is then not
// called.
HVRemoteResourcesController::JobPtr HVRemoteResourcesController::downloadAndInstallPackage(const PackagePtr &package,
                                                                                           Completion completion)
{
    if (!package || jobFor(package->uuid) || m_starting.contains(package->uuid))
        return nullptr;
    // Breaks circles. If A needs B and B needs A, starting A starts B, whose call for A finds it
    // here and returns null; B's job starts, then A's.
    m_starting << package->uuid;
    // Dependencies become jobs of their own and the package does not wait for them or fail with
    // them. An uuid the index does not name is passed over.
    for (const QString &uuid : package->dependencies) {
        const PackagePtr dependency = packageWithUUID(uuid);
        if (dependency && dependency->uuid != package->uuid && !isInstalled(*dependency))
            downloadAndInstallPackage(dependency);
    }
    // From here on the entry in the job list, made by startJob, is what refuses a second start.
    m_starting.removeAll(package->uuid);
    return startJob(package, std::move(completion), std::nullopt);
}

// Takes the package description from the archive itself, so no index is needed; dependencies are
// not started. Null has two meanings: for a bad archive the completion gets the error, while for a
// package that already has a job it is not called.
HVRemoteResourcesController::JobPtr HVRemoteResourcesController::installPackage(const QString &archivePath,
                                                                                Completion completion)
{
    PackagePtr package;
    try {
        // Opened here only to learn what the package is. The install step opens the archive again
        // on its own queue.
        const auto archive = HVRemoteResourcesArchive::open(archivePath, m_archiveLimits);
        const auto description = archive.read(QStringLiteral("package.json"), maximumDescriptionSize);
        if (!description)
            throw failure(Code::invalidPackageFile, QStringLiteral("The archive holds no package.json."));
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(*description, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            throw failure(Code::invalidPackageFile,
                          QStringLiteral("The package.json of the archive is not a package description."));
        package = HVRemoteResourcesPackage::fromJSON(document.object(), false);
    } catch (const HVRemoteResourcesError &error) {
        m_log->error(QStringLiteral("HVRemoteResourcesController.installPackage() %1").arg(error.message()));
        // Posted rather than called, so that the completion never runs before this method has
        // returned.
        platform::DispatchQueue::main().async([completion, error] {
            if (completion)
                completion(error);
        });
        return nullptr;
    }
    if (jobFor(package->uuid))
        return nullptr;
    return startJob(package, std::move(completion), archivePath);
}

HVRemoteResourcesController::JobPtr HVRemoteResourcesController::startJob(const PackagePtr &package,
                                                                          Completion completion,
                                                                          std::optional<QString> localArchive)
{
    auto job = std::make_shared<Job>(package);
    // Listed before anything can fail, so that jobFor finds it and every ending can go through
    // finish. The list is also what keeps the job alive during the background work.
    m_jobs.push_back(job);
    auto installation = std::make_shared<Installation>();
    installation->completion = std::move(completion);
    installation->items = package->items;
    installation->installFolder = installFolder();
    installation->limits = m_archiveLimits;
    installation->freeSpaceFigure = m_freeSpaceFigure;
    QDir().mkpath(temporaryFolder());
    // The six X are replaced by QTemporaryDir with random characters, which gives each job a
    // folder of its own.
    installation->folder =
        std::make_unique<QTemporaryDir>(QDir(temporaryFolder()).filePath(QStringLiteral("slidovia-content-XXXXXX")));
    if (!installation->folder->isValid()) {
        // The job returned in this case is already finished; its completion still follows through
        // the main queue.
        finish(job, installation,
               failure(Code::installFailed,
                       QStringLiteral("No temporary folder can be made in %1.").arg(temporaryFolder())));
        return job;
    }
    if (localArchive) {
        installation->archivePath = *localArchive;
        installation->isLocalArchive = true;
    } else {
        installation->archivePath = installation->folder->filePath(QStringLiteral("package.zip"));
    }
    askForFolderThenDownload(job, installation);
    return job;
}

void HVRemoteResourcesController::askForFolderThenDownload(const JobPtr &job,
                                                           const std::shared_ptr<Installation> &installation)
{
    // Holds the job and its data until the user has answered, then takes the path that fits the
    // archive's origin.
    const auto next = [this, job, installation] {
        if (installation->isLocalArchive)
            install(job, installation);
        else
            download(job, installation);
    };
    if (!job->package()->shouldPromptForInstallPath()) {
        next();
        return;
    }
    // Without a way to ask, the package has no place to go, so the job ends as if the user had
    // declined.
    if (!pickDestinationFolderHandler) {
        finish(job, installation, failure(Code::userCanceled, QStringLiteral("No destination folder can be chosen.")));
        return;
    }
    // Shared by all copies of the callback, so that a second answer from the handler is ignored
    // and cannot start the installation twice.
    auto answered = std::make_shared<bool>(false);
    pickDestinationFolderHandler([this, job, installation, next, answered,
                                  alive = std::weak_ptr<bool>(m_alive)](const std::optional<QString> &folder) {
        if (*answered || alive.expired())
            return;
        *answered = true;
        // No transfer is running while the question is open, so cancel() had nothing to abort and
        // the job still has to be ended here.
        if (job->isCancelled()) {
            finish(job, installation, failure(Code::cancelled, QStringLiteral("The download was cancelled.")));
        } else if (!folder || folder->isEmpty() || !QFileInfo(*folder).isAbsolute()) {
            // A relative path is refused like no answer, as it would depend on the program's
            // current folder.
            finish(job, installation, failure(Code::userCanceled, QStringLiteral("No destination folder was chosen.")));
        } else {
            installation->destinationFolder = QDir::cleanPath(*folder);
            askToKeepBothThen(job, installation, next);
        }
    });
}

void HVRemoteResourcesController::askToKeepBothThen(const JobPtr &job,
                                                    const std::shared_ptr<Installation> &installation,
                                                    const std::function<void()> &next)
{
    QStringList taken;
    for (const auto &item : installation->items) {
        const QString target = installedLocation(*installation->destinationFolder, item);
        // Only items without install paths go to the chosen folder. The link test also finds
        // dangling links, which occupy the name although exists() answers false.
        if (item.installPaths.isEmpty() && (QFileInfo::exists(target) || QFileInfo(target).isSymLink()))
            taken << QFileInfo(target).fileName();
    }
    // Without a handler the job goes on as if both were to be kept: install never replaces in a
    // chosen folder but takes a numbered name.
    if (taken.isEmpty() || !keepBothHandler) {
        next();
        return;
    }
    auto answered = std::make_shared<bool>(false);
    keepBothHandler(
        *installation->destinationFolder, taken,
        [this, job, installation, next, answered, taken, alive = std::weak_ptr<bool>(m_alive)](bool keepBoth) {
            if (*answered || alive.expired())
                return;
            *answered = true;
            if (job->isCancelled())
                finish(job, installation, failure(Code::cancelled, QStringLiteral("The download was cancelled.")));
            else if (!keepBoth)
                finish(job, installation,
                       failure(Code::userCanceled,
                               QStringLiteral("%1 already holds %2.")
                                   .arg(*installation->destinationFolder, taken.join(QStringLiteral(", ")))));
            else
                next();
        });
}

void HVRemoteResourcesController::download(const JobPtr &job, const std::shared_ptr<Installation> &installation)
{
    const Package &package = *job->package();
    // A relative download address is completed with the base address of the index, while an
    // absolute one is used as it is.
    const QUrl url = m_baseURL.resolved(QUrl(package.downloadURL));
    if (!mayFetch(url)) {
        finish(job, installation,
               failure(Code::fileNotFound, QStringLiteral("The package %1 names the address %2, which the index %3 "
                                                          "may not name.")
                                               .arg(package.uuid, url.toString(), m_indexURL.toString())));
        return;
    }
    // Shared by the handlers below, which run long after this method has returned.
    auto file = std::make_shared<QFile>(installation->archivePath);
    if (!file->open(QIODevice::WriteOnly)) {
        finish(job, installation,
               failure(Code::installFailed,
                       QStringLiteral("The file %1 cannot be written.").arg(installation->archivePath)));
        return;
    }
    // No transfer timeout of the network's own: the stall check below takes a silent minute too, and says so.
    QNetworkReply *reply = network().get(QNetworkRequest(url));
    job->m_reply = reply;
    // cancel() calls this. The finished handler clears it, so that the bare reply pointer is never
    // used after the reply has gone.
    job->m_onCancel = [reply] { reply->abort(); };
    // What the handlers of one transfer share. The error is set before each abort, and the first
    // cause found wins over the vague one the aborted reply reports.
    struct Transfer {
        qint64 received = 0;
        // What had come when the stall window last began.
        qint64 receivedBeforeWindow = 0;
        std::optional<Error> error;
    };
    auto transfer = std::make_shared<Transfer>();
    const qint64 limit = m_maximumDownloadSize;
    const qint64 declaredSize = package.fileSize;
    // The deadline grows with the size as it becomes known, and with what came: it is looked at again when
    // it is reached.
    const auto allowed = [reply, transfer, declaredSize, allowance = m_packageAllowance, rate = m_minimumPackageRate] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The largest of what the index declares, what the server announces and what has come, so
        // an understated size does not cut short a transfer that is making headway.
        const qint64 size = std::max({declaredSize, length.isValid() ? length.toLongLong() : 0, transfer->received});
        // Milliseconds for the size at the least rate, split so that a large size is not
        // multiplied by 1000 as a whole and overflows. At 1000 bytes a second, 2500 bytes give
        // 2000 + 500 = 2500 ms on top of the allowance. The rate must not be zero.
        return allowance + std::chrono::milliseconds(size / rate * 1000 + size % rate * 1000 / rate);
    };
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, transfer, started, deadline, allowed] {
        const std::chrono::milliseconds elapsed(started->elapsed());
        const std::chrono::milliseconds until = allowed();
        // The time was set with what was known then. If it ran out at 100 seconds and the size now
        // allows 160, the timer starts again for the remaining 60.
        if (elapsed < until) {
            deadline->start(until - elapsed);
            return;
        }
        if (!transfer->error)
            transfer->error = failure(Code::transferFailed,
                                      QStringLiteral("The package archive did not come within %1 seconds: %2 bytes "
                                                     "came.")
                                          .arg(std::chrono::ceil<std::chrono::seconds>(until).count())
                                          .arg(transfer->received));
        reply->abort();
    });
    deadline->start(allowed());
    // Each window must bring its share at the least rate, or the transfer has stalled.
    auto *stallCheck = new QTimer(reply);
    // The check below reckons with the nominal window. A coarse timer may fire some percent early
    // and would then judge a shorter time by the full share.
    stallCheck->setTimerType(Qt::PreciseTimer);
    QObject::connect(
        stallCheck, &QTimer::timeout, reply, [reply, transfer, window = m_stallWindow, rate = m_minimumStallRate] {
            // Takes the bytes of this window and begins the next in one step: with 5000 received
            // and 4200 at the last check, 800 came.
            const qint64 came = transfer->received - std::exchange(transfer->receivedBeforeWindow, transfer->received);
            // The window is in milliseconds, hence the factor. At 100 bytes a second and a window
            // of 60000 ms, 6000 bytes just suffice.
            if (transfer->error || came * 1000 >= rate * window.count())
                return;
            transfer->error = HVRemoteResourcesError::stalled(std::chrono::ceil<std::chrono::seconds>(window), came);
            reply->abort();
        });
    stallCheck->start(m_stallWindow);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, transfer, limit, job, declaredSize] {
        // Read piece by piece straight into the file, so that a large archive does not pile up in
        // memory.
        const QByteArray data = reply->readAll();
        transfer->received += data.size();
        if (transfer->error)
            return;
        if (transfer->received > limit) {
            transfer->error = failure(Code::transferFailed,
                                      QStringLiteral("The package archive is larger than %1 bytes.").arg(limit));
            reply->abort();
            return;
        }
        // A short write, as on a full disk, would leave a damaged archive, so the transfer ends at
        // once.
        if (file->write(data) != data.size()) {
            transfer->error =
                failure(Code::installFailed, QStringLiteral("The file %1 cannot be written.").arg(file->fileName()));
            reply->abort();
            return;
        }
        // The announced length, else the size the index gives.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 size = length.isValid() && length.toLongLong() > 0 ? length.toLongLong() : declaredSize;
        // With no size known the progress stays where it is. Otherwise 50 of 200 bytes give 0.9 *
        // 0.25 = 0.225, and the min keeps an understated size from going past the transfer's
        // share.
        if (size > 0)
            job->setProgress(transferShare * double(std::min(transfer->received, size)) / double(size));
    });
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [this, reply, file, transfer, job, installation, alive = std::weak_ptr<bool>(m_alive)] {
            // Deferred, because the reply is still emitting the signal this handler answers.
            reply->deleteLater();
            job->m_reply = nullptr;
            job->m_onCancel = nullptr;
            // Writes out what QFile still buffers, before the installation opens the archive by
            // its path.
            file->close();
            std::optional<Error> error = transfer->error;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            // Asked first, because a cancel aborts the reply and would otherwise show up as a
            // failed transfer.
            if (job->isCancelled()) {
                error = failure(Code::cancelled, QStringLiteral("The download was cancelled."));
            } else if (!error && reply->error() != QNetworkReply::NoError) {
                const Code code =
                    reply->error() == QNetworkReply::ContentNotFoundError ? Code::fileNotFound : Code::transferFailed;
                error = failure(
                    code, QStringLiteral("The package archive cannot be downloaded: %1").arg(reply->errorString()));
            } else if (!error && status != 0 && status != 200) {
                // A file address carries no status and reads as 0, which passes; over http only a
                // plain 200 brings the whole archive.
                error = failure(status == 404 ? Code::fileNotFound : Code::transferFailed,
                                QStringLiteral("The server answered %1 for the package archive.").arg(status));
            } else if (!error && length.isValid() && length.toLongLong() != transfer->received) {
                // A connection that ends early need not be reported as an error, so the count is
                // compared with the announced length.
                error = failure(Code::transferFailed,
                                QStringLiteral("The package archive was cut off after %1 of %2 bytes.")
                                    .arg(transfer->received)
                                    .arg(length.toLongLong()));
            }
            // Ends the job from the main queue, after the caller of a cancel has looked at the job list.
            platform::DispatchQueue::main().async([this, alive, job, installation, error] {
                if (alive.expired())
                    return;
                if (error)
                    finish(job, installation, error);
                else
                    install(job, installation);
            });
        });
}

void HVRemoteResourcesController::install(const JobPtr &job, const std::shared_ptr<Installation> &installation)
{
    // For a local archive the bar jumps here from the start, as no transfer took its share.
    job->setProgress(transferShare);
    const auto cancelFlag = job->m_cancelFlag;
    const std::weak_ptr<Job> weakJob = job;
    // The queue holds the job weakly: the job list keeps it, and it is let go on the main thread only.
    installQueue().async([this, installation, cancelFlag, weakJob, alive = std::weak_ptr<bool>(m_alive)] {
        std::optional<Error> error;
        std::vector<std::vector<QUrl>> installed;
        // Progress is sent on the main thread, where the job's observers are; a job that has gone
        // meanwhile is skipped.
        const auto reportProgress = [weakJob](double fraction) {
            platform::DispatchQueue::main().async([weakJob, fraction] {
                if (const auto job = weakJob.lock())
                    job->setProgress(fraction);
            });
        };
        // What the placement replaced and made, for undoing it when a later item fails.
        struct Placed {
            QString target;
            std::optional<QString> backup;
        };
        std::vector<Placed> placed;
        try {
            const QString unpacked = QDir(installation->folder->path()).filePath(QStringLiteral("unpacked"));
            if (!QDir().mkpath(unpacked))
                throw failure(Code::installFailed, QStringLiteral("The folder %1 cannot be made.").arg(unpacked));
            const auto archive = HVRemoteResourcesArchive::open(installation->archivePath, installation->limits);
            // Items without install folders go into the chosen one, which is the user's.
            const auto foldersOf = [&](const HVRemoteResourceItem &item) {
                // Serves the space check, the collision check and the placement alike, so all
                // three see the same folders in the same order.
                QStringList folders;
                for (const QString &folder : item.installPaths)
                    folders << QDir(installation->installFolder).filePath(folder);
                if (folders.isEmpty() && installation->destinationFolder)
                    folders << *installation->destinationFolder;
                return folders;
            };
            QStringList itemPaths;
            for (const auto &item : installation->items)
                itemPaths << item.path;
            // Comes before the first item is unpacked, using the sizes the archive declares.
            checkFreeSpace(archive, unpacked, installation->items, foldersOf, installation->freeSpaceFigure);
            // Starts below zero so that 0 percent is reported too; after that only a changed
            // percent posts a block to the main queue, not each piece written.
            int lastPercent = -1;
            archive.extract(
                unpacked, itemPaths, [cancelFlag] { return cancelFlag->load(); },
                [&](qint64 done, qint64 total) {
                    const int percent = total > 0 ? int(100 * done / total) : 100;
                    if (percent != lastPercent) {
                        lastPercent = percent;
                        // Spreads unpacking over most of what the transfer left: 50 percent gives
                        // 0.9 + 0.1 * 0.9 * 0.5 = 0.945 and 100 percent gives 0.99. finish sends
                        // the 1.0.
                        reportProgress(transferShare + (1.0 - transferShare) * 0.9 * percent / 100.0);
                    }
                });
            // Every item is there, and no two go to one place, before anything is placed.
            QSet<QString> targets;
            for (const auto &item : installation->items) {
                if (!QFileInfo::exists(QDir(unpacked).filePath(item.path)))
                    throw failure(Code::invalidPackageFile,
                                  QStringLiteral("The archive lacks the item %1.").arg(item.path));
                for (const QString &folder : foldersOf(item)) {
                    // Items "A/x" and "B/x" with the same install folder both go to "x" there.
                    // Without this check the second would replace the first.
                    const QString target = QDir::cleanPath(installedLocation(folder, item));
                    if (targets.contains(target))
                        throw failure(Code::invalidPackageFile,
                                      QStringLiteral("Two items of the package go to %1.").arg(target));
                    targets.insert(target);
                }
            }
            for (const auto &item : installation->items) {
                const QStringList folders = foldersOf(item);
                const bool intoChosenFolder = item.installPaths.isEmpty();
                std::vector<QUrl> urls;
                const QString source = QDir(unpacked).filePath(item.path);
                for (qsizetype i = 0; i < folders.size(); ++i) {
                    // Asked before each placement. The throw leads to the undo below, so a cancel
                    // here leaves nothing of the items already placed.
                    if (cancelFlag->load())
                        throw failure(Code::cancelled, QStringLiteral("The installation was cancelled."));
                    if (!QDir().mkpath(folders[i]))
                        throw failure(Code::installFailed,
                                      QStringLiteral("The folder %1 cannot be made.").arg(folders[i]));
                    QString target = installedLocation(folders[i], item);
                    // The new copy goes beside the target first, so that it takes its place by a rename.
                    const QString fresh = uniqueBeside(target, QStringLiteral("new"));
                    // Each folder but the last gets a copy and the last one takes the unpacked
                    // files themselves. checkFreeSpace counts on this order.
                    moveTree(source, fresh, i + 1 < folders.size());
                    Placed step{target, std::nullopt};
                    if (intoChosenFolder) {
                        // Beside what is there, under the first free name; the rename never replaces.
                        for (int n = 2; !QDir().rename(fresh, target); ++n) {
                            // A rename fails when the name is taken, and then the next is tried:
                            // "Report.txt", "Report 2.txt", up to "Report 999.txt". If it failed
                            // although the name is free, the cause is another one and further
                            // names would not help.
                            if (n > maximumNumberedNames ||
                                (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())) {
                                removeLocation(fresh);
                                throw failure(Code::installFailed, QStringLiteral("%1 cannot be written.").arg(target));
                            }
                            // Numbered from the original name each time, so the third try is
                            // "Report 3.txt" and not "Report 2 3.txt".
                            target = numberedLocation(installedLocation(folders[i], item), n);
                        }
                        // The name actually taken is recorded, for the undo and for a later
                        // uninstall. No backup belongs to it, since nothing was replaced.
                        step.target = target;
                        placed.push_back(step);
                        urls.push_back(QUrl::fromLocalFile(target));
                        continue;
                    }
                    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
                        // The earlier copy is moved aside rather than deleted, because it has to
                        // come back if this or a later item fails.
                        const QString backup = uniqueBeside(target, QStringLiteral("old"));
                        if (!QDir().rename(target, backup)) {
                            removeLocation(fresh);
                            throw failure(Code::installFailed, QStringLiteral("%1 cannot be replaced.").arg(target));
                        }
                        step.backup = backup;
                    }
                    if (!QDir().rename(fresh, target)) {
                        removeLocation(fresh);
                        // This step is not in the placed list yet, so the undo below would miss it
                        // and the earlier copy is put back here.
                        if (step.backup)
                            QDir().rename(*step.backup, target);
                        throw failure(Code::installFailed, QStringLiteral("%1 cannot be written.").arg(target));
                    }
                    placed.push_back(step);
                    urls.push_back(QUrl::fromLocalFile(target));
                }
                // One entry per item, even an empty one, since finish matches places to items by
                // their index.
                installed.push_back(std::move(urls));
            }
            // Only what replaced an earlier copy in the program's own install folders leaves a backup.
            for (const auto &step : placed) {
                // Backups go only now, when every item is in place and no undo can need them.
                if (step.backup)
                    removeLocation(*step.backup);
            }
        } catch (const HVRemoteResourcesError &failed) {
            error = failed;
        } catch (const std::exception &failed) {
            // Other exceptions become an error as well, so that the placement is undone and the
            // job still reaches finish.
            error = failure(Code::installFailed, QString::fromUtf8(failed.what()));
        }
        if (error) {
            // Nothing stays half installed: what was placed goes, what it replaced comes back.
            for (auto step = placed.rbegin(); step != placed.rend(); ++step) {
                // Newest first, and the removal before the rename, because a rename does not
                // replace what is still at the target.
                removeLocation(step->target);
                if (step->backup)
                    QDir().rename(*step->backup, step->target);
            }
        }
        platform::DispatchQueue::main().async(
            [this, alive, weakJob, installation, error, installed = std::move(installed)] {
                // The job list normally keeps the job alive until finish; the weak pointer fails
                // only when the controller has dropped it.
                const auto job = weakJob.lock();
                if (alive.expired() || !job)
                    return;
                installation->installedURLs = installed;
                finish(job, installation, error);
            });
    });
}

// Ends a job in either way: records the result, takes the job off the list, removes the temporary
// folder and tells everyone. Belongs on the main thread, and callers must pass a pointer of their
// own, since the one in the list is erased while this still uses the job.
void HVRemoteResourcesController::finish(const JobPtr &job, const std::shared_ptr<Installation> &installation,
                                         std::optional<Error> error)
{
    const PackagePtr &package = job->package();
    if (!error) {
        for (size_t i = 0; i < package->items.size() && i < installation->installedURLs.size(); ++i)
            package->items[i].installedURLs = installation->installedURLs[i];
        QStringList installed = installedPackages();
        // Installing a package again must not list its uuid twice.
        if (!installed.contains(package->uuid)) {
            installed << package->uuid;
            storeList(SVAppPreferences::shared().remoteResourcesInstalledPackages, installed);
        }
        job->setProgress(1.0);
    } else {
        m_log->error(QStringLiteral("HVRemoteResourcesController.downloadAndInstallPackage() %1 %2")
                         .arg(package->uuid, error->message()));
    }
    // A cancelled job has sent this already, and observers should hear of the end once.
    if (!job->finished())
        job->m_isFinished.send(true);
    // Done before the handlers and the completion, so that any of them can start a new job for the
    // same package.
    std::erase(m_jobs, job);
    if (installation->folder)
        installation->folder->remove();
    // A package installed from a local archive stands for the index's package of the same uuid.
    if (const PackagePtr listed = packageWithUUID(package->uuid); listed && listed != package) {
        if (!error) {
            // Without this the listed package would not know where its files went, and an
            // uninstall through it could miss those in a chosen folder.
            for (size_t i = 0; i < listed->items.size() && i < package->items.size(); ++i)
                listed->items[i].installedURLs = package->items[i].installedURLs;
        }
        listed->announceChange();
    }
    package->announceChange();
    if (!error && didInstallHandler)
        didInstallHandler(*package);
    if (!error)
        platform::NotificationCenter::defaultCenter().post(didInstallPackageNotification, this,
                                                           {{QStringLiteral("uuid"), package->uuid}});
    // Called last and through the main queue, so it sees the stored lists, the packages and the
    // job list in their final state.
    const Completion completion = installation->completion;
    platform::DispatchQueue::main().async([completion, error] {
        if (completion)
            completion(error);
    });
}

// ---- Icons ----

void HVRemoteResourcesController::thumbnailImage(
    const Package &package, std::function<void(const QImage &, const std::optional<Error> &)> handler)
{
    // Having no icon is not an error. The handler gets a null image at once here, while all other
    // answers come through the main queue.
    if (!package.iconURL) {
        if (handler)
            handler(QImage(), std::nullopt);
        return;
    }
    const QUrl url = m_baseURL.resolved(QUrl(*package.iconURL));
    const auto deliver = [handler](const QImage &image, const std::optional<Error> &error) {
        platform::DispatchQueue::main().async([handler, image, error] {
            if (handler)
                handler(image, error);
        });
    };
    // The icon address comes from the index, so it is held to the same rule as the archive
    // address.
    if (!mayFetch(url)) {
        deliver(QImage(), failure(Code::fileNotFound, QStringLiteral("The icon address %1 is not one the index %2 may "
                                                                     "name.")
                                                          .arg(url.toString(), m_indexURL.toString())));
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeout);
    QNetworkReply *reply = network().get(request);
    auto tooLarge = std::make_shared<bool>(false);
    abortWhenLarger(reply, maximumIconBytes, tooLarge);
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, tooLarge, deliver, uuid = package.uuid] {
        reply->deleteLater();
        std::optional<Error> error;
        QImage image;
        if (*tooLarge) {
            error = failure(Code::invalidPackageFile,
                            QStringLiteral("The icon is larger than %1 bytes.").arg(maximumIconBytes));
        } else if (reply->error() != QNetworkReply::NoError) {
            error = failure(reply->error() == QNetworkReply::ContentNotFoundError ? Code::fileNotFound
                                                                                  : Code::transferFailed,
                            reply->errorString());
        } else {
            QByteArray data = reply->readAll();
            // QBuffer reads from the array without copying it, so the data has to outlive both the
            // buffer and the reader.
            QBuffer buffer(&data);
            QImageReader reader(&buffer);
            // Asked before decoding, so that a small file declaring huge dimensions is refused
            // without memory being set aside for its pixels. A format that cannot tell its size is
            // refused too.
            const QSize size = reader.size();
            if (!size.isValid() || size.width() > maximumIconSide || size.height() > maximumIconSide ||
                !reader.read(&image) || image.isNull()) {
                // A failed read may leave part of a picture, and the handler should get either a
                // whole image or an error.
                image = QImage();
                error = failure(Code::invalidPackageFile, QStringLiteral("The icon cannot be read or is too large."));
            }
        }
        if (error)
            m_log->error(
                QStringLiteral("HVRemoteResourcesController.thumbnailImage() %1 %2").arg(uuid, error->message()));
        deliver(image, error);
    });
}
