/*
 * Gives each document a place for its autosaved copy and finds the copies that ended sessions left
 * behind. A place is a package path with a lock file beside it, and a Claim holds an exclusive
 * flock on that file for as long as the place is in use. Since the kernel drops the lock when a
 * process ends, a copy whose lock can be taken has no running owner. A session obtains a new place
 * from claim(), while claimAbandonedCopies() collects the old ones for reopening. Each claim ends
 * by discarding the copy, setting it aside or just releasing the lock, which leaves the copy to be
 * found again.
 */
#include "SVAutosaveRecovery.h"

#include "document/SVDocument.h"
#include "document/SVWorkingFolderSweep.h"

#include "platform/foundation/FileError.h"
#include "platform/foundation/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

const QString SVAutosaveRecovery::folderName = QStringLiteral("Autosave Information");
const QString SVAutosaveRecovery::lockSuffix = QStringLiteral(".lock");
const QString SVAutosaveRecovery::unreadableSuffix = QStringLiteral(".unreadable");

namespace {

const QString packageSuffix = QStringLiteral(".svs");
// Names tried for one identity before the claim gives up.
constexpr int mostNamesPerIdentity = 32;

struct FolderChoice {
    std::mutex lock;
    std::optional<QString> folder;
};
// The function-local static is built on first use, with thread-safe initialization, so it does not
// depend on the order in which static objects are set up.
FolderChoice &folderChoice()
{
    static FolderChoice shared;
    return shared;
}

// Returns a descriptor that owns the lock, or nothing with the reason in *failure; after success
// that value means nothing. O_NOFOLLOW refuses a symbolic link under the lock's name. O_CLOEXEC
// matters because a flock belongs to the open file: a program started from here would otherwise
// inherit the descriptor and keep the lock alive after this session ended. LOCK_NB makes a held
// lock fail at once and not wait.
std::optional<int> takeLock(const QByteArray &lockPath, int *failure)
{
    const int descriptor = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    *failure = errno;
    if (descriptor < 0)
        return std::nullopt;
    // A running session holds its lock; the kernel released the lock of one that ended.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        *failure = errno;
        ::close(descriptor);
        return std::nullopt;
    }
    // The name must still lead to the file just locked: a session that discarded its copy unlinks it.
    struct stat locked {};
    struct stat named {};
    // For example, B opens the lock file as inode 7 while A still holds it, then A unlinks it and
    // closes. B now locks inode 7, but the path is gone or leads to a new inode 9 that C can lock
    // too. Comparing device and inode makes B give up, so two sessions never both own the name.
    if (::fstat(descriptor, &locked) != 0 || ::lstat(lockPath.constData(), &named) != 0 ||
        locked.st_dev != named.st_dev || locked.st_ino != named.st_ino) {
        *failure = EAGAIN;
        ::close(descriptor);
        return std::nullopt;
    }
    return descriptor;
}

// lstat does not follow links, so even a dangling symbolic link counts as occupying the name.
bool exists(const QString &path)
{
    struct stat facts {};
    return ::lstat(QFile::encodeName(path).constData(), &facts) == 0;
}

QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

QString SVAutosaveRecovery::folder()
{
    FolderChoice &choice = folderChoice();
    const std::lock_guard guard(choice.lock);
    if (choice.folder)
        return *choice.folder;
    // The default is worked out on every call and not stored, so clearing the choice with
    // setFolder() takes effect at once.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(folderName);
}

void SVAutosaveRecovery::setFolder(const std::optional<QString> &folder)
{
    FolderChoice &choice = folderChoice();
    const std::lock_guard guard(choice.lock);
    // No value and an empty string both return to the default. Any other path is normalized first:
    // "/a/b/../c/" is kept as "/a/c".
    choice.folder = folder && !folder->isEmpty() ? std::optional(QDir::cleanPath(*folder)) : std::nullopt;
}

// The claim takes over the descriptor and closes it. A value of zero or more in m_lock means the
// place is held, and -1 means it has been given up.
SVAutosaveRecovery::Claim::Claim(QString path, QByteArray lockPath, int lock)
    : m_path(std::move(path)), m_lockPath(std::move(lockPath)), m_lock(lock)
{
}

SVAutosaveRecovery::Claim::~Claim()
{
    release();
}

void SVAutosaveRecovery::Claim::release()
{
    // The member is set to -1 before the close, so a second release, such as the destructor's
    // after discard(), does nothing. Closing frees the lock, but the lock file and the copy stay
    // on disk.
    if (m_lock >= 0)
        ::close(std::exchange(m_lock, -1));
}

void SVAutosaveRecovery::Claim::discard()
{
    if (m_lock < 0)
        return;
    std::error_code error;
    // With the error_code overload a file system error is reported and not thrown, and a copy that
    // was never written is no error. If removal fails, the lock file stays beside the remains, and
    // a later start can claim them again.
    std::filesystem::remove_all(QFile::encodeName(m_path).toStdString(), error);
    if (error) {
        platform::logFileIO().error(QStringLiteral("SVAutosaveRecovery    cannot remove the autosaved copy ") + m_path +
                                    QStringLiteral(": ") + QString::fromStdString(error.message()));
    } else {
        // The name first: a start that opened the file meanwhile finds it still locked, then gone.
        ::unlink(m_lockPath.constData());
    }
    release();
}

void SVAutosaveRecovery::Claim::setAside(const QString &reason)
{
    if (m_lock < 0)
        return;
    QString aside = m_path + unreadableSuffix;
    // The names tried are "X.svs.unreadable", then "X.svs.2.unreadable" and so on up to 99. None
    // ends in ".svs", so claimAbandonedCopies() does not pick the copy up again.
    for (int attempt = 2; exists(aside) && attempt < 100; ++attempt)
        aside = m_path + QStringLiteral(".%1").arg(attempt) + unreadableSuffix;
    // RENAME_NOREPLACE lets the kernel refuse a target that exists. This covers a name taken
    // between the check and the rename, and the case that all the names tried were in use.
    if (::renameat2(AT_FDCWD, QFile::encodeName(m_path).constData(), AT_FDCWD, QFile::encodeName(aside).constData(),
                    RENAME_NOREPLACE) == 0) {
        platform::logFileIO().warning(QStringLiteral("SVAutosaveRecovery    the autosaved copy ") + m_path +
                                      QStringLiteral(" cannot be reopened (") + reason + QStringLiteral("); kept as ") +
                                      aside);
        ::unlink(m_lockPath.constData());
    } else {
        // Left where it is, unheld: the next start tries it again.
        platform::logFileIO().error(QStringLiteral("SVAutosaveRecovery    the autosaved copy ") + m_path +
                                    QStringLiteral(" cannot be reopened (") + reason +
                                    QStringLiteral(") nor set aside: ") + errorText(errno));
    }
    release();
}

std::unique_ptr<SVAutosaveRecovery::Claim> SVAutosaveRecovery::claim(const QString &identity)
{
    // The identity comes from the document, which may come from anywhere: only a plain name becomes a path.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    // An identity such as "../x" fails the pattern and is replaced by a fresh UUID. Each claim for
    // such a document then gets an unrelated name and not a numbered one.
    const QString name =
        plainName.match(identity).hasMatch() ? identity : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString place = folder();
    if (!QDir().mkpath(place)) {
        platform::logFileIO().error(QStringLiteral("SVAutosaveRecovery    cannot make the folder ") + place);
        return nullptr;
    }
    int failure = 0;
    // For the identity "ABC" the names are "ABC.svs", "ABC 2.svs" and so on up to "ABC 32.svs". A
    // document open in two sessions thus gets two places. The variable failure keeps the reason of
    // the last attempt for the log.
    for (int number = 1; number <= mostNamesPerIdentity; ++number) {
        const QString copy = QDir(place).filePath(
            number == 1 ? name + packageSuffix : QStringLiteral("%1 %2").arg(name).arg(number) + packageSuffix);
        const QByteArray lockPath = QFile::encodeName(copy + lockSuffix);
        const std::optional<int> lock = takeLock(lockPath, &failure);
        if (!lock)
            continue;
        // A copy that a session which ended left under this name is the next start's to reopen.
        if (exists(copy)) {
            ::close(*lock);
            failure = EEXIST;
            continue;
        }
        // At this point the lock is held and nothing exists under the copy's name; writing the
        // copy is up to the caller.
        return std::unique_ptr<Claim>(new Claim(copy, lockPath, *lock));
    }
    platform::logFileIO().error(QStringLiteral("SVAutosaveRecovery    no place for an autosaved copy of ") + name +
                                QStringLiteral(" in ") + place + QStringLiteral(": ") + errorText(failure));
    return nullptr;
}

// Returns the copies already locked, so another session starting at the same time cannot reopen
// them as well. They come oldest first, because QDir::Time puts the newest first and Reversed
// turns that round. A missing folder simply gives an empty result.
std::vector<std::unique_ptr<SVAutosaveRecovery::Claim>> SVAutosaveRecovery::claimAbandonedCopies()
{
    std::vector<std::unique_ptr<Claim>> claims;
    const QDir place(folder());
    if (!place.exists())
        return claims;
    // From ".X.svs.saving-1" this captures "X.svs", the copy the leftover belongs to. Several
    // leftovers can name one copy, so the set below limits the sweep to once for each.
    static const QRegularExpression savingName(QStringLiteral("^\\.(.+\\.svs)\\.saving-"));
    QSet<QString> swept;
    // Files too: a lock file alone is what an autosave cut off before its folder was made left.
    const QFileInfoList entries = place.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Time | QDir::Reversed);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (const QRegularExpressionMatch saving = savingName.match(name); saving.hasMatch()) {
            // What autosaves that were cut off left beside their copies (a copy's first one among them).
            if (!swept.contains(saving.captured(1))) {
                swept.insert(saving.captured(1));
                SVWorkingFolderSweep::sweepSaveLeftovers(place.filePath(saving.captured(1)));
            }
            continue;
        }
        if (name.endsWith(packageSuffix + lockSuffix) && !entry.isSymLink() &&
            !exists(place.filePath(name.chopped(lockSuffix.size())))) {
            // A place claimed by a session that ended before it wrote its copy there.
            const QByteArray lockPath = QFile::encodeName(entry.absoluteFilePath());
            int failure = 0;
            // Getting the lock shows that no running session holds this place. The file is
            // unlinked while still locked, so a session that opened it just before finds in
            // takeLock() that the name no longer leads to its file.
            if (const std::optional<int> lock = takeLock(lockPath, &failure)) {
                ::unlink(lockPath.constData());
                ::close(*lock);
            }
            continue;
        }
        if (name.startsWith(u'.') || !name.endsWith(packageSuffix) || entry.isSymLink() || !entry.isDir())
            continue;
        const QByteArray lockPath = QFile::encodeName(entry.absoluteFilePath() + lockSuffix);
        int failure = 0;
        // When the lock is held, the copy belongs to a running session and is passed over without
        // a log entry. A copy without a lock file can be claimed too, since takeLock() creates the
        // file.
        if (const std::optional<int> lock = takeLock(lockPath, &failure))
            claims.push_back(std::unique_ptr<Claim>(new Claim(entry.absoluteFilePath(), lockPath, *lock)));
    }
    return claims;
}

std::optional<QUrl> SVAutosaveRecovery::originOf(const QString &copy)
{
    const std::optional<QString> path = SVDocument::packagePathAttribute(copy);
    if (!path || path->isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

// Without an origin the attribute is left as it is and not cleared. A FileError is only logged, so
// a copy whose origin could not be recorded is still kept; originOf() then has to do without the
// new path.
void SVAutosaveRecovery::setOrigin(const QString &copy, const std::optional<QUrl> &origin)
{
    if (!origin)
        return;
    try {
        SVDocument::setPackagePathAttribute(copy, QDir::cleanPath(origin->toLocalFile()));
    } catch (const platform::FileError &error) {
        platform::logFileIO().error(QStringLiteral("SVAutosaveRecovery    ") + QString::fromUtf8(error.what()));
    }
}
