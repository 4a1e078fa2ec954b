#include "SVWorkingFolderSweep.h"

#include "platform/foundation/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
// The probe lives for the time of a link call; one this old belongs to a program that is gone.
constexpr time_t probeAge = 60;
// mkdtemp and mkstemp replace six characters.
constexpr size_t uniqueLength = 6;

// The open lock files of the working folders this process uses, by folder path.
struct Claims {
    std::mutex lock;
    std::map<QString, int> descriptors;
};
Claims &claims()
{
    static Claims shared;
    return shared;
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
    const bool emptied = removeContents(folder.get(), facts.st_dev);
    if (!emptied || ::unlinkat(parent, name, AT_REMOVEDIR) != 0) {
        platform::logFileIO().error(QStringLiteral("SVWorkingFolderSweep    could not remove all of the stale working "
                                                   "folder ") +
                                    path);
        return std::nullopt;
    }
    platform::logFileIO().warning(QStringLiteral("SVWorkingFolderSweep    removed the stale working folder ") + path);
    return path;
}

std::optional<QString> sweepProbe(int parent, const QString &parentPath, const char *name, uid_t user)
{
    struct stat facts {};
    if (::fstatat(parent, name, &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(facts.st_mode) ||
        facts.st_uid != user || facts.st_size != 0 || std::time(nullptr) - facts.st_mtime < probeAge)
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
