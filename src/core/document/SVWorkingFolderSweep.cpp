#include "SVWorkingFolderSweep.h"

#include "platform/foundation/FileError.h"
#include "platform/foundation/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

const QString SVWorkingFolderSweep::lockFileName = QStringLiteral(".Slidovia-lock");

namespace {

constexpr const char *workingPrefixes[] = {"Slidovia-working-", ".Slidovia-working-"};
constexpr const char *probePrefix = ".Slidovia-link-";
constexpr const char *probeLinkSuffix = ".link";
// The probe lives for the time of a link call; one this old belongs to a program that is gone. A save's lock
// file without its folder, and a temporary file, must be as old: their writer locks them a moment after
// creating them.
constexpr time_t probeAge = 60;
constexpr const char *savingInfix = ".saving-";
constexpr const char *savingLockSuffix = ".lock";
// Where the old package steps aside on a file system without exchanging renames (SVMacDocument).
constexpr const char *savingAsideSuffix = ".old";
constexpr const char *temporaryPrefix = "tmp-";
// mkdtemp and mkstemp replace six characters.
constexpr size_t uniqueLength = 6;

// The open lock files of the working folders this process uses, by folder path.
struct Claims {
    std::mutex lock;
    std::map<QString, int> descriptors;
};
// Never destroyed: a document kept until the process ends (in a static of its own) releases its claim after
// the statics of this file would have gone.
Claims &claims()
{
    static Claims *const shared = new Claims;
    return *shared;
}

// A closing descriptor that cannot leak on an early return.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }
    explicit operator bool() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

bool isUniquePart(const char *text, size_t length)
{
    if (std::strlen(text) < length)
        return false;
    for (size_t index = 0; index < length; ++index) {
        const char c = text[index];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// `prefix` followed by the six characters, then exactly `suffix`.
bool hasOurName(const char *name, const char *prefix, const char *suffix = "")
{
    const size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(name, prefix, prefixLength) != 0 || !isUniquePart(name + prefixLength, uniqueLength))
        return false;
    return std::strcmp(name + prefixLength + uniqueLength, suffix) == 0;
}

// The saving folder ".<name>.saving-XXXXXX" that an entry of that name, its ".lock" or its ".old" belongs to.
std::optional<QByteArray> savingFolderNamed(const QByteArray &name)
{
    if (!name.startsWith('.'))
        return std::nullopt;
    const qsizetype infixLength = qsizetype(std::strlen(savingInfix));
    for (qsizetype found = name.lastIndexOf(savingInfix); found > 1; found = name.lastIndexOf(savingInfix, found - 1)) {
        const qsizetype end = found + infixLength + qsizetype(uniqueLength);
        if (!isUniquePart(name.constData() + found + infixLength, uniqueLength))
            continue;
        const char *rest = name.constData() + end;
        if (*rest == '\0' || std::strcmp(rest, savingLockSuffix) == 0 || std::strcmp(rest, savingAsideSuffix) == 0)
            return name.left(end);
    }
    return std::nullopt;
}

bool isWorkingFolderName(const char *name)
{
    for (const char *prefix : workingPrefixes) {
        if (hasOurName(name, prefix))
            return true;
    }
    return false;
}

bool isProbeName(const char *name)
{
    return hasOurName(name, probePrefix) || hasOurName(name, probePrefix, probeLinkSuffix);
}

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Removes everything inside the open folder without following a link or leaving its file system; answers
// whether the folder is empty now.
bool removeContents(int folder, dev_t device)
{
    const int listing = ::dup(folder);
    if (listing < 0)
        return false;
    DIR *entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return false;
    }
    bool emptied = true;
    while (const dirent *entry = ::readdir(entries)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat facts {};
        if (::fstatat(folder, name, &facts, AT_SYMLINK_NOFOLLOW) != 0) {
            emptied = false;
            continue;
        }
        if (S_ISDIR(facts.st_mode)) {
            const Descriptor inner(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!inner || facts.st_dev != device || !removeContents(inner.get(), device) ||
                ::unlinkat(folder, name, AT_REMOVEDIR) != 0)
                emptied = false;
        } else if (::unlinkat(folder, name, 0) != 0) {
            emptied = false;
        }
    }
    ::closedir(entries);
    return emptied;
}

// Removes the open folder `name` of `parent` with everything in it; answers its path when it is gone.
std::optional<QString> removeOpenFolder(int parent, int folder, const struct stat &facts, const char *name,
                                        const QString &path, const char *kind)
{
    const bool emptied = removeContents(folder, facts.st_dev);
    if (!emptied || ::unlinkat(parent, name, AT_REMOVEDIR) != 0) {
        platform::logFileIO().error(QStringLiteral("SVWorkingFolderSweep    could not remove all of the stale ") +
                                    QLatin1String(kind) + u' ' + path);
        return std::nullopt;
    }
    platform::logFileIO().warning(QStringLiteral("SVWorkingFolderSweep    removed the stale ") + QLatin1String(kind) +
                                  u' ' + path);
    return path;
}

// The working folder `name` inside the open folder `parent`, when it is ours and no process holds it:
// removed, and its path answered.
std::optional<QString> sweepWorkingFolder(int parent, const QString &parentPath, const char *name, uid_t user)
{
    const QString path = QDir(parentPath).filePath(QFile::decodeName(name));
    struct stat facts {};
    if (::fstatat(parent, name, &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != user)
        return std::nullopt;
    const Descriptor folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    // The entry must still be the folder just looked at.
    if (!folder || ::fstat(folder.get(), &opened) != 0 || opened.st_dev != facts.st_dev ||
        opened.st_ino != facts.st_ino)
        return std::nullopt;
    const QByteArray lockName = QFile::encodeName(SVWorkingFolderSweep::lockFileName);
    const Descriptor lock(::openat(folder.get(), lockName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat lockFacts {};
    if (!lock || ::fstat(lock.get(), &lockFacts) != 0 || !S_ISREG(lockFacts.st_mode))
        return std::nullopt;
    // A running process holds its lock; the kernel released the lock of one that ended.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    return removeOpenFolder(parent, folder.get(), facts, name, path, "working folder");
}

std::optional<QString> sweepProbe(int parent, const QString &parentPath, const char *name, uid_t user)
{
    struct stat facts {};
    if (::fstatat(parent, name, &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != user ||
        facts.st_size != 0 || std::time(nullptr) - facts.st_mtime < probeAge)
        return std::nullopt;
    const QString path = QDir(parentPath).filePath(QFile::decodeName(name));
    if (::unlinkat(parent, name, 0) != 0)
        return std::nullopt;
    platform::logFileIO().warning(QStringLiteral("SVWorkingFolderSweep    removed the stale link probe ") + path);
    return path;
}

QString folderOfPackage(const std::optional<QUrl> &package)
{
    if (!package || !package->isLocalFile())
        return QString();
    return QFileInfo(QDir::cleanPath(package->toLocalFile())).absolutePath();
}

} // namespace

void SVWorkingFolderSweep::claim(const QString &workingFolder, const std::optional<QUrl> &package)
{
    const QByteArray folder = QFile::encodeName(workingFolder);
    // Made under a name of its own and locked before it takes the lock file's name, so that no sweep ever
    // finds the lock file unlocked while this process uses the folder.
    QByteArray pending = folder + '/' + QFile::encodeName(lockFileName) + "-XXXXXX";
    Descriptor lock(::mkostemp(pending.data(), O_CLOEXEC));
    bool claimed = false;
    if (lock && ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
        const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n';
        claimed = ::write(lock.get(), owner.constData(), size_t(owner.size())) == owner.size() &&
                  ::rename(pending.constData(), (folder + '/' + QFile::encodeName(lockFileName)).constData()) == 0;
    }
    if (!claimed) {
        const int code = errno;
        if (lock)
            ::unlink(pending.constData());
        platform::logFileIO().error(QStringLiteral("SVWorkingFolderSweep    cannot lock the working folder ") +
                                    workingFolder + QStringLiteral(": ") + errorText(code));
    } else {
        Claims &shared = claims();
        const std::lock_guard guard(shared.lock);
        const auto [entry, added] = shared.descriptors.try_emplace(QDir::cleanPath(workingFolder), -1);
        if (!added)
            ::close(entry->second);
        entry->second = lock.release();
    }

    const QString holder = QFileInfo(QDir::cleanPath(workingFolder)).absolutePath();
    sweep(holder);
    const QString packageFolder = folderOfPackage(package);
    if (!packageFolder.isEmpty() && QDir::cleanPath(packageFolder) != QDir::cleanPath(holder))
        sweep(packageFolder);
}

void SVWorkingFolderSweep::release(const QString &workingFolder)
{
    Claims &shared = claims();
    const std::lock_guard guard(shared.lock);
    const auto found = shared.descriptors.find(QDir::cleanPath(workingFolder));
    if (found == shared.descriptors.end())
        return;
    ::close(found->second);
    shared.descriptors.erase(found);
}

QStringList SVWorkingFolderSweep::sweep(const QString &folder)
{
    QStringList removed;
    const Descriptor parent(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent)
        return removed;
    const int listing = ::dup(parent.get());
    DIR *entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return removed;
    }
    // Names first: removing while reading may make the listing skip or repeat entries.
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(entries)) {
        if (isWorkingFolderName(entry->d_name) || isProbeName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    const uid_t user = ::geteuid();
    for (const QByteArray &name : names) {
        const std::optional<QString> path = isProbeName(name.constData())
                                                ? sweepProbe(parent.get(), folder, name.constData(), user)
                                                : sweepWorkingFolder(parent.get(), folder, name.constData(), user);
        if (path)
            removed << *path;
    }
    return removed;
}

QStringList SVWorkingFolderSweep::sweepAtStart()
{
    return sweep(QDir::tempPath());
}

// ---- What saves leave ----

namespace {

// The entry `name` of the open folder `parent` when it is a regular file of the user's that no process holds
// locked: answered open and locked by this process (so that no writer takes it meanwhile). With `minimumAge`,
// it must also be unchanged for that long.
std::optional<int> unheldFile(int parent, const char *name, uid_t user, time_t minimumAge)
{
    Descriptor file(::openat(parent, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat facts {};
    if (!file || ::fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != user ||
        std::time(nullptr) - facts.st_mtime < minimumAge || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    // The name must still lead to the file just locked.
    struct stat named {};
    if (::fstatat(parent, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != facts.st_dev ||
        named.st_ino != facts.st_ino)
        return std::nullopt;
    return file.release();
}

// A saving folder (or the old package set aside under its name) inside the open folder `parent`.
std::optional<QString> sweepSavingFolder(int parent, const QString &parentPath, const QByteArray &name, uid_t user)
{
    struct stat facts {};
    if (::fstatat(parent, name.constData(), &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(facts.st_mode) ||
        facts.st_uid != user)
        return std::nullopt;
    const Descriptor folder(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (!folder || ::fstat(folder.get(), &opened) != 0 || opened.st_dev != facts.st_dev ||
        opened.st_ino != facts.st_ino)
        return std::nullopt;
    return removeOpenFolder(parent, folder.get(), facts, name.constData(),
                            QDir(parentPath).filePath(QFile::decodeName(name)), "saving folder");
}

// The names inside the open folder, read in one pass before anything is removed.
std::vector<QByteArray> entryNames(int folder)
{
    std::vector<QByteArray> names;
    const int listing = ::dup(folder);
    DIR *entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    while (const dirent *entry = ::readdir(entries))
        names.emplace_back(entry->d_name);
    ::closedir(entries);
    return names;
}

// Temporary files "tmp-<name>.XXXXXX" that no writer holds, directly inside the folder.
void sweepTemporaryFiles(const QString &folderPath, bool followLink, uid_t user, QStringList &removed)
{
    const Descriptor folder(::open(QFile::encodeName(folderPath).constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
    if (!folder)
        return;
    const size_t prefixLength = std::strlen(temporaryPrefix);
    for (const QByteArray &name : entryNames(folder.get())) {
        const qsizetype dot = name.size() - qsizetype(uniqueLength) - 1;
        if (!name.startsWith(temporaryPrefix) || dot <= qsizetype(prefixLength) || name[dot] != '.' ||
            !isUniquePart(name.constData() + dot + 1, uniqueLength))
            continue;
        const std::optional<int> held = unheldFile(folder.get(), name.constData(), user, probeAge);
        if (!held)
            continue;
        const Descriptor lock(*held);
        const QString path = QDir(folderPath).filePath(QFile::decodeName(name));
        if (::unlinkat(folder.get(), name.constData(), 0) != 0)
            continue;
        platform::logFileIO().warning(QStringLiteral("SVWorkingFolderSweep    removed the stale temporary file ") +
                                      path);
        removed << path;
    }
}

} // namespace

SVWorkingFolderSweep::SavingFolder::SavingFolder(const QString &target)
{
    const QFileInfo place(QDir::cleanPath(target));
    const QByteArray base =
        QFile::encodeName(place.absolutePath() + QStringLiteral("/.") + place.fileName()) + savingInfix;
    const int suffixLength = int(std::strlen(savingLockSuffix));
    int code = EEXIST;
    // A folder of that name without its lock (left by an older program) is passed over, never taken.
    for (int attempt = 0; attempt < 8 && code == EEXIST; ++attempt) {
        QByteArray lockPath = base + "XXXXXX" + savingLockSuffix;
        Descriptor lock(::mkostemps(lockPath.data(), suffixLength, O_CLOEXEC));
        if (!lock) {
            code = errno;
            break;
        }
        // Locked before the folder exists, so that no sweep ever finds the folder unheld while it is used. A
        // sweep may hold the fresh file for a moment (it leaves a young lock file alone): waited for.
        if (::flock(lock.get(), LOCK_EX) != 0) {
            code = errno;
            ::unlink(lockPath.constData());
            break;
        }
        const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n';
        if (::write(lock.get(), owner.constData(), size_t(owner.size())) != owner.size()) {
            // The process id is only for people looking at the file; the lock is what counts.
        }
        const QByteArray folder = lockPath.left(lockPath.size() - suffixLength);
        // The package gets the permissions a new folder gets.
        if (::mkdir(folder.constData(), 0777) == 0) {
            m_path = QFile::decodeName(folder);
            m_lockPath = lockPath;
            m_lock = lock.release();
            return;
        }
        code = errno;
        ::unlink(lockPath.constData());
    }
    throw platform::FileError::fromErrno(code, QStringLiteral("Cannot save beside"), target);
}

SVWorkingFolderSweep::SavingFolder::~SavingFolder()
{
    // A folder that could not be removed keeps its lock file, for the next sweep to find unheld. Otherwise
    // the name goes first: a sweep that opened the file meanwhile finds it still locked, then gone.
    struct stat facts {};
    const QByteArray folder = QFile::encodeName(m_path);
    if (::lstat(folder.constData(), &facts) != 0 && ::lstat((folder + savingAsideSuffix).constData(), &facts) != 0)
        ::unlink(m_lockPath.constData());
    ::close(m_lock);
}

QStringList SVWorkingFolderSweep::sweepSaveLeftovers(const QString &package)
{
    QStringList removed;
    const QFileInfo place(QDir::cleanPath(package));
    if (place.fileName().isEmpty())
        return removed;
    const uid_t user = ::geteuid();
    const QString parentPath = place.absolutePath();
    const Descriptor parent(::open(QFile::encodeName(parentPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent) {
        // Those of every package of the folder: a Save As cut off leaves them beside a package that never
        // came to be, which nothing would open again.
        std::vector<QByteArray> saves;
        for (const QByteArray &name : entryNames(parent.get())) {
            if (const std::optional<QByteArray> save = savingFolderNamed(name))
                saves.push_back(*save);
        }
        std::sort(saves.begin(), saves.end());
        saves.erase(std::unique(saves.begin(), saves.end()), saves.end());
        for (const QByteArray &save : saves) {
            const QByteArray lockName = save + savingLockSuffix;
            const std::optional<int> held = unheldFile(parent.get(), lockName.constData(), user, 0);
            if (!held)
                continue;
            const Descriptor lock(*held);
            bool found = false;
            bool cleared = true;
            for (const QByteArray &folder : {save, save + savingAsideSuffix}) {
                struct stat facts {};
                if (::fstatat(parent.get(), folder.constData(), &facts, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                found = true;
                if (const std::optional<QString> path = sweepSavingFolder(parent.get(), parentPath, folder, user))
                    removed << *path;
                else
                    cleared = false;
            }
            // A lock file alone may be one that its save has only just made.
            struct stat lockFacts {};
            if (!cleared || ::fstat(lock.get(), &lockFacts) != 0 ||
                (!found && std::time(nullptr) - lockFacts.st_mtime < probeAge))
                continue;
            if (::unlinkat(parent.get(), lockName.constData(), 0) == 0)
                removed << QDir(parentPath).filePath(QFile::decodeName(lockName));
        }
    }
    sweepTemporaryFiles(place.absoluteFilePath(), true, user, removed);
    for (const char *folder : {"Files", "Cache", "QuickLook"})
        sweepTemporaryFiles(place.absoluteFilePath() + u'/' + QLatin1String(folder), false, user, removed);
    return removed;
}
