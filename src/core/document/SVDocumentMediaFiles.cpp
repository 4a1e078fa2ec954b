/*
 * Moves media and cache files between the places the user picks them from, the document's working
 * directory and its package. An import is planned, copied into the working "Files" folder and then
 * recorded in a new reference. Opening links the package's files into the working directory,
 * saving links or copies them back, and a clean-up removes the document's own files that the model
 * no longer names. Transfers mostly try a hard link first and fall back to a copy, and a name
 * already in use is replaced by renaming a "TMP-" sibling over it. Links found inside a package
 * are skipped.
 */
#include "SVDocument.h"

#include "SVAbsoluteFileRef.h"
#include "SVCacheFileRef.h"
#include "SVDocumentError.h"
#include "SVDocumentFileWriter.h"
#include "SVFileEncryptionController.h"
#include "SVMediaFileRef.h"
#include "SVMediaFileStorage.h"
#include "SVProgress.h"

#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVMediaObject.h"
#include "layers/SVVisualObject.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileFacts.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The working directory and the package use the same two folder names, so a file keeps its name
// and folder on the way between them.
const QString filesFolder = QStringLiteral("Files");
const QString cacheFolder = QStringLiteral("Cache");
const QString temporaryPrefix = QStringLiteral("TMP-");

QString pathOf(const QUrl &url)
{
    return url.toLocalFile();
}

QUrl child(const QUrl &folder, const QString &name)
{
    return SVFileRef::appending(folder, name);
}

// The bytes are a temporary: constData() of the result may be used only within the same full
// expression, as the system calls below do.
QByteArray encoded(const QUrl &url)
{
    return QFile::encodeName(pathOf(url));
}

// Whether anything, a dangling link included, is at the path.
bool somethingAt(const QUrl &url)
{
    struct stat status {};
    return ::lstat(encoded(url).constData(), &status) == 0;
}

// A symbolic link is never followed: a package is outside input, and a link in it could point anywhere.
bool isSymbolicLink(const QUrl &url)
{
    struct stat status {};
    return ::lstat(encoded(url).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Whether the entry, every link on its way resolved, lies inside the folder (itself resolved).
bool leadsInto(const QUrl &entry, const QUrl &folder)
{
    // canonicalFilePath() is empty for a path that does not exist, so a missing entry or folder
    // answers false. If /p/Show/Files is a link to /other/Files, the entry resolves to the latter,
    // which is not below /p/Show.
    const QString resolved = QFileInfo(pathOf(entry)).canonicalFilePath();
    const QString base = QFileInfo(pathOf(folder)).canonicalFilePath();
    return !resolved.isEmpty() && !base.isEmpty() && platform::FileFacts::relativePath(resolved, base).has_value();
}

void logSkippedLink(const QUrl &url)
{
    platform::logFileIO().error(QStringLiteral("SVDocument: skipping the symbolic link ") + pathOf(url));
}

// Removes a file, link or whole folder; answers errno, 0 on success.
int removeItem(const QUrl &url)
{
    struct stat status {};
    // ENOENT comes back when nothing is there. Callers that only want the name free ignore the
    // answer.
    if (::lstat(encoded(url).constData(), &status) != 0)
        return errno;
    // The status is that of the entry itself, so a link to a folder is unlinked below and the
    // folder it points to keeps its contents. removeRecursively() tells only yes or no, hence the
    // general EIO.
    if (S_ISDIR(status.st_mode))
        return QDir(pathOf(url)).removeRecursively() ? 0 : EIO;
    return ::unlink(encoded(url).constData()) == 0 ? 0 : errno;
}

void createFolder(const QUrl &folder)
{
    // A folder that is already there counts as success; otherwise mkpath() makes the missing
    // parents too.
    if (QFileInfo(pathOf(folder)).isDir())
        return;
    if (!QDir().mkpath(pathOf(folder)))
        throw platform::FileError(EIO, QStringLiteral("Cannot create the folder ") + pathOf(folder));
}

// The direct entries by name, hidden ones included; throws when the folder cannot be listed.
QStringList entryNames(const QUrl &folder)
{
    const QDir directory(pathOf(folder));
    // entryList() gives an empty list for a missing folder, so without this test a caller could
    // not tell missing from empty.
    if (!directory.exists())
        throw platform::FileError(ENOENT, QStringLiteral("Cannot list the folder ") + pathOf(folder));
    // QDir::System brings in dangling links and special files, which the other filters leave out.
    return directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A temporary name in the destination's own folder, so that the final rename stays on one file system.
QUrl temporarySibling(const QUrl &destination, const QUrl &source)
{
    // Copying /o/a.jpg to /w/Files/b.jpg goes by way of /w/Files/TMP-a.jpg: the folder is the
    // destination's, the name the source's.
    return child(destination.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash),
                 temporaryPrefix + QFileInfo(pathOf(source)).fileName());
}

// Moves the temporary entry over the destination; a folder in the way is removed first.
void renameIntoPlace(const QUrl &temporary, const QUrl &destination)
{
    // rename() replaces an existing file in one step, so the destination name holds either the old
    // file or the new one.
    if (::rename(encoded(temporary).constData(), encoded(destination).constData()) == 0)
        return;
    int code = errno;
    if ((code == EISDIR || code == ENOTEMPTY || code == EEXIST) && removeItem(destination) == 0 &&
        ::rename(encoded(temporary).constData(), encoded(destination).constData()) == 0)
        return;
    // errno is saved first, because removing the temporary entry makes system calls that can
    // overwrite it.
    code = errno;
    removeItem(temporary);
    throw platform::FileError::fromErrno(code, QStringLiteral("Cannot move into place"), pathOf(destination));
}

// Extended attributes travel with the copy (the scrambling mark among them).
void copyAttributes(const QUrl &from, const QUrl &to)
{
    const QByteArray source = encoded(from);
    // The first call only asks for the size. Zero means no attributes and a negative answer a
    // failure; either way there is nothing to copy, and the file copy goes on without them.
    const ssize_t listSize = ::llistxattr(source.constData(), nullptr, 0);
    if (listSize <= 0)
        return;
    QByteArray names(listSize, '\0');
    // A different size now means the list changed between the two calls, so it is not used.
    if (::llistxattr(source.constData(), names.data(), std::size_t(names.size())) != listSize)
        return;
    // Each name in the list ends with a zero byte, so the split leaves an empty last piece, which
    // the "user." test drops along with the system's own attributes.
    for (const QByteArray &name : names.split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const ssize_t size = ::lgetxattr(source.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            continue;
        QByteArray value(size, '\0');
        if (::lgetxattr(source.constData(), name.constData(), value.data(), std::size_t(size)) == size)
            ::lsetxattr(encoded(to).constData(), name.constData(), value.constData(), std::size_t(size), 0);
    }
}

// A copy made under a temporary name next to the destination, then renamed over it.
void atomicCopy(const QUrl &from, const QUrl &to)
{
    const QUrl temporary = temporarySibling(to, from);
    // copyFile() creates its target exclusively and would fail on a leftover from an interrupted
    // copy.
    removeItem(temporary);
    // The system's own error stays with a failed copy: a full disk is told as one.
    SVDocumentFileWriter::copyFile(pathOf(from), pathOf(temporary));
    // Set before the rename, so the file has its attributes from the moment it appears under the
    // final name.
    copyAttributes(from, temporary);
    renameIntoPlace(temporary, to);
}

// Whether the target already is the source's file (a hard link of it) or a real file of the same bytes;
// a link, a folder or a file that differs must be replaced.
bool holdsSameContents(const QUrl &source, const QUrl &target)
{
    struct stat from {};
    struct stat to {};
    // stat() follows a link at the source, lstat() does not at the target: a link there must be
    // replaced even if it leads to the same bytes.
    if (::stat(encoded(source).constData(), &from) != 0 || ::lstat(encoded(target).constData(), &to) != 0 ||
        !S_ISREG(to.st_mode))
        return false;
    // Equal device and inode numbers mean two names of one file, so nothing needs to be read.
    if (from.st_dev == to.st_dev && from.st_ino == to.st_ino)
        return true;
    if (from.st_size != to.st_size)
        return false;
    QFile one(pathOf(source));
    QFile other(pathOf(target));
    // A file that cannot be opened counts as different, which leads the caller to place it anew.
    if (!one.open(QIODevice::ReadOnly) || !other.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 blockSize = 1 << 20;
    // Compares in blocks of 1 MiB, so a file of 2.5 MiB takes three rounds and is never wholly in
    // memory. An empty block before the end is a failed read and counts as a difference. Two empty
    // files skip the loop and are equal.
    while (!one.atEnd()) {
        const QByteArray block = one.read(blockSize);
        if (block.isEmpty() || block != other.read(blockSize))
            return false;
    }
    // The target may have grown since its size was taken; bytes left over make it different.
    return other.atEnd();
}

QString describe(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

// ---- Hard links and copies ----

void SVDocument::createHardLink(const QUrl &from, const QUrl &to)
{
    // Succeeds only while the target name is free. Both names then stand for one file, so a change
    // written in place through one shows through the other.
    if (::link(encoded(from).constData(), encoded(to).constData()) == 0)
        return;
    // The name is taken, or linking is impossible here. A link under a temporary name settles
    // which: if that fails too, the error is thrown and the target is untouched; if it works, the
    // rename replaces the target.
    const QUrl temporary = temporarySibling(to, from);
    removeItem(temporary);
    if (::link(encoded(from).constData(), encoded(temporary).constData()) != 0) {
        // Saved before the message is built, since building it may change errno.
        const int code = errno;
        throw platform::FileError::fromErrno(
            code, QStringLiteral("Cannot link ") + pathOf(from) + QStringLiteral(" at"), pathOf(temporary));
    }
    renameIntoPlace(temporary, to);
}

void SVDocument::fastCopyFile(const QUrl &from, const QUrl &to)
{
    createFolder(to.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash));
    const QString name = QFileInfo(pathOf(to)).fileName();
    // Only the link's FileError leads on to the copy; the copy's own failure is logged and thrown
    // to the caller.
    try {
        createHardLink(from, to);
        platform::logFileIO().verbose(QStringLiteral("SVDocument.fastCopyFile(from:to:)    LINK ") + name);
        return;
    } catch (const platform::FileError &) {
        // Another volume or a file system without hard links: copy instead.
    }
    try {
        atomicCopy(from, to);
        platform::logFileIO().verbose(QStringLiteral("SVDocument.fastCopyFile(from:to:)    COPY ") + name);
    } catch (const platform::FileError &error) {
        platform::logFileIO().error(
            QStringLiteral("SVDocument.fastCopyFile(from:to:)    FAILED to link or copy from ") + pathOf(from) +
            QStringLiteral(" to ") + pathOf(to) + QStringLiteral("    Reason: ") + describe(error));
        throw;
    }
}

void SVDocument::fastCopyFiles(const QUrl &fromFolder, const QUrl &toFolder, bool removeObsoleteDstFiles)
{
    platform::logFileIO().debug(
        QStringLiteral("SVDocument.fastCopyFiles(fromFolder:toFolder:removeObsoleteDstFiles:)    ") + pathOf(toFolder));
    // Source and target are the same files here, so there is nothing to copy and nothing obsolete.
    if (isSameFolder(pathOf(fromFolder), pathOf(toFolder)))
        return;
    createFolder(toFolder);
    const QStringList names = entryNames(fromFolder);
    // One failed entry does not stop the others: the first error is kept and thrown after all
    // entries and removals have been tried.
    std::exception_ptr firstError;
    for (const QString &name : names) {
        try {
            const QUrl source = child(fromFolder, name);
            // Tested before isDir(), which follows links and would send a linked folder into the
            // recursion.
            if (isSymbolicLink(source)) {
                logSkippedLink(source);
                continue;
            }
            // The recursion passes false, so obsolete entries are removed at the top level only,
            // not inside subfolders.
            if (QFileInfo(pathOf(source)).isDir())
                fastCopyFiles(source, child(toFolder, name), false);
            else
                fastCopyFile(source, child(toFolder, name));
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    // With a and b in the source and b and c in the target, c is removed. The names were listed
    // before copying and include skipped links and failed entries, so what the target holds under
    // those names stays.
    if (removeObsoleteDstFiles) {
        for (const QString &name : entryNames(toFolder)) {
            if (names.contains(name))
                continue;
            if (const int code = removeItem(child(toFolder, name)); code != 0 && !firstError)
                firstError = std::make_exception_ptr(platform::FileError::fromErrno(
                    code, QStringLiteral("Cannot remove"), pathOf(child(toFolder, name))));
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

void SVDocument::fastCopyFiles(const QList<QUrl> &urls, const QUrl &toFolder)
{
    platform::logFileIO().debug(QStringLiteral("SVDocument.fastCopyFiles(_:toFolder:)    -> ") +
                                QFileInfo(pathOf(toFolder)).fileName());
    createFolder(toFolder);
    std::exception_ptr firstError;
    for (const QUrl &url : urls) {
        try {
            // Only the last path component counts: two URLs ending in the same name share one
            // target, and the later file replaces the earlier.
            const QUrl target = child(toFolder, QFileInfo(pathOf(url)).fileName());
            if (QFileInfo(pathOf(url)).isDir())
                fastCopyFiles(url, target, false);
            else
                fastCopyFile(url, target);
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

// ---- Media and cache files ----

std::vector<SVDocument::MediaFileRefPointer> SVDocument::allMediaFileRefs() const
{
    // Import lookup, saving and package clean-up all work from this list. A kind of reference left
    // out here would not be saved, and its file in the package could be removed as unnamed. A
    // reference held in two places is listed twice.
    std::vector<MediaFileRefPointer> references;
    const auto append = [&references](const MediaFileRefPointer &reference) {
        if (reference)
            references.push_back(reference);
    };
    for (const std::shared_ptr<SVSlideObject> &slide : slideObjects()) {
        if (!slide)
            continue;
        for (const std::shared_ptr<SVMediaObject> &object : slide->mediaObjects()) {
            if (!object)
                continue;
            append(object->workingFileRef());
            if (const auto *visual = dynamic_cast<const SVVisualObject *>(object.get())) {
                if (const std::shared_ptr<SVMaskEffectObject> mask = visual->effectMask())
                    append(mask->fileRef());
                if (const std::shared_ptr<SVBackgroundRemovalEffectObject> removal = visual->effectBackgroundRemoval())
                    append(removal->fileRef());
            }
            // The cloud pictures of a map are not the document's own files.
            if (const auto *map = dynamic_cast<const SVMapObject *>(object.get()))
                append(map->routeHeadFileRef());
        }
    }
    if (const std::shared_ptr<SVSettings> &ownSettings = settings()) {
        append(ownSettings->backgroundFile());
        append(ownSettings->foregroundFile());
    }
    return references;
}

// Lists slide previews and layer thumbnails. The clean-up keeps the document's own cache files by
// these names; saving does not use the list but takes the whole cache folder.
std::vector<SVDocument::CacheFileRefPointer> SVDocument::allCacheFileRefs() const
{
    std::vector<CacheFileRefPointer> references;
    for (const std::shared_ptr<SVSlideObject> &slide : slideObjects()) {
        if (!slide)
            continue;
        if (CacheFileRefPointer preview = slide->previewFileRef())
            references.push_back(std::move(preview));
        for (const std::shared_ptr<SVVisualObject> &visual : slide->visualObjects()) {
            if (visual && visual->thumbnailFileRef())
                references.push_back(visual->thumbnailFileRef());
        }
    }
    return references;
}

QString SVDocument::uniqueFilename(const QUrl &url, const std::optional<QString> &prefix,
                                   const std::optional<QString> &uuid)
{
    // Prefix "title", identity X and a source "a.JPG" give "title-X.jpg"; without the prefix it is
    // "X.jpg". Only the last suffix counts, and the dot is added even when the source has none, as
    // isOwnFilename() needs one to recognise the name.
    QString name = prefix.value_or(QString());
    if (uuid) {
        if (!name.isEmpty())
            name += u'-';
        name += *uuid;
    }
    return name + u'.' + QFileInfo(url.path()).suffix().toLower();
}

SVDocument::MediaFileRefPointer SVDocument::fileRefForMediaFile(const QUrl &url) const
{
    // The first reference that was imported from exactly this URL wins.
    for (const MediaFileRefPointer &reference : allMediaFileRefs()) {
        if (reference->originalURL() == url)
            return reference;
    }
    // Otherwise a file of the same name in the working "Files" folder is taken, even though the
    // model does not refer to it. The name becomes part of a path there, so it has to be a plain
    // one.
    const std::optional<QUrl> workingDirectory = workingDirectoryURL();
    const QString name = url.fileName();
    if (!workingDirectory || !SVFileRef::isPlainFilename(name))
        return nullptr;
    if (!platform::FileFacts::exists(child(child(*workingDirectory, filesFolder), name)))
        return nullptr;
    MediaFileRefPointer reference = SVMediaFileRef::make(url);
    // The new reference is bound to the document and to that file, but it is not put into the
    // model; that is left to the caller.
    if (reference)
        reference->didCreateWorkingFile(
            std::static_pointer_cast<SVDocument>(std::const_pointer_cast<platform::Object>(shared_from_this())),
            SVMediaFileRef::defaultFolderName, name);
    return reference;
}

// Null means there is no working directory, the source cannot be read or no reference could be
// made; a failed copy throws instead. The three steps are separate methods, of which only the
// middle one writes files.
SVDocument::MediaFileRefPointer SVDocument::importMediaFile(const QUrl &from)
{
    const std::optional<PlannedMediaFileImport> plan = planMediaFileImport(from);
    if (!plan)
        return nullptr;
    if (plan->reusesCopy)
        return finishMediaFileImport(*plan);
    platform::DispatchGroup group = fileIOGroup();
    // Entered before the copy starts, so whoever waits for the group also waits for the file. A
    // copy that throws leaves the group first; an unmatched enter would keep the waiter waiting
    // forever.
    group.enter();
    try {
        copyPlannedMediaFile(*plan, group);
    } catch (...) {
        group.leave();
        throw;
    }
    MediaFileRefPointer reference = finishMediaFileImport(*plan);
    group.leave();
    return reference;
}

std::optional<SVDocument::PlannedMediaFileImport> SVDocument::planMediaFileImport(const QUrl &from) const
{
    const std::optional<QUrl> workingDirectory = workingDirectoryURL();
    if (!workingDirectory || !platform::FileFacts::isReadable(from))
        return std::nullopt;
    PlannedMediaFileImport plan;
    plan.source = from;

    // A file the document already holds, unchanged since, is not copied again.
    if (const MediaFileRefPointer existing = fileRefForMediaFile(from)) {
        // With a known time of 12:00:05.0 a source changed at 12:00:05.7 still counts as
        // unchanged, because both fall in the same second; one changed at 12:00:06 is copied anew.
        const std::optional<QDateTime> sourceDate = platform::FileFacts::modificationDate(from);
        const std::optional<QDateTime> knownDate = existing->cachedModificationDate();
        const std::optional<QUrl> existingURL = existing->url();
        // Property lists keep dates to the second, so a reference read back from one compares by seconds.
        if (existingURL && sourceDate && knownDate && platform::FileFacts::exists(*existingURL) &&
            knownDate->toSecsSinceEpoch() >= sourceDate->toSecsSinceEpoch()) {
            const std::optional<QString> existingSubPath = existing->subPath();
            if (!existingSubPath)
                return std::nullopt;
            // The last part of the sub path is the file's name: "Files/ab.jpg" gives "ab.jpg".
            plan.name = existingSubPath->section(u'/', -1);
            plan.reusesCopy = true;
            return plan;
        }
    }

    // A new identity for each copy means that a changed source never overwrites the copy older
    // references still use.
    plan.name = uniqueFilename(from, std::nullopt, SVModelObject::newUUIDString());
    plan.destination = child(child(*workingDirectory, filesFolder), plan.name);
    // A document that works in its package has placed the file there already: removing the "copy" would
    // remove the file itself.
    const std::optional<QUrl> package = packageURL();
    // Both paths are compared with their links resolved, so a package reached by another route is
    // still recognised. "packaged" then stays empty and copyPlannedMediaFile() does no second
    // placement.
    if (package &&
        QFileInfo(pathOf(*package)).canonicalFilePath() != QFileInfo(pathOf(*workingDirectory)).canonicalFilePath())
        plan.packaged = child(child(*package, filesFolder), plan.name);
    return plan;
}

void SVDocument::copyPlannedMediaFile(const PlannedMediaFileImport &plan, platform::DispatchGroup group)
{
    if (plan.reusesCopy)
        return;
    // The working copy is made before this method returns, and its failure is thrown. Only the
    // placement in the package is left to the queue.
    fastCopyFile(plan.source, plan.destination);
    platform::FileFacts::repairAccessRightsIfNeeded(plan.destination, QStringLiteral("importMediaFile(from:)"));
    if (!plan.packaged)
        return;
    // Entered before the work is queued, so the group cannot look finished while the package copy
    // is still waiting its turn.
    group.enter();
    // The block holds its own copies of both URLs and of the group, so it depends on neither the
    // plan nor the document staying alive.
    platform::SharedQueues::serial().async(
        [destination = plan.destination, packaged = *plan.packaged, group]() mutable {
            // Frees the name, so the first link() in createHardLink() can succeed without a
            // temporary name.
            removeItem(packaged);
            try {
                fastCopyFile(destination, packaged);
            } catch (const std::exception &) {
                // The next full save places the file.
            }
            group.leave();
        });
}

SVDocument::MediaFileRefPointer SVDocument::finishMediaFileImport(const PlannedMediaFileImport &plan)
{
    // Made from the source, not from the copy, so a later import of the same URL can find it by
    // originalURL(). A plan that reuses a copy ends here too: it gets a new reference to the file
    // already there.
    MediaFileRefPointer reference = SVMediaFileRef::make(plan.source);
    if (reference)
        reference->didCreateWorkingFile(std::static_pointer_cast<SVDocument>(shared_from_this()),
                                        SVMediaFileRef::defaultFolderName, plan.name);
    return reference;
}

void SVDocument::importMediaFile(SVMediaObject &object)
{
    const std::shared_ptr<SVMediaFileRef> working = object.workingFileRef();
    if (working) {
        // The document's present file comes first. If it is unchanged, the plan reuses it and
        // nothing is copied; if nothing can be imported from it, the outside locations are tried.
        if (const std::optional<QUrl> current = working->url()) {
            if (MediaFileRefPointer reference = importMediaFile(*current)) {
                object.setWorkingFileRef(reference);
                return;
            }
        }
    }
    // Outside the document only a file chosen in this session is read: a location read from a document or
    // an archive is a hint for relinking and may name any file of the user's.
    std::vector<std::optional<QUrl>> outside;
    if (working && !working->sourceIsHint()) {
        outside.push_back(working->sourceURL());
        outside.push_back(working->originalURL());
    }
    if (const std::shared_ptr<SVAbsoluteFileRef> &original = object.originalFileRef();
        original && !original->isReadFromDocument())
        outside.push_back(original->url());
    SVMediaFileStorage &storage = SVMediaFileStorage::shared();
    // The first location that gives a reference ends the search. If none does, the object stays as
    // it was and no error is thrown.
    for (const std::optional<QUrl> &source : outside) {
        if (!source || !storage.startAccessing(*source))
            continue;
        MediaFileRefPointer reference;
        // Each successful startAccessing() needs its stopAccessing(), also when the import throws;
        // hence the catch that only releases and throws on.
        try {
            reference = importMediaFile(*source);
        } catch (...) {
            storage.stopAccessing(*source);
            throw;
        }
        storage.stopAccessing(*source);
        if (reference) {
            object.setWorkingFileRef(reference);
            object.setAuthoringState(SVMediaObject::AuthoringState::ok);
            return;
        }
    }
}

void SVDocument::linkFilesFromDocumentPackageToWorkingDirectory(const QString &srcFolderName,
                                                                const QString &dstFolderName)
{
    const std::optional<QUrl> package = packageURL();
    const std::optional<QUrl> workingDirectory = workingDirectoryURL();
    if (!package || !workingDirectory)
        throw SVDocumentException(SVDocumentError::corruptedFileFormat,
                                  QStringLiteral("no package or working directory to link"));
    const QUrl source = child(*package, srcFolderName);
    const QUrl destination = child(*workingDirectory, dstFolderName);
    if (!somethingAt(destination))
        createFolder(destination);
    // linkMediaFilesFromDocumentPackageToWorkingDirectory() relies on this exception to go on to
    // the earlier folder layout.
    if (!platform::FileFacts::exists(source))
        throw SVDocumentException(SVDocumentError::unknownFileFormat,
                                  QStringLiteral("the package has no folder ") + srcFolderName);
    // A folder that is a link, or that resolves to a place outside the package, would bring outside files
    // into the document: nothing of it is taken, and what the document names there opens as missing.
    if (isSymbolicLink(source) || !leadsInto(source, *package)) {
        logSkippedLink(source);
        return;
    }
    for (const QString &name : entryNames(source)) {
        const QUrl entry = child(source, name);
        const QUrl target = child(destination, name);
        // What the working directory already holds wins and is never overwritten. When several
        // package folders land in one destination, the first file of a name stays.
        if (somethingAt(target))
            continue;
        if (isSymbolicLink(entry)) {
            logSkippedLink(entry);
            continue;
        }
        // A failure costs only this entry: it is logged, the rest are still linked, and the caller
        // is not told.
        try {
            // The target is known to be free, so a plain link() is enough, with a copy as
            // fallback. Subfolders go through fastCopyFiles(), which skips links inside them as
            // well.
            if (QFileInfo(pathOf(entry)).isDir())
                fastCopyFiles(entry, target);
            else if (::link(encoded(entry).constData(), encoded(target).constData()) != 0)
                atomicCopy(entry, target);
        } catch (const std::exception &error) {
            platform::logFileIO().error(QStringLiteral("linkFilesFromDocumentPackageToWorkingDirectory(srcFolderName:"
                                                       "dstFolderName:): Failed to link or copy file ") +
                                        name + QStringLiteral(" with error ") + describe(error));
        }
    }
}

void SVDocument::linkMediaFilesFromDocumentPackageToWorkingDirectory()
{
    platform::logFileIO().debug(QStringLiteral("linkMediaFilesFromDocumentPackageToWorkingDirectory()"));
    try {
        linkFilesFromDocumentPackageToWorkingDirectory(filesFolder, filesFolder);
        return;
    } catch (const std::exception &) {
        // A package of the earlier layout keeps its media by kind; they all land flat in "Files".
    }
    // A kind the slideshow never held may have no folder, so the package opens as the plain read opens it.
    // Without any of them it is no slideshow package: the first one's error says so.
    const std::optional<QUrl> package = packageURL();
    const QStringList earlier{QStringLiteral("Images"), QStringLiteral("Audio"), QStringLiteral("Titles")};
    QStringList present;
    for (const QString &folder : earlier) {
        // A package holding only "Audio" links just that folder. Without a package every name is
        // listed, so the first call below throws its error.
        if (!package || platform::FileFacts::exists(child(*package, folder)))
            present << folder;
    }
    if (present.isEmpty())
        present << earlier.first();
    for (const QString &folder : present)
        linkFilesFromDocumentPackageToWorkingDirectory(folder, filesFolder);
}

void SVDocument::linkCacheFilesFromDocumentPackageToWorkingDirectory()
{
    platform::logFileIO().debug(QStringLiteral("linkCacheFilesFromDocumentPackageToWorkingDirectory()"));
    try {
        linkFilesFromDocumentPackageToWorkingDirectory(cacheFolder, cacheFolder);
    } catch (const std::exception &) {
        // A package without cache opens all the same; the files are made again.
    }
}

QList<QUrl> SVDocument::linkFilesFromWorkingDirectoryToDocumentPackage(const QList<QUrl> &urls, const QUrl &to,
                                                                       bool allowLinking, bool reportErrors)
{
    static const QString label =
        QStringLiteral("linkFilesFromWorkingDirectoryToDocumentPackage(_:to:allowLinking:reportErrors:)");
    // A link standing in the folder's place is replaced by a real folder, so the files below land
    // in the package itself.
    SVDocumentFileWriter::makeRealFolder(pathOf(to));
    const std::shared_ptr<SVProgress> progress = SVProgress::make(urls.size());
    QList<QUrl> missing;
    const auto place = [&](const QUrl &source) {
        // A file that is gone (or was never more than a link) cannot be placed; the package keeps what it has
        // under that name, and the caller hears of it.
        if (!somethingAt(source) || isSymbolicLink(source)) {
            platform::logFileIO().warning(label + QStringLiteral(": missing in the working directory: ") +
                                          pathOf(source));
            missing.push_back(source);
            return;
        }
        platform::FileFacts::repairAccessRightsIfNeeded(source, label);
        const QUrl target = child(to, QFileInfo(pathOf(source)).fileName());
        // Files that are already in place are not written again, which keeps repeated saves short.
        if (holdsSameContents(source, target))
            return;
        try {
            if (allowLinking)
                createHardLink(source, target);
            else
                atomicCopy(source, target);
            return;
        } catch (const std::exception &error) {
            platform::logFileIO().error(label + QStringLiteral(": Failed to link or copy file from ") + pathOf(source) +
                                        QStringLiteral(" to ") + pathOf(target) +
                                        QStringLiteral(" - try copying instead - ERROR ") + describe(error));
        }
        // Reached after a failed link, and also after a failed copy, which is thus tried a second
        // time.
        try {
            atomicCopy(source, target);
        } catch (const std::exception &error) {
            platform::logFileIO().error(label + QStringLiteral(": Failed to copy file from ") + pathOf(source) +
                                        QStringLiteral(" to ") + pathOf(target) + QStringLiteral(" - ERROR ") +
                                        describe(error));
            // Thrown on, it ends the whole run and later files are not placed. Otherwise the
            // failure is only logged; the returned list names files missing at the source, not
            // those that failed to copy.
            if (reportErrors)
                throw;
        }
    };
    qint64 handled = 0;
    for (const QUrl &source : urls) {
        place(source);
        progress->setCompletedUnitCount(++handled);
    }
    return missing;
}

QList<QUrl> SVDocument::workingMediaFilesToSave() const
{
    const std::optional<QUrl> workingDirectory = workingDirectoryURL();
    // Without a working directory this stays empty, and the test below then turns every reference
    // away.
    const QString workingFiles = workingDirectory ? pathOf(child(*workingDirectory, filesFolder)) : QString();
    QList<QUrl> urls;
    for (const MediaFileRefPointer &reference : allMediaFileRefs()) {
        const std::optional<QUrl> location = reference->url();
        if (!location)
            continue;
        // A reference without a working file points outside the document; only the user's import may
        // bring such a file in, never a save of what a document claims.
        if (!reference->subPath() || workingFiles.isEmpty() ||
            !platform::FileFacts::relativePath(pathOf(*location), workingFiles)) {
            platform::logFileIO().warning(
                QStringLiteral("linkMediaFilesFromWorkingDirectoryToDocumentPackage(packageURL:allowLinking:): "
                               "skipping a file outside the working directory: ") +
                pathOf(*location));
            continue;
        }
        // A file with two references is listed twice; the second time it is placed,
        // holdsSameContents() finds it already there.
        urls.push_back(*location);
    }
    return urls;
}

QList<QUrl> SVDocument::linkMediaFilesFromWorkingDirectoryToDocumentPackage(const QUrl &packageURL, bool allowLinking)
{
    platform::logFileIO().debug(
        QStringLiteral("linkMediaFilesFromWorkingDirectoryToDocumentPackage(packageURL:allowLinking:)"));
    // Errors are reported here, because a package lacking a media file would be incomplete;
    // missing sources come back in the list.
    return linkFilesFromWorkingDirectoryToDocumentPackage(workingMediaFilesToSave(), child(packageURL, filesFolder),
                                                          allowLinking, true);
}

void SVDocument::linkCacheFilesFromWorkingDirectoryToDocumentPackage(const QUrl &packageURL)
{
    platform::logFileIO().debug(QStringLiteral("linkCacheFilesFromWorkingDirectoryToDocumentPackage(packageURL:)"));
    const std::optional<QUrl> workingDirectory = workingDirectoryURL();
    if (!workingDirectory)
        throw SVDocumentException(SVDocumentError::corruptedFileFormat, QStringLiteral("no working directory"));
    linkCacheFilesToPackage(*workingDirectory, packageURL);
}

void SVDocument::linkCacheFilesToPackage(const QUrl &workingDirectory, const QUrl &packageURL)
{
    const QUrl workingCache = child(workingDirectory, cacheFolder);
    QStringList names;
    try {
        // No cache folder in the working directory means there is nothing to store, which is no
        // error.
        names = entryNames(workingCache);
    } catch (const platform::FileError &) {
        return;
    }
    QList<QUrl> urls;
    for (const QString &name : names)
        urls.push_back(child(workingCache, name));
    // Failures are only logged and the list of missing files is dropped, since cache files can be
    // made again.
    linkFilesFromWorkingDirectoryToDocumentPackage(urls, child(packageURL, cacheFolder), true, false);
}

void SVDocument::deleteFiles(const QUrl &folder, const QList<QUrl> &except)
{
    QStringList kept;
    // Only file names are compared: an exception /a/x.jpg also keeps x.jpg in a quite different
    // folder.
    for (const QUrl &url : except)
        kept.push_back(QFileInfo(pathOf(url)).fileName());
    for (const QString &name : entryNames(folder)) {
        if (kept.contains(name))
            continue;
        // Stops at the first entry that cannot be removed; those before it are gone, those after
        // it remain.
        if (const int code = removeItem(child(folder, name)); code != 0)
            throw platform::FileError::fromErrno(code, QStringLiteral("Cannot remove"), pathOf(child(folder, name)));
    }
}

namespace {

// The names the document gives its own files: "[prefix]<identity>.<extension>". Anything else in the
// package is someone else's.
bool isOwnFilename(const QString &name, std::initializer_list<QLatin1String> prefixes)
{
    // The stem ends at the first dot. With the prefix "title-", a title- name whose remainder is
    // an identity is the document's own, while "title-holiday.png" is not and is left alone.
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0)
        return false;
    const QString stem = name.left(dot);
    for (const QLatin1String &prefix : prefixes) {
        if (stem.startsWith(prefix) && SVModelObject::isUUIDString(stem.mid(prefix.size())))
            return true;
    }
    return false;
}

void removeUnnamedOwnFiles(const QUrl &folder, const QSet<QString> &named,
                           std::initializer_list<QLatin1String> prefixes)
{
    QStringList names;
    try {
        names = entryNames(folder);
    } catch (const platform::FileError &) {
        return;
    }
    for (const QString &name : names) {
        if (!isOwnFilename(name, prefixes))
            continue;
        const QUrl entry = child(folder, name);
        struct stat status {};
        // An entry that has vanished since the listing, or that is a folder, is passed over.
        if (::lstat(encoded(entry).constData(), &status) != 0 || S_ISDIR(status.st_mode))
            continue;
        // The document never writes a link: one under its own name was planted, and leads nowhere it may go.
        if (named.contains(name) && !S_ISLNK(status.st_mode))
            continue;
        platform::logFileIO().debug(QStringLiteral("SVDocument.removeUnreferencedPackageFiles(in:)    ") + name);
        // ENOENT means someone else removed the file in the meantime, which is the result wanted
        // anyway.
        if (::unlink(encoded(entry).constData()) != 0 && errno != ENOENT)
            throw platform::FileError::fromErrno(errno, QStringLiteral("Cannot remove"), pathOf(entry));
    }
}

} // namespace

void SVDocument::removeUnreferencedPackageFiles(const QUrl &packageURL)
{
    // A document that works in its package may still need what it no longer names (an undo brings it back).
    if (const std::optional<QUrl> working = workingDirectoryURL();
        !working || isSameFolder(pathOf(*working), pathOf(packageURL)))
        return;
    // The model has to be complete at this point: an own file whose reference is absent from it is
    // deleted from the package.
    std::vector<MediaFileRefPointer> named = allMediaFileRefs();
    // A map's clouds are no media of the document's, but a file they name is kept all the same.
    for (const std::shared_ptr<SVSlideObject> &slide : slideObjects()) {
        if (!slide)
            continue;
        for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
            if (const auto *map = dynamic_cast<const SVMapObject *>(layer.get())) {
                named.push_back(map->cloudFileRef1());
                named.push_back(map->cloudFileRef2());
            }
        }
    }
    QSet<QString> media;
    for (const MediaFileRefPointer &reference : named) {
        // The cloud references may be null and are sorted out here. Files are matched by name
        // alone, so "Files/ab.jpg" is kept as "ab.jpg".
        if (const std::optional<QString> subPath = reference ? reference->subPath() : std::nullopt)
            media.insert(subPath->section(u'/', -1));
    }
    QSet<QString> cache;
    for (const CacheFileRefPointer &reference : allCacheFileRefs()) {
        if (const std::optional<QString> &name = reference->cacheFilename())
            cache.insert(*name);
    }
    removeUnnamedOwnFiles(child(packageURL, filesFolder), media, {QLatin1String(""), QLatin1String("title-")});
    // These prefixes must match the ones the cache files are named with; a file under another
    // prefix would count as foreign and stay in the package.
    removeUnnamedOwnFiles(child(packageURL, cacheFolder), cache,
                          {QLatin1String("SVSlideObject-preview-"), SVVisualObject::thumbnailFilePrefix});
}

void SVDocument::encryptImageFiles(const QUrl &packageURL)
{
    const QUrl files = child(packageURL, filesFolder);
    const QStringList names = entryNames(files);
    const std::shared_ptr<SVProgress> progress = SVProgress::make(names.size());
    qint64 handled = 0;
    for (const QString &name : names) {
        // Where the package was filled by hard links, this is the same file as the one in the
        // working directory, and a change made in place would reach both.
        const QUrl file = child(files, name);
        if (SVFileEncryptionController::shouldEncryptFile(file))
            SVFileEncryptionController::encryptFile(file);
        // Counts files that needed no encryption too, so the progress reaches its total.
        progress->setCompletedUnitCount(++handled);
    }
}
