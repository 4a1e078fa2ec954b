/*
 * Keeps track of one media file of a slideshow and works out where that file can be opened at the
 * moment. A reference holds a sub path inside the document, a source and an original location, or
 * a location given by value, and lockedURL() turns these into one URL by asking the owning
 * document for its folders. References are read and written in three stored forms: structured
 * coding, property list and keyed archive. What is read from storage goes through stricter checks
 * than what code sets, because stored paths must stay in the document's folders. The accessors
 * share one recursive lock, and the helpers named locked... expect it to be held already.
 */
#include "SVMediaFileRef.h"

#include "SVDocument.h"
#include "SVDocumentError.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/FileFacts.h"
#include "platform/foundation/LogCategories.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

// These strings are the names under which values are stored, so changing one makes existing
// documents lose that value on reading. Enumerator and string can differ: workingFilename is
// stored as "shadowFilename".
QString toString(SVMediaFileRef::Key key)
{
    using Key = SVMediaFileRef::Key;
    switch (key) {
    case Key::subPath:
        return QStringLiteral("subPath");
    case Key::sourceURL:
        return QStringLiteral("sourceURL");
    case Key::originalURL:
        return QStringLiteral("originalURL");
    case Key::modificationDate:
        return QStringLiteral("modificationDate");
    case Key::uti:
        return QStringLiteral("UTI");
    case Key::workingFilename:
        return QStringLiteral("shadowFilename");
    case Key::relativePath:
        return QStringLiteral("relativePath");
    case Key::bookmarkData:
        return QStringLiteral("bookmarkData");
    case Key::bookmark:
        return QStringLiteral("bookmark");
    case Key::file:
        return QStringLiteral("file");
    case Key::absolutePath:
        return QStringLiteral("absolutePath");
    case Key::lastKnownPath:
        return QStringLiteral("lastKnownPath");
    case Key::initialPath:
        return QStringLiteral("initialPath");
    case Key::url:
        return QStringLiteral("url");
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets a
    // compiler point out a newly added key that has no name yet.
    return QString();
}

const QString SVMediaFileRef::defaultFolderName = QStringLiteral("Files");

namespace {

// Has to agree with defaultFolderName: didCreateWorkingFile() joins folder and file name and
// throws unless the result starts with this prefix.
const QString filesPrefix = QStringLiteral("Files/");
// Where packages of the earlier layout keep their media files, by kind, instead of "Files".
const QStringList earlierLayoutFolders{QStringLiteral("Images"), QStringLiteral("Audio"), QStringLiteral("Titles")};
// Written by deep copies only, which never reach a file.
const QString deepCopySourceIsHintKey = QStringLiteral("sourceIsHint");

QString lastPathComponent(const QString &path)
{
    // Section -1 is the part after the last slash: "Files/a.jpg" gives "a.jpg", and a text without
    // a slash comes back whole.
    return path.section(u'/', -1);
}

// The strict check, for sub paths handed over by code: a bad one throws. Stored sub paths go
// through adoptStoredSubPath() instead, which drops a bad one and goes on.
void requireConfined(const QString &subPath)
{
    if (!SVMediaFileRef::isConfinedSubPath(subPath))
        throw SVDocumentException(SVDocumentError::corruptedFileFormat,
                                  QStringLiteral("media file outside \"Files\": ") + subPath);
}

// A sub path of an older package: one of its media folders and a plain name.
bool isLegacyCandidate(const QString &candidate)
{
    // The split is at the first slash: "Images/a.jpg" gives the folder "Images" and the name
    // "a.jpg". A candidate such as "../a.jpg" fails because ".." is none of the known folders.
    const qsizetype slash = candidate.indexOf(u'/');
    if (slash < 0)
        return false;
    const QString folder = candidate.left(slash);
    return (folder + u'/' == filesPrefix || earlierLayoutFolders.contains(folder)) &&
           SVFileRef::isPlainFilename(candidate.mid(slash + 1));
}

} // namespace

// Returns null for anything but a file URL, so callers must check the result. No sub path is set
// here, so url() answers through lockedFallbackURL() until setSubPath() or didCreateWorkingFile()
// supplies one.
std::shared_ptr<SVMediaFileRef> SVMediaFileRef::make(const QUrl &url)
{
    if (!isFileURL(url))
        return nullptr;
    auto reference = std::make_shared<SVMediaFileRef>(Values{std::nullopt, url, url});
    // The type and the date are taken from the file now and stored with the reference; later
    // changes to the file do not reach them by themselves.
    reference->m_cachedUTI = utiOf(url);
    reference->m_cachedModificationDate = platform::FileFacts::modificationDate(url);
    return reference;
}

SVMediaFileRef::SVMediaFileRef() : SVMediaFileRef(Values{})
{
}

// Takes the values unchecked and sets neither sub path nor working document, so the owner is found
// through document().
SVMediaFileRef::SVMediaFileRef(Values values, const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent)
    : SVFileRef(document, parent), m_values(std::move(values))
{
}

SVMediaFileRef::SVMediaFileRef(const platform::StructuredDecoder &decoder) : SVFileRef(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    const auto storedURL = [&container](Key key) -> std::optional<QUrl> {
        const std::optional<QString> text = container.decodeIfPresent<QString>(key);
        return text ? urlFromString(*text) : std::nullopt;
    };
    // A decoder that states no purpose is treated as reading a file, which is the stricter branch
    // below.
    const bool deepCopy =
        codingPurposeIn(decoder.userInfo()).value_or(CodingPurpose::fileIO) == CodingPurpose::deepCopy;
    // A deep copy carries absolute locations and no sub path. Its source counts as a real location
    // unless the hint entry says otherwise, so the copy can open the file without belonging to the
    // same document.
    if (deepCopy) {
        m_values.sourceURL = storedURL(Key::sourceURL);
        m_values.originalURL = storedURL(Key::originalURL);
        m_values.sourceIsHint = container.decodeIfPresent<bool>(deepCopySourceIsHintKey).value_or(false);
    } else {
        const std::shared_ptr<SVDocument> owner = codingDocumentIn(decoder.userInfo());
        // Set before readLegacyKeys() and any later lookup; lockedOwner() prefers this document to
        // the one reached through the parent.
        m_workingDocument = owner;
        if (const std::optional<QString> stored = container.decodeIfPresent<QString>(Key::subPath))
            adoptStoredSubPath(*stored);
        // A source read from a file only suggests where the media was. lockedFallbackURL() then
        // gives it out only when it lies in the folders of the owning document.
        m_values.sourceIsHint = true;
        m_values.sourceURL = storedURL(Key::sourceURL);
        m_values.originalURL = storedURL(Key::originalURL);
        if (!m_values.sourceURL && m_values.originalURL)
            m_values.sourceURL = m_values.originalURL;
        if (!m_subPath && m_values.sourceURL) {
            // A location inside an earlier package: the part from "Files/" on names the working file, as
            // long as it stays a plain name in "Files" (other folders of that name are not ours).
            const QString path = pathOf(m_values.sourceURL).value_or(QString());
            // For "/tmp/Show.svs/Files/a.jpg" the prefix is found at 14 and the derived sub path
            // is "Files/a.jpg". This runs only when no valid sub path was stored, so a stored one
            // is never overridden here.
            if (const qsizetype found = path.indexOf(filesPrefix); found >= 0) {
                const QString derived = path.mid(found);
                if (isConfinedSubPath(derived))
                    m_subPath = derived;
            }
        }
        // Comes last because it compares the sub path found so far with the files in the package
        // and replaces it only when its file is not there.
        readLegacyKeys(container, owner);
    }
    m_cachedUTI = container.decodeIfPresent<QString>(Key::uti);
    m_cachedModificationDate = container.decodeIfPresent<QDateTime>(Key::modificationDate);
}

void SVMediaFileRef::readLegacyKeys(const platform::KeyedDecodingContainer &container,
                                    const std::shared_ptr<SVDocument> &document)
{
    // Sub paths are relative to the package root, so the package folder itself is where they are looked up.
    const std::optional<QUrl> package = document ? document->packageURL() : std::nullopt;
    // With no package there is nothing to check candidates against, and the sub path stays as
    // read.
    if (!package)
        return;
    // A sub path whose file exists wins over all older entries. If its file is missing and the
    // older entries lead nowhere either, the sub path is still kept.
    if (m_subPath && platform::FileFacts::exists(appending(*package, *m_subPath)))
        return;
    std::optional<QString> found = legacySubPath(container, *package);
    if (!found)
        return;
    // The sub path is put in today's form even though the file has not moved: "Images/a.jpg"
    // becomes "Files/a.jpg". In a document that works in its package, lockedURL() finds the file
    // again through earlierLayoutLocation().
    for (const QString &folder : earlierLayoutFolders) {
        if (found->startsWith(folder + u'/'))
            found->replace(folder + u'/', filesPrefix);
    }
    if (isConfinedSubPath(*found))
        m_subPath = std::move(found);
}

// Tries the older entries in a fixed order and returns the first candidate that has an accepted
// shape and exists in the package: working file name, relative path, last known path, initial
// path, then URL. The result may still name one of the earlier folders; readLegacyKeys() converts
// it.
std::optional<QString> SVMediaFileRef::legacySubPath(const platform::KeyedDecodingContainer &container,
                                                     const QUrl &package)
{
    const QString base = package.toLocalFile();
    // Candidates that would leave the package's media folders are never looked at.
    const auto accepted = [&package](const std::optional<QString> &candidate) {
        return candidate && isLegacyCandidate(*candidate) &&
               platform::FileFacts::exists(appending(package, *candidate));
    };
    if (const std::optional<QString> name = container.decodeIfPresent<QString>(Key::workingFilename)) {
        if (const QString candidate = filesPrefix + *name; accepted(candidate))
            return candidate;
    }
    if (const std::optional<QString> relative = container.decodeIfPresent<QString>(Key::relativePath);
        accepted(relative))
        return relative;
    // These entries hold whole paths, possibly from a place where the package no longer is, so
    // only the part after the package name is used: "/old/Show.svs/Audio/b.mp3" gives
    // "Audio/b.mp3".
    for (const Key key : {Key::lastKnownPath, Key::initialPath}) {
        if (const std::optional<QString> stored = container.decodeIfPresent<QString>(key)) {
            if (const std::optional<QString> candidate = relativePathComponent(*stored); accepted(candidate))
                return candidate;
        }
    }
    // Alias records and bookmarks of the system that wrote older documents cannot be resolved here; their
    // entries are still type-checked like every other key.
    container.decodeIfPresent<QByteArray>(Key::file);
    if (!container.decodeIfPresent<QByteArray>(Key::bookmarkData))
        container.decodeIfPresent<QByteArray>(Key::bookmark);
    if (const std::optional<QString> text = container.decodeIfPresent<QString>(Key::url)) {
        // A text without a scheme also parses as a URL, so it has to be tested for being a local
        // file before its path is taken relative to the package.
        if (const std::optional<QUrl> location = urlFromString(*text); location && location->isLocalFile()) {
            if (const std::optional<QString> candidate =
                    platform::FileFacts::relativePath(location->toLocalFile(), base);
                accepted(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

SVMediaFileRef::SVMediaFileRef(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent)
    : SVFileRef(plist, document, parent), m_workingDocument(document)
{
    // Gives null for an absent entry and for one that is not a string, so an entry of the wrong
    // type is skipped and the rest is still read.
    const auto text = [&plist](Key key) -> const QString * {
        const platform::PlistValue *stored = plist.find(toString(key));
        return stored ? stored->stringIf() : nullptr;
    };
    // The file name is read first so that a valid sub path can replace it. With "a.jpg" stored
    // here, the reference starts with "Files/a.jpg", and keeps that if the sub path below is
    // absent or refused.
    if (const QString *name = text(Key::workingFilename))
        adoptStoredSubPath(filesPrefix + *name);
    if (const QString *stored = text(Key::subPath))
        adoptStoredSubPath(*stored);
    m_values.sourceIsHint = true;
    if (const QString *source = text(Key::sourceURL))
        m_values.sourceURL = urlFromString(*source);
    if (const QString *original = text(Key::originalURL))
        m_values.originalURL = urlFromString(*original);
    if (const platform::PlistValue *date = plist.find(toString(Key::modificationDate));
        date && date->type() == platform::PlistValue::Type::date)
        m_cachedModificationDate = date->toDate();
    if (const QString *uti = text(Key::uti))
        m_cachedUTI = *uti;
    // Without this an entry that has only an original location would leave lockedFallbackURL()
    // nothing to look at.
    if (!m_values.sourceURL && m_values.originalURL)
        m_values.sourceURL = m_values.originalURL;
}

// The archive form has no sub path and no working document, as encodeWith() writes the resolved
// location as the source. After reading, url() therefore gives that source only once an owner is
// attached whose folders contain it.
SVMediaFileRef::SVMediaFileRef(platform::KeyedUnarchiver &coder) : SVFileRef(coder)
{
    const auto object = [&coder](Key key, const QString &className) -> QVariant {
        try {
            return coder.decodeObject(toString(key), {className});
        } catch (const platform::CodingError &) {
            // An entry the archive refuses reads as absent.
            return {};
        }
    };
    const auto urlObject = [&object](Key key) -> std::optional<QUrl> {
        const QVariant stored = object(key, QStringLiteral("NSString"));
        // The exact type is compared because a QVariant would otherwise convert, for example, a
        // number to text.
        if (stored.metaType() == QMetaType::fromType<QString>())
            return urlFromString(stored.toString());
        return std::nullopt;
    };
    m_values.sourceIsHint = true;
    m_values.sourceURL = urlObject(Key::sourceURL);
    m_values.originalURL = urlObject(Key::originalURL);
    if (const QVariant uti = object(Key::uti, QStringLiteral("NSString"));
        uti.metaType() == QMetaType::fromType<QString>())
        m_cachedUTI = uti.toString();
    if (const QVariant date = object(Key::modificationDate, QStringLiteral("NSDate"));
        date.metaType() == QMetaType::fromType<QDateTime>())
        m_cachedModificationDate = date.toDateTime();
}

SVMediaFileRef::~SVMediaFileRef() = default;

const platform::PropertyTable &SVMediaFileRef::staticPropertyTable()
{
    // Built on first use and shared by all instances; initialization of a local static is
    // thread-safe. The entries are read-only, so changes go through the setters with their checks
    // and lock.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVMediaFileRef>(SVModelObject::staticPropertyTable())
            .readOnly(QStringLiteral("url"), &SVMediaFileRef::url)
            .readOnly(QStringLiteral("originalURL"), &SVMediaFileRef::originalURL)
            .readOnly(QStringLiteral("sourceURL"), &SVMediaFileRef::sourceURL)
            .readOnly(QStringLiteral("subPath"), &SVMediaFileRef::subPath)
            .build();
    return table;
}

const platform::PropertyTable &SVMediaFileRef::propertyTable() const
{
    return staticPropertyTable();
}

std::optional<QUrl> SVMediaFileRef::url() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    return lockedURL();
}

// Gives the location only when the file lies in the package or the working directory of the owner.
// A file that is merely referred to elsewhere yields nothing, although url() may return it. Owner
// and location are read under one lock so that they belong together.
std::optional<QUrl> SVMediaFileRef::urlOfOwnCopy() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    const std::shared_ptr<SVDocument> owner = lockedOwner();
    const std::optional<QUrl> location = lockedURL();
    if (!owner || !location)
        return std::nullopt;
    return isInDocumentFolders(*location, *owner) ? location : std::nullopt;
}

bool SVMediaFileRef::isInDocumentFolders(const QUrl &url, const SVDocument &owner)
{
    return isInsideFolder(url, owner.packageURL()) || isInsideFolder(url, owner.workingDirectoryURL());
}

// Call with m_lock held. The working document is held weakly, so once it is gone the document
// reached through the parent takes over; the result can be null.
std::shared_ptr<SVDocument> SVMediaFileRef::lockedOwner() const
{
    // A reference read before its holder had a document (older masks) resolves once it is attached.
    std::shared_ptr<SVDocument> owner = m_workingDocument.lock();
    return owner ? owner : document();
}

namespace {

QString canonicalFolder(const std::optional<QUrl> &folder)
{
    // canonicalFilePath() resolves links and gives an empty string for a folder that does not
    // exist; isWithin() takes an empty folder as containing nothing.
    return folder && folder->isLocalFile() ? QFileInfo(folder->toLocalFile()).canonicalFilePath() : QString();
}

bool isWithin(const QString &path, const QString &folder)
{
    // The added slash keeps neighbours apart: "/a/Show.svs2/x" is not within "/a/Show.svs". The
    // folder itself does not count as within either.
    return !folder.isEmpty() && path.startsWith(folder + u'/');
}

// A file under a sub path that is a symbolic link counts only when it leads to a file in the document's own
// folders: a package from elsewhere could otherwise name any file of the user's through a link.
bool linksOutOfDocument(const QUrl &url, const SVDocument &owner)
{
    const QString path = url.toLocalFile();
    struct stat status {};
    // lstat() looks at the link itself, where stat() would follow it. A path that cannot be
    // examined, such as a missing file, is no link, so lockedURL() still returns its location.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return false;
    // The target is empty for a link that leads nowhere, and such a link counts as leading out.
    // Both sides are canonical, so a package reached through a linked parent folder still matches
    // its own files.
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() || !(isWithin(target, canonicalFolder(owner.packageURL())) ||
                                 isWithin(target, canonicalFolder(owner.workingDirectoryURL())));
}

// The file of a "Files/<name>" sub path in one of the earlier layout's folders of the package.
std::optional<QUrl> earlierLayoutLocation(const QUrl &package, const QString &subPath)
{
    if (!subPath.startsWith(filesPrefix))
        return std::nullopt;
    const QString name = subPath.mid(filesPrefix.size());
    if (!SVFileRef::isPlainFilename(name))
        return std::nullopt;
    // When several of the folders hold a file of this name, the first in the list order wins.
    for (const QString &folder : earlierLayoutFolders) {
        const QUrl candidate = SVFileRef::appending(package, folder + u'/' + name);
        if (platform::FileFacts::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

// Call with m_lock held. With a sub path and an owner the result is built from the working
// directory; without either, the fallback decides. The location is returned even when no file is
// there yet, so callers must not take a URL as proof that the file exists.
std::optional<QUrl> SVMediaFileRef::lockedURL() const
{
    const std::shared_ptr<SVDocument> owner = lockedOwner();
    if (!m_subPath || !owner)
        return lockedFallbackURL(owner);
    const std::optional<QUrl> workingDirectory = owner->workingDirectoryURL();
    // No working directory means no location at all: the source is not used in its place, since
    // the reference has a file of its own.
    if (!workingDirectory)
        return std::nullopt;
    QUrl location = appending(*workingDirectory, *m_subPath);
    // A document that works in a package of the earlier layout finds the file where that layout keeps it;
    // the next save puts it in "Files".
    if (workingDirectory == owner->packageURL() && !platform::FileFacts::exists(location)) {
        if (std::optional<QUrl> earlier = earlierLayoutLocation(*workingDirectory, *m_subPath))
            location = *earlier;
    }
    if (linksOutOfDocument(location, *owner)) {
        platform::logFileIO().warning(QStringLiteral("A media file that links out of the document is not read: ") +
                                      location.toLocalFile());
        return std::nullopt;
    }
    return location;
}

// A location given by value comes first, then a source that code has set, which is returned as it
// is. A hinted source needs an owner whose folders contain it: with the hint "/other/a.jpg" and no
// owner, the result is empty.
std::optional<QUrl> SVMediaFileRef::lockedFallbackURL(const std::shared_ptr<SVDocument> &owner) const
{
    if (m_values.url || !m_values.sourceURL || !m_values.sourceIsHint)
        return m_values.url ? m_values.url : m_values.sourceURL;
    if (owner && isInDocumentFolders(*m_values.sourceURL, *owner))
        return m_values.sourceURL;
    return std::nullopt;
}

// Refusing a path leaves m_subPath as it was and does not throw, so one bad entry does not stop
// the reading of a whole document. It takes no lock; the calls here come from constructors, before
// the object is shared.
void SVMediaFileRef::adoptStoredSubPath(const QString &subPath)
{
    if (isConfinedSubPath(subPath)) {
        m_subPath = subPath;
        return;
    }
    // Stored text can have any length, so only its first 200 characters go to the log.
    platform::logFileIO().warning(QStringLiteral("Dropped a stored media file path that leaves \"Files\": ") +
                                  subPath.left(200));
}

// Answers for the package itself, not the working directory, and does not check that the file
// exists: in a document with unsaved media the two places can differ.
std::optional<QUrl> SVMediaFileRef::urlInSavedPackage() const
{
    const std::shared_ptr<SVDocument> owner = document();
    const std::optional<QUrl> package = owner ? owner->packageURL() : std::nullopt;
    const std::optional<QString> stored = subPath();
    if (!package || !stored)
        return std::nullopt;
    return appending(*package, *stored);
}

std::optional<QUrl> SVMediaFileRef::urlForFileInDocumentPackage() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    const std::shared_ptr<SVDocument> owner = document();
    const std::optional<QUrl> package = owner ? owner->packageURL() : std::nullopt;
    if (!package || !m_subPath || !m_values.originalURL)
        return std::nullopt;
    const QString workingName = lastPathComponent(*m_subPath);
    const QString originalName = m_values.originalURL->fileName();
    // The order decides which file is found. With the sub path "Files/a-1.jpg" and the original
    // "a.jpg", "a-1.jpg" is sought in all four folders first, then "a.jpg" in the three older
    // ones. The original name is not sought in "Files", where files go by their working names.
    const std::pair<const char *, const QString *> candidates[] = {
        {"Files", &workingName},   {"Images", &workingName},  {"Titles", &workingName}, {"Audio", &workingName},
        {"Images", &originalName}, {"Titles", &originalName}, {"Audio", &originalName},
    };
    for (const auto &[folderName, name] : candidates) {
        // The original location may come from stored text, so its name is checked before it
        // becomes part of a path in the package.
        if (!isPlainFilename(*name))
            continue;
        const QUrl folder = appending(*package, QString::fromLatin1(folderName));
        if (!platform::FileFacts::isDirectory(folder))
            continue;
        const QUrl file = appending(folder, *name);
        if (platform::FileFacts::exists(file))
            return file;
    }
    return std::nullopt;
}

// Like the other getters, returns a copy made under the lock, which stays valid whatever another
// thread sets afterwards.
std::optional<QString> SVMediaFileRef::subPath() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    return m_subPath;
}

void SVMediaFileRef::setSubPath(const std::optional<QString> &subPath)
{
    // Checked before anything changes, so a refused path throws and leaves the old one in place.
    // An empty optional clears the sub path and sends url() back to the fallback.
    if (subPath)
        requireConfined(*subPath);
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    m_subPath = subPath;
}

std::optional<QUrl> SVMediaFileRef::sourceURL() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    return m_values.sourceURL;
}

void SVMediaFileRef::setSourceURL(const std::optional<QUrl> &url)
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    m_values.sourceURL = url;
    // A source set by code is a real location, so url() may return it even when it lies outside
    // the document. Leaving the flag set would hide such a file.
    m_values.sourceIsHint = false;
}

bool SVMediaFileRef::sourceIsHint() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    return m_values.sourceIsHint;
}

std::optional<QUrl> SVMediaFileRef::originalURL() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    return m_values.originalURL;
}

void SVMediaFileRef::setOriginalURL(const std::optional<QUrl> &url)
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    m_values.originalURL = url;
}

std::optional<QString> SVMediaFileRef::cachedUTI() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    return m_cachedUTI;
}

void SVMediaFileRef::setCachedUTI(const std::optional<QString> &uti)
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    m_cachedUTI = uti;
}

std::optional<QDateTime> SVMediaFileRef::cachedModificationDate() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    return m_cachedModificationDate;
}

void SVMediaFileRef::setCachedModificationDate(const std::optional<QDateTime> &date)
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    m_cachedModificationDate = date;
}

// Null once the working document is gone or if none was set; unlike lockedOwner(), it does not
// turn to document().
std::shared_ptr<SVDocument> SVMediaFileRef::workingDocument() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    return m_workingDocument.lock();
}

void SVMediaFileRef::didCreateWorkingFile(const std::shared_ptr<SVDocument> &document, const QString &folderName,
                                          const QString &filename)
{
    const QString newSubPath = folderName + u'/' + filename;
    requireConfined(newSubPath);
    {
        // Document and sub path change under one lock, so that no reader joins the new sub path to
        // the old document's folder. The lock is released before the document is called below.
        const std::lock_guard<std::recursive_mutex> locked(m_lock);
        m_workingDocument = document;
        m_subPath = newSubPath;
        // The working file replaces a location given by value.
        m_values.url.reset();
    }
    // Cleared after the new sub path is in place, so whoever sees the flag fall also finds the
    // file's location.
    m_isCreatingWorkingFile.store(false);
    // Marks the document this reference belongs to, which need not be the one passed in and may be
    // absent.
    if (const std::shared_ptr<SVDocument> owner = this->document())
        owner->setFilesNeedsSaving(true);
}

QString SVMediaFileRef::description() const
{
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    // A reference read before its holder had a document (older masks) names its file once attached, as the
    // same reference read again after a save does.
    if (!lockedOwner() || !m_subPath)
        return QStringLiteral("nil");
    return *m_subPath;
}

// "Files/a.jpg" passes; "Images/a.jpg" fails on the prefix. Everything after the prefix must be
// one plain file name, which keeps the sub path from leading elsewhere.
bool SVMediaFileRef::isConfinedSubPath(const QString &subPath)
{
    return subPath.startsWith(filesPrefix) && isPlainFilename(subPath.mid(filesPrefix.size()));
}

// Cuts a path down to the part inside a package. The markers are tried in list order, not in the
// order they occur in the path, and the result is unchecked, so callers have to test it.
std::optional<QString> SVMediaFileRef::relativePathComponent(const QString &path)
{
    const QStringList packageMarkers{QStringLiteral(".svs"), QStringLiteral(".app"), QStringLiteral(".ssp")};
    for (const QString &marker : packageMarkers) {
        // The usual case, a folder name that ends in the marker: "/a/Show.svs/Images/b.jpg" splits
        // into two parts and gives "Images/b.jpg".
        const QStringList parts = path.split(marker + u'/');
        if (parts.size() >= 2)
            return parts.last();
    }
    for (const QString &marker : packageMarkers) {
        const qsizetype found = path.lastIndexOf(marker);
        if (found < 0)
            continue;
        // Here more text follows the marker in the folder name: "/a/Show.svs copy/Images/b.jpg"
        // leaves " copy/Images/b.jpg", and dropping the first component gives "Images/b.jpg". The
        // split yields at least one component, so removing the first is valid; a path that ends at
        // the marker gives an empty string.
        QStringList components = path.mid(found + marker.size()).split(u'/');
        components.removeFirst();
        return components.join(u'/');
    }
    return std::nullopt;
}

std::optional<QUrl> SVMediaFileRef::urlFromString(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QString> SVMediaFileRef::urlString(const std::optional<QUrl> &url)
{
    if (!url)
        return std::nullopt;
    // Fully encoded, a space as "%20" for instance, so that the strict parsing in urlFromString()
    // accepts the text again.
    return url->toString(QUrl::FullyEncoded);
}

// Takes no lock, so callers hold it. Falling back to the location given by value keeps that
// location in storage, which has no entry of its own for it.
std::optional<QUrl> SVMediaFileRef::storedSourceURL() const
{
    return m_values.sourceURL ? m_values.sourceURL : m_values.url;
}

void SVMediaFileRef::encode(platform::StructuredEncoder &encoder) const
{
    SVFileRef::encode(encoder);
    const bool deepCopy =
        codingPurposeIn(encoder.userInfo()).value_or(CodingPurpose::fileIO) == CodingPurpose::deepCopy;
    // Worked out before the lock: the saved-package location takes it itself.
    const std::optional<QUrl> copiedLocation = deepCopy ? urlInSavedPackage() : std::nullopt;
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    platform::KeyedEncodingContainer &container = encoder.container();
    if (deepCopy) {
        // A copy refers to the file by its absolute location and has no working file of its own; without
        // one it keeps the source, a hint staying a hint.
        std::optional<QUrl> location = copiedLocation ? copiedLocation : lockedURL();
        if (!location && m_values.sourceURL) {
            location = m_values.sourceURL;
            container.encode(deepCopySourceIsHintKey, m_values.sourceIsHint);
        }
        container.encodeIfPresent(Key::sourceURL, urlString(location));
        container.encodeIfPresent(Key::originalURL, urlString(m_values.originalURL));
    } else {
        container.encodeIfPresent(Key::subPath, m_subPath);
        container.encodeIfPresent(Key::sourceURL, urlString(storedSourceURL()));
        container.encodeIfPresent(Key::originalURL, urlString(m_values.originalURL));
        // The bare name goes beside the sub path, "a.jpg" beside "Files/a.jpg"; the decoders can
        // rebuild the sub path from it.
        if (m_subPath)
            container.encode(Key::workingFilename, lastPathComponent(*m_subPath));
    }
    container.encodeIfPresent(Key::uti, m_cachedUTI);
    container.encodeIfPresent(Key::modificationDate, m_cachedModificationDate);
}

// Writes the same entries as encode() does for a file. Absent values get no entry, which the
// reading constructor takes as unset.
platform::PlistDictionary SVMediaFileRef::plist() const
{
    platform::PlistDictionary dictionary = SVFileRef::plist();
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    if (m_subPath) {
        dictionary.insert(toString(Key::subPath), *m_subPath);
        dictionary.insert(toString(Key::workingFilename), lastPathComponent(*m_subPath));
    }
    if (const std::optional<QString> source = urlString(storedSourceURL()))
        dictionary.insert(toString(Key::sourceURL), *source);
    if (const std::optional<QString> original = urlString(m_values.originalURL))
        dictionary.insert(toString(Key::originalURL), *original);
    if (m_cachedModificationDate)
        dictionary.insert(toString(Key::modificationDate), *m_cachedModificationDate);
    if (m_cachedUTI)
        dictionary.insert(toString(Key::uti), *m_cachedUTI);
    return dictionary;
}

// An archive gets the absolute location in place of a sub path, so a sub path does not survive a
// round trip through this form.
void SVMediaFileRef::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVFileRef::encodeWith(archiver);
    const std::lock_guard<std::recursive_mutex> locked(m_lock);
    // Without a location to open the source goes as it is: every source read from an archive is a hint.
    const std::optional<QUrl> location = lockedURL();
    if (const std::optional<QString> source = urlString(location ? location : m_values.sourceURL))
        archiver.encode(Key::sourceURL, *source);
    if (const std::optional<QString> original = urlString(m_values.originalURL))
        archiver.encode(Key::originalURL, *original);
    if (m_cachedUTI)
        archiver.encode(Key::uti, *m_cachedUTI);
    if (m_cachedModificationDate)
        archiver.encode(Key::modificationDate, QVariant(*m_cachedModificationDate));
}

void SVMediaFileRef::registerArchiveClass()
{
    // The comma expression runs the registration and then yields true, so the static's
    // initialization does it exactly once however often this is called.
    static const bool registered = (SVModelObject::registerArchiveClass<SVMediaFileRef>(
                                        SVFileRef::archiveClassChain(QStringLiteral("SVMediaFileRef"))),
                                    true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVMediaFileRef::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    // A derived class that does not override this would have its copies come back as plain
    // SVMediaFileRef objects.
    return std::make_shared<SVMediaFileRef>(decoder);
}
