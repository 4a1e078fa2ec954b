/*
 * Keeps the plain name of a generated file together with a weak link to the document that recorded
 * it, and builds the location from both on request. A name arrives through make(), through a
 * reading constructor or through didCreateCacheFile(), and is checked on each of these ways. One
 * mutex guards name and document as a pair, while the creating flag is a separate atomic. The
 * working copy is resolved against the recording document, the packaged copy against the document
 * the reference is attached to.
 */
#include "SVCacheFileRef.h"

#include "SVDocument.h"

#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/LogCategories.h"

QString toString(SVCacheFileRef::Key key)
{
    switch (key) {
    case SVCacheFileRef::Key::cacheFilename:
        return QStringLiteral("cacheFilename");
    case SVCacheFileRef::Key::relativePath:
        return QStringLiteral("relativePath");
    case SVCacheFileRef::Key::lastKnownPath:
        return QStringLiteral("lastKnownPath");
    case SVCacheFileRef::Key::initialPath:
        return QStringLiteral("initialPath");
    }
    return QString();
}

namespace {

const QString cacheFolderName = QStringLiteral("Cache");

// The last component of a stored path ("Cache/abc.png" gives "abc.png").
QString lastPathComponent(const QString &path)
{
    // Section -1 is the text after the last slash; a path without a slash is returned whole.
    return path.section(u'/', -1);
}

} // namespace

std::shared_ptr<SVCacheFileRef> SVCacheFileRef::make(const QUrl &url)
{
    // The name is tested here so that an unsuitable one gives null; the constructor called below
    // would throw for it.
    if (!isFileURL(url) || !isPlainFilename(url.fileName()))
        return nullptr;
    return std::make_shared<SVCacheFileRef>(url.fileName());
}

SVCacheFileRef::SVCacheFileRef(std::optional<QString> cacheFilename) : m_cacheFilename(std::move(cacheFilename))
{
    if (m_cacheFilename)
        requirePlainFilename(*m_cacheFilename);
}

SVCacheFileRef::SVCacheFileRef(const platform::StructuredDecoder &decoder) : SVFileRef(decoder)
{
    // A missing purpose counts as file I/O. A deep copy stops before the document and the name are
    // set, so it does not refer to the source's cache file and its url() is none.
    if (codingPurposeIn(decoder.userInfo()).value_or(CodingPurpose::fileIO) == CodingPurpose::deepCopy)
        return;
    m_cacheDocument = codingDocumentIn(decoder.userInfo());
    const platform::KeyedDecodingContainer container = decoder.container();
    // The older keys are tried only if "cacheFilename" is absent. If it is present but gets
    // dropped, the reference stays without a name.
    if (const std::optional<QString> name = container.decodeIfPresent<QString>(Key::cacheFilename)) {
        adoptStoredFilename(*name);
    } else {
        // The first key present ends the search, even if its name is then dropped. A
        // "relativePath" of "Cache/abc.png" yields "abc.png", and the folder part is ignored.
        for (const Key key : {Key::relativePath, Key::lastKnownPath, Key::initialPath}) {
            if (const std::optional<QString> stored = container.decodeIfPresent<QString>(key)) {
                adoptStoredFilename(lastPathComponent(*stored));
                break;
            }
        }
    }
}

SVCacheFileRef::SVCacheFileRef(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                               const std::shared_ptr<platform::Object> &parent)
    : SVFileRef(plist, document, parent), m_cacheDocument(document)
{
    if (const platform::PlistValue *stored = plist.find(toString(Key::cacheFilename)); stored && stored->stringIf())
        adoptStoredFilename(*stored->stringIf());
}

// Stored names are dropped where the public constructor throws, so one bad entry does not stop the
// whole document from being read. Only constructors call this, before the object can be shared, so
// it takes no lock.
void SVCacheFileRef::adoptStoredFilename(const QString &name)
{
    if (isPlainFilename(name)) {
        m_cacheFilename = name;
        return;
    }
    // The logged text is cut to 200 characters, as a stored name may have any length.
    platform::logFileIO().warning(QStringLiteral("Dropped a stored cache file name that leaves \"Cache\": ") +
                                  name.left(200));
}

SVCacheFileRef::SVCacheFileRef(platform::KeyedUnarchiver &coder) : SVFileRef(coder)
{
}

SVCacheFileRef::~SVCacheFileRef() = default;

const platform::PropertyTable &SVCacheFileRef::staticPropertyTable()
{
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVCacheFileRef>(SVModelObject::staticPropertyTable())
            .readOnly(QStringLiteral("url"), &SVCacheFileRef::url)
            .readOnly(QStringLiteral("cacheFilename"), &SVCacheFileRef::cacheFilename)
            .build();
    return table;
}

const platform::PropertyTable &SVCacheFileRef::propertyTable() const
{
    return staticPropertyTable();
}

std::optional<QUrl> SVCacheFileRef::url() const
{
    // The lock is held while the document is asked for its working directory, so the order is this
    // mutex first, then the document's location lock. Code that holds the location lock must not
    // call into a reference.
    const std::lock_guard<std::mutex> locked(m_lock);
    const std::shared_ptr<SVDocument> owner = m_cacheDocument.lock();
    if (!owner || !m_cacheFilename)
        return std::nullopt;
    return fileInFolder(owner->workingDirectoryURL(), cacheFolderName, *m_cacheFilename);
}

std::optional<QUrl> SVCacheFileRef::urlForFileInDocumentPackage() const
{
    const std::lock_guard<std::mutex> locked(m_lock);
    // This is the document the reference is attached to, not m_cacheDocument; the two can differ,
    // and either can be absent.
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return std::nullopt;
    if (!m_cacheFilename)
        return std::nullopt;
    return fileInFolder(owner->packageURL(), cacheFolderName, *m_cacheFilename);
}

std::optional<QString> SVCacheFileRef::cacheFilename() const
{
    const std::lock_guard<std::mutex> locked(m_lock);
    return m_cacheFilename;
}

std::shared_ptr<SVDocument> SVCacheFileRef::cacheDocument() const
{
    const std::lock_guard<std::mutex> locked(m_lock);
    return m_cacheDocument.lock();
}

void SVCacheFileRef::didCreateCacheFile(const std::shared_ptr<SVDocument> &document, const QString &filename)
{
    // Checked before anything changes, so a throw leaves name, document and creating flag as they
    // were.
    requirePlainFilename(filename);
    {
        // Both members change under one lock, so url() cannot pair the new name with the previous
        // document.
        const std::lock_guard<std::mutex> locked(m_lock);
        m_cacheDocument = document;
        m_cacheFilename = filename;
    }
    // Cleared after the pair is in place: a thread that sees the flag down can already read the
    // new name.
    m_isCreatingCacheFile.store(false);
    // Called after the lock is released, because the mutex is not recursive and a document that
    // asked this reference for its URL would block. The parameter hides the method of the same
    // name, hence "this->".
    if (const std::shared_ptr<SVDocument> owner = this->document())
        owner->setCacheNeedsSaving(true);
}

QString SVCacheFileRef::description() const
{
    const std::lock_guard<std::mutex> locked(m_lock);
    // Reads the members directly, since cacheDocument() and cacheFilename() would lock the same
    // mutex again.
    if (!m_cacheDocument.lock() || !m_cacheFilename)
        return QStringLiteral("nil");
    return cacheFolderName + u'/' + *m_cacheFilename;
}

void SVCacheFileRef::encode(platform::StructuredEncoder &encoder) const
{
    SVFileRef::encode(encoder);
    // cacheFilename() copies the name and releases the lock before the encoder runs. Only the
    // current key is written, so a name found under an older key moves to "cacheFilename" on the
    // next save.
    if (const std::optional<QString> name = cacheFilename())
        encoder.container().encode(Key::cacheFilename, *name);
}

platform::PlistDictionary SVCacheFileRef::plist() const
{
    platform::PlistDictionary dictionary = SVFileRef::plist();
    if (const std::optional<QString> name = cacheFilename())
        dictionary.insert(toString(Key::cacheFilename), *name);
    return dictionary;
}

void SVCacheFileRef::registerArchiveClass()
{
    static const bool registered = (SVModelObject::registerArchiveClass<SVCacheFileRef>(
                                        SVFileRef::archiveClassChain(QStringLiteral("SVCacheFileRef"))),
                                    true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVCacheFileRef::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    // Whether the copy gets a name depends on the purpose in the decoder's user info: with a deep
    // copy it starts empty.
    return std::make_shared<SVCacheFileRef>(decoder);
}
