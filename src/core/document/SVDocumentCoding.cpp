// The two roads between a document and its "Slideshow.plist".

#include "SVDocument.h"

#include "SVDocumentFileWriter.h"
#include "SVDocumentValues.h"
#include "layers/SVCreditsUpdateBatch.h"
#include "layers/SVMediaObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/LogCategories.h"

// Gathers what a save stores. The versions and the language come from the running program, not
// from the members that reading a file fills in, so saving an old show stamps it with the current
// ones. applicationIdentifier is not set here and keeps the value SVDocumentValues starts with.
SVDocumentValues SVDocument::storedValues() const
{
    SVDocumentValues values;
    values.settings = m_settings;
    values.slideObjects = m_slideObjects;
    values.optionalData = m_optionalData;
    values.applicationVersion = SVDocumentValues::versionNumber(SVDocumentValues::bundleVersionText(), true);
    values.frameworkVersion = SVDocumentValues::versionNumber(SVDocumentValues::frameworkRevisionText(), true);
    values.fileFormatVersion = SVModelObject::modelVersion;
    values.languageCode = SVDocumentValues::preferredLanguageCode();
    return values;
}

platform::CodingUserInfo SVDocument::fileCodingUserInfo() const
{
    // shared_from_this() works only on a document that a shared_ptr already owns.
    const auto self = std::static_pointer_cast<const SVDocument>(shared_from_this());
    return SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO,
                                         std::const_pointer_cast<SVDocument>(self));
}

// Without indentation: a large show's tabs would be a quarter of its file, and every reader skips them.
QByteArray SVDocument::encodeToPropertyListData() const
{
    return checkedReadable(platform::StructuredEncoder::encode(storedValues(), platform::PropertyList::Format::xml,
                                                               fileCodingUserInfo(), platform::XmlIndent::none));
}

// Encodes straight into the file. True means the new file is in place. False means the document
// has to be encoded whole, and the file at the path is untouched, because the writer drops its
// temporary file when the producer throws. A failed write is neither: its FileError passes
// through.
bool SVDocument::writeStreamedPropertyListData(const QString &path) const
{
    // About a slide's worth many times over: only a value longer than this rewritten after it was written
    // sends the document back to be encoded whole.
    constexpr qsizetype heldBytes = 16 * 1024 * 1024;
    // Said by the writer when the file it made is larger than the reader is known to take by its size alone.
    struct NotAdmitted {};
    try {
        SVDocumentFileWriter::write(path, [this](const SVDocumentFileWriter::Sink &sink) {
            qsizetype size = 0;
            // Counts the bytes on their way out, since they are never held together and the total
            // is known only at the end.
            const SVDocumentFileWriter::Sink counted = [&](const char *bytes, qsizetype count) {
                size += count;
                sink(bytes, count);
            };
            platform::StructuredEncoder::encodeXML(counted, heldBytes, storedValues(), fileCodingUserInfo(),
                                                   platform::XmlIndent::none);
            // Has to run inside the producer: the file still has its temporary name here, so
            // throwing discards it. Once write() has returned, the old file is already replaced.
            if (!platform::PropertyList::admitsXMLBySize(size, propertyListLimits()))
                throw NotAdmitted{};
        });
    } catch (const platform::PlistXmlStream::ReachedBack &) {
        return false;
    } catch (const NotAdmitted &) {
        return false;
    }
    return true;
}

QByteArray SVDocument::checkedReadable(QByteArray data)
{
    try {
        // Measures with the limits decodeFromPropertyListData() reads with, so data that an
        // opening would refuse fails while it is being saved.
        platform::PropertyList::checkReadable(data, propertyListLimits());
    } catch (const platform::CodingError &error) {
        platform::logFileIO().error(QStringLiteral("The slideshow is not saved: ") + error.message());
        throw;
    }
    return data;
}

namespace {

std::mutex &limitsLock()
{
    static std::mutex lock;
    return lock;
}

// Gives a reference to the one set of limits that all documents share; limitsLock() must be held
// while it is used.
platform::PropertyList::Limits &heldLimits()
{
    static platform::PropertyList::Limits limits = platform::PropertyList::defaultLimits;
    return limits;
}

} // namespace

platform::PropertyList::Limits SVDocument::propertyListLimits()
{
    // The result is copied before the guard lets go, so the caller keeps a consistent set even if
    // setPropertyListLimits() runs right after.
    const std::lock_guard lock(limitsLock());
    return heldLimits();
}

void SVDocument::setPropertyListLimits(const platform::PropertyList::Limits &limits)
{
    const std::lock_guard lock(limitsLock());
    heldLimits() = limits;
}

bool SVDocument::decodeFromPropertyListData(const QByteArray &data)
{
    const auto self = std::static_pointer_cast<SVDocument>(shared_from_this());
    // Decoded whole before anything is assigned, so that a failure leaves the document as it was.
    const SVDocumentValues values = SVDocumentValues::fromData(
        data, SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO, self), propertyListLimits());
    // The fields from here on are replaced without a test, whereas read() keeps a field whose
    // entry is missing. The setDocument() and setParent() calls that read() makes are left to
    // attachModelAfterReading().
    m_settings = values.settings;
    publishObjectWillChange();
    setSlideObjects(values.slideObjects);
    adoptStoredOptionalData(values.optionalData);
    m_applicationIdentifier = values.applicationIdentifier;
    m_applicationVersion = values.applicationVersion;
    m_frameworkVersion = values.frameworkVersion;
    m_fileFormatVersion = values.fileFormatVersion;
    m_languageCode = values.languageCode;
    // Comes last because the upgrade works on the new settings and counts the new slides.
    return upgradeDataModel();
}

// Not const, because it also sets m_languageCode. Without settings their key is left out, while
// "slides" is written even when it is empty. The type name is only logged.
platform::PlistDictionary SVDocument::plist(const QString &typeName)
{
    platform::logFileIO().debug(QStringLiteral("plist(ofType:)    uti=") + typeName);
    platform::PlistDictionary dictionary;
    if (m_settings)
        dictionary.insert(QStringLiteral("settings"), m_settings->plist());
    platform::PlistArray slides;
    slides.reserve(m_slideObjects.size());
    for (const auto &slide : m_slideObjects)
        slides.push_back(slide->plist());
    dictionary.insert(QStringLiteral("slides"), std::move(slides));
    dictionary.insert(QStringLiteral("fileFormatVersion"), SVModelObject::modelVersion);
    dictionary.insert(QStringLiteral("applicationVersion"),
                      SVDocumentValues::versionNumber(SVDocumentValues::bundleVersionText(), false));
    dictionary.insert(QStringLiteral("frameworkVersion"),
                      SVDocumentValues::versionNumber(SVDocumentValues::frameworkRevisionText(), false));
    m_languageCode = SVDocumentValues::preferredLanguageCode();
    dictionary.insert(QStringLiteral("languageCode"), m_languageCode);
    dictionary.insert(QStringLiteral("optionalData"), m_optionalData);
    return dictionary;
}

bool SVDocument::read(const platform::PlistDictionary &plist, const QString &typeName)
{
    using Type = platform::PlistValue::Type;
    platform::logFileIO().debug(QStringLiteral("read(from:ofType:)    uti=") + typeName);
    // Treats an entry of the wrong type like a missing one: a "fileFormatVersion" stored as the
    // string "7" gives null, and m_fileFormatVersion keeps its former value. The pointer leads
    // into plist and must not outlive it.
    const auto entry = [&plist](const char *key, Type type) -> const platform::PlistValue * {
        const platform::PlistValue *value = plist.find(QString::fromLatin1(key));
        return value && value->type() == type ? value : nullptr;
    };
    if (const auto *value = entry("applicationIdentifier", Type::string))
        m_applicationIdentifier = value->toString();
    if (const auto *value = entry("applicationVersion", Type::integer))
        m_applicationVersion = value->toInteger();
    if (const auto *value = entry("frameworkVersion", Type::integer))
        m_frameworkVersion = value->toInteger();
    if (const auto *value = entry("fileFormatVersion", Type::integer))
        m_fileFormatVersion = value->toInteger();
    if (const auto *value = entry("languageCode", Type::string))
        m_languageCode = value->toString();
    const auto self = std::static_pointer_cast<SVDocument>(shared_from_this());
    if (const auto *value = entry("settings", Type::dictionary)) {
        auto settings = SVModelObject::make<SVSettings>(value->toDictionary(), self, self);
        m_settings = settings;
        m_settings->setDocument(self);
        m_settings->setParent(self);
        publishObjectWillChange();
    }
    // An empty array empties the show, while a missing entry leaves the present slides alone.
    if (const auto *value = entry("slides", Type::array)) {
        const SVCreditsUpdateBatch credits;
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (const platform::PlistValue &element : value->toArray()) {
            // Elements that are no dictionaries are dropped and later slides move up: dictionary,
            // string, dictionary gives two slides.
            if (const platform::PlistDictionary *slidePlist = element.dictionaryIf()) {
                auto slide = SVModelObject::make<SVSlideObject>(*slidePlist, self, self);
                slide->setDocument(self);
                slide->setParent(self);
                slides.push_back(std::move(slide));
            }
        }
        setSlideObjects(std::move(slides));
    }
    if (const auto *value = entry("optionalData", Type::dictionary))
        adoptStoredOptionalData(value->toDictionary());
    return upgradeDataModel();
}

// Answers whether anything changed. Lifetimes are clamped even without settings; the upgrades of
// settings and slides need them and are skipped otherwise.
bool SVDocument::upgradeDataModel()
{
    bool changed = false;
    const auto slideCount = static_cast<qint64>(m_slideObjects.size());
    for (const auto &slide : m_slideObjects) {
        // The call stands to the left of || here and below, because the right side is skipped once
        // the left is true. With "changed" first, the objects after the first change would not be
        // clamped.
        for (const auto &object : slide->mediaObjects())
            changed = object->clampLifetime(slideCount) || changed;
    }
    if (!m_settings)
        return changed;
    // Settings are upgraded before the slides, since each slide's upgrade is handed them.
    changed = m_settings->upgrade(SVModelObject::modelVersion, m_settings) || changed;
    for (const auto &slide : m_slideObjects)
        changed = slide->upgrade(SVModelObject::modelVersion, m_settings) || changed;
    return changed;
}

void SVDocument::attachModelAfterReading()
{
    const SVCreditsUpdateBatch credits;
    const auto self = std::static_pointer_cast<SVDocument>(shared_from_this());
    if (m_settings) {
        m_settings->setDocument(self);
        m_settings->setParent(self);
    }
    std::shared_ptr<SVSlideObject> previous;
    for (size_t index = 0; index < m_slideObjects.size(); ++index) {
        const std::shared_ptr<SVSlideObject> &slide = m_slideObjects[index];
        slide->setDocument(self);
        slide->setParent(self);
        // Three slides A, B, C get the neighbours (null, B), (A, C) and (B, null). The null at
        // both ends is set explicitly, so an older link there is cleared.
        slide->setPrev(previous);
        slide->setSucc(index + 1 < m_slideObjects.size() ? m_slideObjects[index + 1] : nullptr);
        previous = slide;
    }
    // front() is undefined on an empty vector, hence the test. The index is updated from the first
    // slide, after the whole chain is linked.
    if (!m_slideObjects.empty())
        m_slideObjects.front()->updateCachedIndex(0);
    updateCheckpointTimes();
}
