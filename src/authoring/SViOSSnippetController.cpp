/*
 * Links the snippet documents of a pack folder into a user's folder and later takes such links
 * away again. An installation runs in two stages: snippetPackInstallationInfo reads a whole folder
 * into a map of planned links, throwing before the disk is touched, and the private
 * installSnippetFiles then carries that map out link by link through installSnippet. The stages
 * share m_snippetsFolderURL, without which nothing is installed, and
 * m_installedSnippetsForIdentifier, a record kept in memory that installSnippet fills and the
 * removals trim. The cleanups walk the same tree, telling links, packages and plain folders apart
 * by the entry itself and not by what it leads to. The sweep for broken links may delete the
 * snippets folder when it is empty, so installing makes it again on demand.
 */
#include "SViOSSnippetController.h"

#include "document/SVDocument.h"
#include "model/SVSnippetInfo.h"

#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PlistValue.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/LogCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString &path)
{
    return fs::path(path.toStdString());
}

QString qtPath(const fs::path &path)
{
    return QString::fromStdString(path.string());
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// What stands at a path without following a link there.
fs::file_status linkStatus(const QString &path)
{
    // The error is dropped on purpose: a missing or unreadable path yields a status of type
    // not_found or none, for which the directory, symlink and exists tests all answer false.
    std::error_code error;
    return fs::symlink_status(nativePath(path), error);
}

bool isRealDirectory(const QString &path)
{
    return fs::is_directory(linkStatus(path));
}

bool isSymbolicLink(const QString &path)
{
    return fs::is_symlink(linkStatus(path));
}

// A document package (a folder that stands for one file); the cleanups leave its inside alone.
bool isPackage(const QString &path)
{
    // A link to a package is not a package here, because the directory test does not follow links.
    // Only the part after the last dot counts, in either case, so "Talk.v2.SVS" qualifies.
    return isRealDirectory(path) && QFileInfo(path).suffix().compare(QStringLiteral("svs"), Qt::CaseInsensitive) == 0;
}

// The entries directly inside the folder, hidden ones included, sorted by name; links are not followed.
QStringList listFolder(const QString &folder)
{
    std::error_code error;
    fs::directory_iterator iterator(nativePath(folder), error);
    if (error) {
        throw SViOSSnippetController::Error(SViOSSnippetController::Errors::listingFailed,
                                            QStringLiteral("The folder %1 could not be listed: %2")
                                                .arg(folder, QString::fromStdString(error.message())));
    }
    QStringList entries;
    for (const fs::directory_entry &entry : iterator)
        entries.append(qtPath(entry.path()));
    // Directory order is unspecified; sorting makes it repeatable which entry fails first, and
    // which one wins when two documents of a pack share an identifier.
    entries.sort();
    return entries;
}

// Removes the entry without following it; errors are dropped.
void removeQuietly(const QString &path)
{
    std::error_code error;
    // On a link this deletes the link alone, but on a real folder it deletes everything inside, so
    // callers that mean only links must test with isSymbolicLink first.
    fs::remove_all(nativePath(path), error);
}

// Removes the folder only when it holds nothing at all.
bool removeEmptyFolder(const QString &path)
{
    std::error_code error;
    // The system refuses to remove a folder that holds something, so an entry that appears after
    // the caller's listing is not lost. A refusal answers false.
    return fs::remove(nativePath(path), error) && !error;
}

} // namespace

// The message is stored as UTF-8, which is why the places that log what() read it back with
// fromUtf8.
SViOSSnippetController::Error::Error(Errors error, const QString &message)
    : std::runtime_error(message.toStdString()), m_error(error)
{
}

SViOSSnippetController &SViOSSnippetController::shared()
{
    // Built on the first call. The default constructor asks for the application's directory, so
    // the QCoreApplication must exist by then.
    static SViOSSnippetController controller;
    return controller;
}

std::optional<QString> SViOSSnippetController::defaultSnippetsFolder()
{
    // Qt answers an empty string when it can determine no such location; that becomes nullopt, so
    // that no path starting at the file system root is built from it.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? std::optional<QString>()
                          : std::optional<QString>(data + QStringLiteral("/Slidovia/Snippets"));
}

// The order of the two resource folders matters: packFolderForTag takes the first one that holds
// the tag.
SViOSSnippetController::SViOSSnippetController()
    : SViOSSnippetController(
          defaultSnippetsFolder(),
          {QCoreApplication::applicationDirPath() + QStringLiteral("/../share/slidovia/SnippetPacks"),
           QCoreApplication::applicationDirPath() + QStringLiteral("/SnippetPacks")})
{
}

SViOSSnippetController::SViOSSnippetController(const std::optional<QString> &snippetsFolder,
                                               QStringList resourceFolders)
    : m_resourceFolders(std::move(resourceFolders))
{
    if (snippetsFolder && !snippetsFolder->isEmpty()) {
        // An absolute, cleaned path has no ".." and no trailing slash. installSnippet and
        // makeConfinedFolder rely on this when they compare prefixes and cut off the length of the
        // folder plus one slash.
        const QString folder = QDir::cleanPath(QDir(*snippetsFolder).absolutePath());
        if (QFileInfo::exists(folder) || QDir().mkpath(folder))
            m_snippetsFolderURL = QUrl::fromLocalFile(folder);
    }
    // The sweep also removes the snippets folder itself when it is empty, even one just made
    // above. The URL stays set, and makeConfinedFolder creates the folder again when the first
    // link needs it. A folder that cannot be listed must not keep the controller from being built.
    try {
        removeBrokenSymlinks(m_snippetsFolderURL);
    } catch (const Error &) {
    }
}

SViOSSnippetController::~SViOSSnippetController() = default;

void SViOSSnippetController::downloadSnippetPacks(
    const QStringList &tags, const std::function<void()> &beginHandler,
    const std::function<void(double)> &progressHandler,
    const std::function<void(bool, std::exception_ptr)> &completionHandler)
{
    Q_UNUSED(tags);
    Q_UNUSED(beginHandler);
    Q_UNUSED(progressHandler);
    Q_UNUSED(completionHandler);
}

void SViOSSnippetController::installSnippetPacks(const QStringList &tags)
{
    if (!m_snippetsFolderURL)
        return;
    // Has a handler of its own so that a folder that cannot be listed during the sweep does not
    // stop the packs from being installed.
    try {
        removeBrokenSymlinks(m_snippetsFolderURL);
    } catch (const Error &) {
    }
    try {
        for (const QString &tag : tags) {
            const std::optional<QUrl> pack = packFolderForTag(tag);
            // An unknown tag is skipped silently and does not count as an error.
            if (!pack)
                continue;
            installSnippetFiles(snippetPackInstallationInfo(*pack));
        }
        // Reached only when every pack went through. After an error the links of earlier packs
        // stay and this cleanup is left out.
        deleteEmptySubfolders(*m_snippetsFolderURL);
    } catch (const std::exception &error) {
        platform::logMedia().error(QStringLiteral("Error trying to install snippets:\n\n") +
                                   QString::fromUtf8(error.what()) + u'\n');
    }
}

void SViOSSnippetController::installSnippetFiles(const QUrl &packFolder)
{
    // The argument is computed in full before the private overload starts, so whatever the check
    // throws comes before the first link is made.
    installSnippetFiles(snippetPackInstallationInfo(packFolder));
}

void SViOSSnippetController::installSnippetsOf(const QUrl &item)
{
    const QString path = item.toLocalFile();
    if (isRealDirectory(path) && !isPackage(path)) {
        installSnippetFiles(snippetPackInstallationInfo(item));
        return;
    }
    // One document: its folder is looked at as a pack, and only the document's own links are made.
    InstallationInfos infos = snippetPackInstallationInfo(QUrl::fromLocalFile(QFileInfo(path).path()));
    const QString document = QFileInfo(path).absoluteFilePath();
    // erase hands back the next valid iterator; stepping on from the erased one would be
    // undefined.
    for (auto entry = infos.begin(); entry != infos.end();) {
        if (QFileInfo(entry->second.srcURL.toLocalFile()).absoluteFilePath() == document)
            ++entry;
        else
            entry = infos.erase(entry);
    }
    installSnippetFiles(infos);
}

SViOSSnippetController::InstallationInfos SViOSSnippetController::snippetPackInstallationInfo(const QUrl &packFolder)
{
    InstallationInfos infos;
    if (!m_snippetsFolderURL)
        return infos;
    const QString snippets = m_snippetsFolderURL->toLocalFile();
    for (const QString &entry : listFolder(packFolder.toLocalFile())) {
        // QFileInfo::exists follows the link, so this finds links whose target is gone. Without
        // the check snippetInfo would answer null for them and they would be passed over like any
        // entry that is no snippet.
        if (isSymbolicLink(entry) && !QFileInfo::exists(entry)) {
            throw Error(Errors::brokenLink,
                        QStringLiteral("The snippet %1 of the pack is a link to a missing file").arg(entry));
        }
        const std::shared_ptr<SVSnippetInfo> info = snippetInfo(QUrl::fromLocalFile(entry));
        if (!info)
            continue;
        InstallationInfo installation;
        installation.revision = info->revision();
        // The entry as it stands in the pack, not its resolved target: if it is itself a link, the
        // installed link points at that link.
        installation.srcURL = QUrl::fromLocalFile(entry);
        const QString name = QFileInfo(entry).fileName();
        // One link for each path. With the snippets folder /s, the entry Bar.svs and the text
        // "Text, Media/Charts/", the destinations are /s/Text/Bar.svs and /s/Media/Charts/Bar.svs.
        // A snippet that names no path stays in the map without destinations, so its outdated
        // links are still removed.
        for (const QString &path : installationPaths(info->installationPath())) {
            if (!isConfinedRelativePath(path)) {
                throw Error(Errors::unsafePath, QStringLiteral("The installation path \"%1\" of the snippet %2 "
                                                               "leaves the snippets folder")
                                                    .arg(path, entry));
            }
            installation.dstURLs.push_back(QUrl::fromLocalFile(snippets + u'/' + path + u'/' + name));
        }
        // Assignment replaces an earlier entry with the same identifier: if a.svs and b.svs share
        // one, only b.svs is installed.
        infos[info->identifier()] = std::move(installation);
    }
    return infos;
}

std::shared_ptr<SVSnippetInfo> SViOSSnippetController::snippetInfo(const QUrl &documentURL)
{
    // Follows links to the real document and answers an empty string when nothing is there.
    const QString resolved = QFileInfo(documentURL.toLocalFile()).canonicalFilePath();
    if (resolved.isEmpty())
        return nullptr;
    // The metadata lies in a property list inside the document folder, so a plain file among the
    // entries fails to open here and counts as no snippet.
    QFile file(resolved + u'/' + SVDocument::plistFileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    platform::PlistValue root;
    try {
        root = platform::PropertyList::read(file.readAll());
    } catch (const std::exception &) {
        return nullptr;
    }
    // These pointers lead into root, which has to stay alive and unchanged while they are used.
    const platform::PlistDictionary *top = root.dictionaryIf();
    const platform::PlistDictionary *settings = top ? top->dictionaryIfPresent(QStringLiteral("settings")) : nullptr;
    if (!settings)
        return nullptr;
    // The plain dictionary has precedence; the archived form below is looked at only when it is
    // absent.
    if (const platform::PlistDictionary *info = settings->dictionaryIfPresent(QStringLiteral("snippetInfoNew")))
        return std::make_shared<SVSnippetInfo>(*info, nullptr, nullptr);
    if (const auto data = settings->decodeIfPresent<QByteArray>(QStringLiteral("snippetInfo"))) {
        // Has to come before the unarchiving below, which is to produce an object of this class.
        SVSnippetInfo::registerArchiveClass();
        try {
            const QVariant object = platform::KeyedUnarchiver::unarchivedObject(
                *data, {QStringLiteral("SVSnippetInfo"), QStringLiteral("NSString"), QStringLiteral("NSNumber"),
                        QStringLiteral("NSDictionary")});
            // An archive whose object is of another class gives null through the cast, the same
            // answer as for a document without metadata.
            return std::dynamic_pointer_cast<SVSnippetInfo>(platform::KeyedUnarchiver::codingObject(object));
        } catch (const std::exception &) {
            return nullptr;
        }
    }
    return nullptr;
}

QStringList SViOSSnippetController::installationPaths(const QString &commaSeparatedString)
{
    QStringList paths;
    // For " /Media/Charts/ , ,Text" the first piece trims to 14 characters, start stops at 1 and
    // end at 13, which leaves "Media/Charts"; the second piece is empty and dropped, the third is
    // "Text". Nothing is checked for ".." here: callers that build paths from the result must ask
    // isConfinedRelativePath.
    for (const QString &piece : commaSeparatedString.split(u',')) {
        QString path = piece.trimmed();
        qsizetype start = 0;
        qsizetype end = path.size();
        while (start < end && path.at(start) == u'/')
            ++start;
        // Comparing with start keeps a piece made of slashes alone from running below zero; it
        // ends up empty and is dropped.
        while (end > start && path.at(end - 1) == u'/')
            --end;
        path = path.mid(start, end - start);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

std::optional<QString> SViOSSnippetController::installationPath(const QString &commaSeparatedString)
{
    const QStringList paths = installationPaths(commaSeparatedString);
    return paths.isEmpty() ? std::nullopt : std::optional<QString>(paths.first());
}

QStringList SViOSSnippetController::symlinkPaths(const QString &commaSeparatedString)
{
    return installationPaths(commaSeparatedString);
}

void SViOSSnippetController::deleteInstalledSnippets()
{
    if (!m_snippetsFolderURL)
        return;
    QStringList entries;
    try {
        entries = listFolder(m_snippetsFolderURL->toLocalFile());
    } catch (const Error &) {
        return;
    }
    for (const QString &entry : entries)
        removeQuietly(entry);
}

qsizetype SViOSSnippetController::removeSnippetsOf(const QStringList &locations)
{
    if (!m_snippetsFolderURL || locations.isEmpty())
        return 0;
    QStringList removed;
    // Locations are compared as text from here on, so they take the same absolute, cleaned form as
    // the link targets below.
    for (const QString &location : locations)
        removed << QDir::cleanPath(QDir(location).absolutePath());
    const auto leadsIntoRemoved = [&](const QString &link) {
        std::error_code error;
        // Reads the target as written in the link without visiting it, so links are still
        // recognised after the item's files have been deleted.
        const fs::path target = fs::read_symlink(nativePath(link), error);
        if (error)
            return false;
        // A relative target counts from the folder of the link: "../../packs/Bar.svs" in /s/Text
        // becomes /packs/Bar.svs. An absolute target is only cleaned.
        const QString path = QDir::cleanPath(QDir(QFileInfo(link).path()).absoluteFilePath(qtPath(target)));
        for (const QString &location : removed) {
            // The added slash keeps /packs/Charts from matching /packs/Charts2/Bar.svs.
            if (path == location || path.startsWith(location + u'/'))
                return true;
        }
        return false;
    };
    const QString root = m_snippetsFolderURL->toLocalFile();
    qsizetype count = 0;
    // Depth first, so that a folder is judged once what is inside it has been; answers whether anything at or
    // below the folder went.
    const std::function<bool(const QString &)> clear = [&](const QString &folder) {
        QStringList entries;
        try {
            entries = listFolder(folder);
        } catch (const Error &) {
            // A folder that cannot be listed reports no removal, so it is not considered for
            // deletion and its siblings are still visited.
            return false;
        }
        bool removedBelow = false;
        for (const QString &entry : entries) {
            if (isSymbolicLink(entry)) {
                if (!leadsIntoRemoved(entry))
                    continue;
                removeQuietly(entry);
                removedBelow = true;
                ++count;
                // The path of a link does not tell its identifier, so the records of all
                // identifiers are searched. Both sides are built from the snippets folder's local
                // path, which lets them be compared as strings.
                for (auto &[identifier, links] : m_installedSnippetsForIdentifier) {
                    links.erase(std::remove_if(links.begin(), links.end(),
                                               [&](const auto &link) { return link.first.toLocalFile() == entry; }),
                                links.end());
                }
                platform::logMedia().debug(QStringLiteral("REMOVING SNIPPET LINK ") + entry + u'\n');
            } else if (isRealDirectory(entry) && !isPackage(entry)) {
                // The recursive call must stand first: with the operands swapped, the short
                // circuit would skip every subfolder after the first removal.
                removedBelow = clear(entry) || removedBelow;
            }
        }
        // Only a folder that such links filled goes once empty: an empty folder of the user's stays.
        if (folder == root || !removedBelow)
            return removedBelow;
        try {
            if (listFolder(folder).isEmpty() && removeEmptyFolder(folder))
                platform::logMedia().debug(QStringLiteral("REMOVING EMPTY DIRECTORY ") + folder + u'\n');
        } catch (const Error &) {
        }
        // True even when the folder still holds something, because a link below it went. The
        // parent then checks by its own listing whether it has become empty.
        return true;
    };
    clear(root);
    return count;
}

void SViOSSnippetController::removeBrokenSymlinks(const std::optional<QUrl> &folder)
{
    if (!folder)
        return;
    const QString path = folder->toLocalFile();
    for (const QString &entry : listFolder(path)) {
        // Does not follow links, so a link to a folder is never descended into and nothing behind
        // it can be removed.
        const bool directory = isRealDirectory(entry);
        const bool package = isPackage(entry);
        const bool link = isSymbolicLink(entry);
        // Follows links, unlike the tests above; a link that does not exist by this test is a
        // broken one.
        const bool exists = QFileInfo::exists(entry);
        platform::logMedia().verbose([&] {
            return QStringLiteral("FOUND INSTALLED ") + QUrl::fromLocalFile(entry).toString() +
                   QStringLiteral("   isDirectory=") + boolText(directory) + QStringLiteral("   isPackage=") +
                   boolText(package) + QStringLiteral("   isSymbolicLink=") + boolText(link) +
                   QStringLiteral("   exists=") + boolText(exists) + u'\n';
        });
        if (directory && !package) {
            removeBrokenSymlinks(QUrl::fromLocalFile(entry));
        } else if (link && !exists) {
            removeQuietly(entry);
            platform::logMedia().debug(QStringLiteral("REMOVING BROKEN SYMLINK ") +
                                       QUrl::fromLocalFile(entry).toString() + u'\n');
        }
    }
    // Listed afresh because the loop may have emptied the folder. Subfolders are finished first,
    // so a chain of folders around one broken link disappears in a single pass.
    if (listFolder(path).isEmpty() && removeEmptyFolder(path))
        platform::logMedia().debug(QStringLiteral("REMOVING EMPTY DIRECTORY ") + folder->toString() + u'\n');
}

bool SViOSSnippetController::isConfinedRelativePath(const QString &path)
{
    // A backslash separates folders on Windows, and a null character would end the path early in
    // system calls, so the path used could differ from the one checked.
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(QChar(0)))
        return false;
    // Whole components are compared: "a/..b" passes, while "a//b" and "a/../b" are refused, the
    // latter although it would end up inside.
    for (const QString &component : path.split(u'/')) {
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
            return false;
    }
    return true;
}

qsizetype SViOSSnippetController::installSnippetFiles(const InstallationInfos &installationInfo)
{
    qsizetype count = 0;
    for (const auto &[identifier, info] : installationInfo) {
        // Comes first because a newer revision may name other folders: if revision 1 lay in Text
        // and revision 2 goes to Media, the link in Text has to go. An error in installSnippet
        // ends the loop and leaves the links made so far.
        deleteOutdatedInstalledSnippets(identifier, info.revision);
        for (const QUrl &dst : info.dstURLs) {
            installSnippet(identifier, info.revision, info.srcURL, dst);
            ++count;
        }
    }
    return count;
}

void SViOSSnippetController::installSnippet(const QString &identifier, qint64 revision, const QUrl &src,
                                            const QUrl &dst)
{
    try {
        const QString dstPath = dst.toLocalFile();
        if (!m_snippetsFolderURL)
            throw Error(Errors::unsafePath, QStringLiteral("There is no snippets folder for %1").arg(dstPath));
        const QString snippets = m_snippetsFolderURL->toLocalFile();
        // With the snippets folder /s, /s/Text/Bar.svs gives "Text/Bar.svs". The confinement test
        // runs on this whole remainder, so it covers the file name as well as the folders.
        const std::optional<QString> relative = dstPath.startsWith(snippets + u'/')
                                                    ? std::optional<QString>(dstPath.mid(snippets.size() + 1))
                                                    : std::nullopt;
        if (!relative || !isConfinedRelativePath(*relative))
            throw Error(Errors::unsafePath, QStringLiteral("The link %1 leaves the snippets folder").arg(dstPath));
        const QString parent = QFileInfo(dstPath).path();
        makeConfinedFolder(parent);

        // The link itself is examined, so a broken link at the destination counts as a link and
        // may be replaced, whereas a file or folder is refused.
        const fs::file_status present = linkStatus(dstPath);
        if (fs::exists(present) && !fs::is_symlink(present)) {
            throw Error(Errors::destinationOccupied,
                        QStringLiteral("%1 is in the way of the snippet link and is left alone").arg(dstPath));
        }
        // Made under a name of its own beside the destination, then renamed over it: whatever link was
        // there stays until the new one takes its place.
        const QString temporary = parent + QStringLiteral("/.") + QFileInfo(dstPath).fileName() + u'.' +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces);
        std::error_code error;
        // The first argument is what the link points to, the second where it is made. Creation
        // fails if the name is taken, hence the unique temporary name; being in the same folder
        // keeps the rename within one file system.
        fs::create_symlink(nativePath(src.toLocalFile()), nativePath(temporary), error);
        if (!error)
            fs::rename(nativePath(temporary), nativePath(dstPath), error);
        if (error) {
            // After a failed rename the temporary link is still there and would remain as a hidden
            // entry, which would keep its folder from ever counting as empty.
            removeQuietly(temporary);
            throw Error(Errors::linkFailed, QStringLiteral("The snippet link %1 could not be made: %2")
                                                .arg(dstPath, QString::fromStdString(error.message())));
        }
        // Recorded only after the rename succeeded, so a failed attempt leaves no entry behind.
        m_installedSnippetsForIdentifier[identifier].emplace_back(dst, revision);
        platform::logMedia().verbose([&] {
            return QStringLiteral("INSTALL SYMLINK ") + src.toString() + QStringLiteral(" -> ") + dst.toString() +
                   u'\n';
        });
    } catch (const Error &error) {
        platform::logMedia().error(QString::fromUtf8(error.what()));
        // Rethrown so that the caller stops as well; logging here makes sure the failure is noted
        // even if the caller does not log it.
        throw;
    }
}

void SViOSSnippetController::deleteOutdatedInstalledSnippets(const QString &identifier, qint64 revision)
{
    // Only links made by this controller object are known here, because the record starts out
    // empty with each one.
    const auto found = m_installedSnippetsForIdentifier.find(identifier);
    if (found == m_installedSnippetsForIdentifier.end())
        return;
    std::vector<std::pair<QUrl, qint64>> kept;
    for (const auto &[url, installedRevision] : found->second) {
        // Only our own links go: a file that took the link's place since is not ours to remove.
        if (installedRevision < revision && isSymbolicLink(url.toLocalFile()))
            removeQuietly(url.toLocalFile());
        else
            kept.emplace_back(url, installedRevision);
    }
    found->second = std::move(kept);
}

void SViOSSnippetController::deleteEmptySubfolders(const QUrl &folder)
{
    const QString path = folder.toLocalFile();
    const QStringList entries = listFolder(path);
    // Emptiness is judged on the listing taken on entry, before any subfolder is visited.
    if (entries.isEmpty()) {
        removeEmptyFolder(path);
        return;
    }
    for (const QString &entry : entries) {
        if (isRealDirectory(entry) && !isPackage(entry))
            deleteEmptySubfolders(QUrl::fromLocalFile(entry));
    }
}

std::optional<QUrl> SViOSSnippetController::packFolderForTag(const QString &tag) const
{
    // A tag has to be a single folder name. The confinement test alone would accept "a/b", so the
    // slash is refused separately.
    if (tag.contains(u'/') || !isConfinedRelativePath(tag))
        return std::nullopt;
    for (const QString &folder : m_resourceFolders) {
        const QString candidate = folder + u'/' + tag;
        // isDir follows links, so a pack folder may itself be a link. The first resource folder
        // with a match wins.
        if (QFileInfo(candidate).isDir())
            return QUrl::fromLocalFile(QDir::cleanPath(candidate));
    }
    return std::nullopt;
}

void SViOSSnippetController::makeConfinedFolder(const QString &folder) const
{
    // The URL is dereferenced unchecked; installSnippet makes sure beforehand that it is set and
    // that the folder lies below it.
    const QString snippets = m_snippetsFolderURL->toLocalFile();
    // The sweep for broken links may have removed the empty snippets folder. If that folder is
    // itself a link to a directory it is accepted, since mkpath answers true for a directory that
    // exists.
    if (!isRealDirectory(snippets) && !QDir().mkpath(snippets))
        throw Error(Errors::linkFailed, QStringLiteral("The snippets folder %1 could not be made").arg(snippets));
    QString current = snippets;
    const QString relative = folder.mid(snippets.size() + 1);
    // Goes down one level at a time, because a single mkpath would pass through a link on the way.
    // For /s/Media/Charts, /s/Media is checked or made before /s/Media/Charts is looked at.
    for (const QString &component : relative.split(u'/', Qt::SkipEmptyParts)) {
        current += u'/' + component;
        const fs::file_status status = linkStatus(current);
        if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_directory(status))) {
            throw Error(
                Errors::unsafePath,
                QStringLiteral("%1 is not a folder of the snippets folder; no link is made through it").arg(current));
        }
        if (!fs::exists(status) && !QDir().mkdir(current))
            throw Error(Errors::linkFailed, QStringLiteral("The folder %1 could not be made").arg(current));
    }
}
