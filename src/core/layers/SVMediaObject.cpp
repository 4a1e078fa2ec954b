/*
 * Keeps the record of a media item on a slide: references to its original and working files, its
 * span in slides, its tag and its authoring state. Three readers (structured data, property list,
 * keyed archive) fill m_mediaValues, and three writers store it again. Facts of the file load on a
 * shared background queue; a request count and a receive count tell whether a load is running, and
 * two dispatch groups let others wait for it. A shared pointer must own the object before its file
 * references can be linked to it or a load can start.
 */
#include "SVMediaObject.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

// The stored keys; "length" is the lifetime again, for older readers.
enum class MediaKey { originalFileRef, workingFileRef, mediaFileIdentifier, isDiscardable, lifetime, length, tag };

// Two stored names differ from the property names: workingFileRef is kept under "fileRef" and
// isDiscardable under "discardable". Changing a string here makes the values in existing files
// unreadable.
QString toString(MediaKey key)
{
    switch (key) {
    case MediaKey::originalFileRef:
        return QStringLiteral("originalFileRef");
    case MediaKey::workingFileRef:
        return QStringLiteral("fileRef");
    case MediaKey::mediaFileIdentifier:
        return QStringLiteral("mediaFileIdentifier");
    case MediaKey::isDiscardable:
        return QStringLiteral("discardable");
    case MediaKey::lifetime:
        return QStringLiteral("lifetime");
    case MediaKey::length:
        return QStringLiteral("length");
    case MediaKey::tag:
        return QStringLiteral("tag");
    }
    return QString();
}

// Names the property in the table and in the change notices, so both must use this one string. It
// is no stored key: none of the writers saves the authoring state.
const QString authoringStateKey = QStringLiteral("authoringState");

// Registers the class while this unit's statics are initialised, so that no media object has to be
// built first.
const bool archiveClassRegistered = (SVMediaObject::registerArchiveClass(), true);

// A remote URL has no local path, so the two tests below treat it like a missing file.
std::optional<QString> localPath(const std::optional<QUrl> &url)
{
    if (!url || !url->isLocalFile())
        return std::nullopt;
    return url->toLocalFile();
}

bool fileExists(const std::optional<QUrl> &url)
{
    const std::optional<QString> path = localPath(url);
    return path && QFileInfo::exists(*path);
}

// Stricter than fileExists: a directory, or a file without read permission, exists but does not
// pass.
bool fileReadable(const std::optional<QUrl> &url)
{
    const std::optional<QString> path = localPath(url);
    if (!path)
        return false;
    const QFileInfo info(*path);
    return info.isFile() && info.isReadable();
}

// Archived numbers come back as bool, integer or real variants; anything else is no number.
std::optional<qint64> archivedNumber(const QVariant &object)
{
    switch (object.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return platform::VariantConverter<qint64>::fromVariant(object);
    default:
        return std::nullopt;
    }
}

} // namespace

// The valid tags have gaps, so each is listed; a range test would let numbers such as 15 through.
std::optional<SVMediaObject::Tag> SVMediaObject::MediaValues::tagFromRaw(qint64 raw)
{
    switch (raw) {
    case 10:
    case 20:
    case 25:
    case 30:
        return static_cast<Tag>(raw);
    default:
        return std::nullopt;
    }
}

// The upper bound is the last state, missingMediaFile. A state added after it would be refused
// until the bound is moved.
std::optional<SVMediaObject::AuthoringState> SVMediaObject::MediaValues::authoringStateFromRaw(qint64 raw)
{
    if (raw < 0 || raw > static_cast<qint64>(AuthoringState::missingMediaFile))
        return std::nullopt;
    return static_cast<AuthoringState>(raw);
}

SVMediaObject::SVMediaObject(const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent)
{
    Q_UNUSED(archiveClassRegistered);
}

// Absent entries leave the fields at their initial values. Apart from the lifetime, a decoding
// error is not caught here and ends the construction.
SVMediaObject::SVMediaObject(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    if (auto original = container.decodeIfPresent<std::shared_ptr<SVAbsoluteFileRef>>(MediaKey::originalFileRef))
        m_mediaValues.originalFileRef = std::move(*original);
    if (auto working = container.decodeIfPresent<std::shared_ptr<SVMediaFileRef>>(MediaKey::workingFileRef))
        m_mediaValues.workingFileRef = std::move(*working);
    m_mediaValues.mediaFileIdentifier = container.decodeIfPresent<QString>(MediaKey::mediaFileIdentifier);
    if (const std::optional<bool> discardable = container.decodeIfPresent<bool>(MediaKey::isDiscardable))
        m_mediaValues.isDiscardable = *discardable;
    if (const std::optional<qint64> tag = container.decodeIfPresent<qint64>(MediaKey::tag))
        m_mediaValues.tag = *tag;

    std::optional<qint64> lifetime;
    try {
        lifetime = container.decodeIfPresent<qint64>(MediaKey::lifetime);
    } catch (const platform::CodingError &) {
        // A lifetime that does not read yields to "length".
    }
    // An absent or unreadable lifetime ends up here. With no usable "lifetime" and a "length" of 3
    // the item spans 3 slides; with neither it spans 1. An error from "length" itself is not
    // caught.
    if (!lifetime)
        lifetime = container.decodeIfPresent<qint64>(MediaKey::length);
    m_mediaValues.lifetime = lifetime.value_or(1);

    // The authoring state is not stored, so it is worked out again from the disk. This must follow
    // the reading of the working file reference, which it tests.
    markMissingMediaFileIfNeeded();
    setParentOfChildObjects();
}

SVMediaObject::SVMediaObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    if (const platform::PlistValue *stored = plist.find(toString(MediaKey::originalFileRef));
        stored && stored->dictionaryIf())
        m_mediaValues.originalFileRef = make<SVAbsoluteFileRef>(*stored->dictionaryIf(), document, parent);
    if (const platform::PlistDictionary *stored = plist.dictionaryIfPresent(toString(MediaKey::workingFileRef)))
        m_mediaValues.workingFileRef = make<SVMediaFileRef>(*stored, document, parent);
    if (std::optional<QString> identifier = plist.decodeIfPresent<QString>(MediaKey::mediaFileIdentifier))
        m_mediaValues.mediaFileIdentifier = std::move(identifier);
    // An absent entry keeps the initial value of the field instead of turning it to false.
    m_mediaValues.isDiscardable =
        plist.decodeIfPresent<bool>(MediaKey::isDiscardable).value_or(m_mediaValues.isDiscardable);
    if (const std::optional<qint64> tag = plist.decodeIfPresent<qint64>(MediaKey::tag))
        m_mediaValues.tag = *tag;

    // Older files kept the lifetime in a dictionary of lifetime kinds.
    std::optional<qint64> lifetime = plist.decodeIfPresent<qint64>(MediaKey::lifetime);
    // Looked at when the entry does not read as a number. A lifetime stored as a dictionary with
    // lifetimeDiscrete 4 gives 4; an empty dictionary, or one without that key, leaves the choice
    // to "length" and then to 1.
    if (const platform::PlistValue *stored = plist.find(toString(MediaKey::lifetime)); !lifetime && stored) {
        if (const platform::PlistDictionary *kinds = stored->dictionaryIf(); kinds && !kinds->isEmpty())
            lifetime = kinds->decodeIfPresent<qint64>(QStringLiteral("lifetimeDiscrete"));
    }
    if (!lifetime)
        lifetime = plist.decodeIfPresent<qint64>(MediaKey::length);
    m_mediaValues.lifetime = lifetime.value_or(1);
}

SVMediaObject::SVMediaObject(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    // The unarchiver has to know both reference classes before the objects that name them are
    // decoded below.
    SVAbsoluteFileRef::registerArchiveClass();
    SVMediaFileRef::registerArchiveClass();
    const auto object = [&coder](MediaKey key, const QStringList &classes) {
        return coder.decodeObjectIfPresent(key, classes);
    };
    // Decodes an object of the one class named and casts it. An absent object or one of another
    // type gives null, and the callers then leave their field as it is.
    const auto reference = [&object]<class T>(MediaKey key, const QString &className) -> std::shared_ptr<T> {
        return std::dynamic_pointer_cast<T>(platform::KeyedUnarchiver::codingObject(object(key, {className})));
    };
    if (auto original =
            reference.operator()<SVAbsoluteFileRef>(MediaKey::originalFileRef, QStringLiteral("SVAbsoluteFileRef")))
        m_mediaValues.originalFileRef = std::move(original);
    if (auto working = reference.operator()<SVMediaFileRef>(MediaKey::workingFileRef, QStringLiteral("SVMediaFileRef")))
        m_mediaValues.workingFileRef = std::move(working);
    // The type is tested first because QVariant::toString would also turn a number into text, and
    // an identifier must have been stored as a string.
    if (const QVariant identifier = object(MediaKey::mediaFileIdentifier, {QStringLiteral("NSString")});
        identifier.metaType() == QMetaType::fromType<QString>())
        m_mediaValues.mediaFileIdentifier = identifier.toString();
    const QStringList number{QStringLiteral("NSNumber")};
    // The flag may come back as a bool or as a number; every value other than 0 counts as true.
    if (const std::optional<qint64> discardable = archivedNumber(object(MediaKey::isDiscardable, number)))
        m_mediaValues.isDiscardable = *discardable != 0;
    if (const std::optional<qint64> tag = archivedNumber(object(MediaKey::tag, number)))
        m_mediaValues.tag = *tag;
    // This form has no "length" to fall back on, as encodeWith writes none; without a number the
    // lifetime keeps its initial value.
    if (const std::optional<qint64> lifetime = archivedNumber(object(MediaKey::lifetime, number)))
        m_mediaValues.lifetime = *lifetime;
    setParentOfChildObjects();
}

SVMediaObject::~SVMediaObject() = default;

// Built once, on first use, on top of the base class's table. The authoring state goes through its
// raw accessors, so a number that is no state is dropped, and duration can be read but not set.
const platform::PropertyTable &SVMediaObject::staticPropertyTable()
{
    using M = SVMediaObject;
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<M>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("originalFileRef"), &M::originalFileRef, &M::setOriginalFileRef)
            .property(QStringLiteral("workingFileRef"), &M::workingFileRef, &M::setWorkingFileRef)
            .property(QStringLiteral("mediaFileIdentifier"), &M::mediaFileIdentifier, &M::setMediaFileIdentifier)
            .property(QStringLiteral("isDiscardable"), &M::isDiscardable, &M::setDiscardable)
            .property(QStringLiteral("tag"), &M::tag, &M::setTag)
            .property(QStringLiteral("lifetime"), &M::lifetime, &M::setLifetime)
            .property(authoringStateKey, &M::authoringStateRaw, &M::setAuthoringStateRaw)
            .readOnly(QStringLiteral("duration"), &M::duration)
            .build();
    return table;
}

const platform::PropertyTable &SVMediaObject::propertyTable() const
{
    return staticPropertyTable();
}

void SVMediaObject::setOriginalFileRef(const std::shared_ptr<SVAbsoluteFileRef> &fileRef)
{
    genericSetOptional(QStringLiteral("originalFileRef"), fileRef, m_mediaValues.originalFileRef);
}

// Besides storing the reference, a change asks for new previews and thumbnails, as these show the
// old file, and runs the follow-up steps below.
void SVMediaObject::setWorkingFileRef(const std::shared_ptr<SVMediaFileRef> &fileRef)
{
    const UpdateOptions updates{UpdateOptions::previewImage, UpdateOptions::previewFile, UpdateOptions::thumbnailImage,
                                UpdateOptions::thumbnailFile};
    genericSetOptional(QStringLiteral("workingFileRef"), fileRef, m_mediaValues.workingFileRef, updates,
                       [this, hasReference = fileRef != nullptr] {
                           // The loaded facts describe the old file, so they go before the hook
                           // runs; otherwise a subclass reacting to the change could still read
                           // them.
                           discardAsyncValues();
                           workingFileRefDidChange();
                           // The queued block holds the object weakly: if it is gone before the
                           // main queue gets to the block, lock gives null and nothing happens.
                           std::weak_ptr<platform::Object> weakSelf = weak_from_this();
                           platform::DispatchQueue::main().async([weakSelf, hasReference] {
                               const auto self = std::static_pointer_cast<SVMediaObject>(weakSelf.lock());
                               // Clears the missing-file mark and no other state, and just when
                               // the new value is a reference. The state is read when the block
                               // runs, so a change made in the meantime counts. The file itself is
                               // not looked for here.
                               if (self && hasReference && self->authoringState() == AuthoringState::missingMediaFile)
                                   self->setAuthoringStateRaw(static_cast<qint64>(AuthoringState::ok));
                           });
                       });
}

void SVMediaObject::setMediaFileIdentifier(const std::optional<QString> &identifier)
{
    genericSetOptional(QStringLiteral("mediaFileIdentifier"), identifier, m_mediaValues.mediaFileIdentifier);
}

void SVMediaObject::setDiscardable(bool discardable)
{
    genericSet(QStringLiteral("isDiscardable"), discardable, m_mediaValues.isDiscardable);
}

void SVMediaObject::setTag(qint64 tag)
{
    genericSet(QStringLiteral("tag"), tag, m_mediaValues.tag);
}

void SVMediaObject::setLifetime(qint64 lifetime)
{
    // The slides an audio item spans are the ones its markers time: their checkpoint times follow its span.
    genericSet(QStringLiteral("lifetime"), lifetime, m_mediaValues.lifetime, {UpdateOptions::checkpoints});
}

// A number that names no state is ignored: the state stays and no notice is sent.
void SVMediaObject::setAuthoringStateRaw(qint64 raw)
{
    if (const std::optional<AuthoringState> state = MediaValues::authoringStateFromRaw(raw))
        announceAuthoringState(*state);
}

void SVMediaObject::setAuthoringState(AuthoringState state)
{
    announceAuthoringState(state);
}

// The will-change notices go out while the old state can still be read, the did-change notice once
// the new one is in place. There is no test for equality, so setting the current state again also
// notifies.
void SVMediaObject::announceAuthoringState(AuthoringState state)
{
    publishObjectWillChange();
    willChangeValue(authoringStateKey);
    m_mediaValues.authoringState = state;
    didChangeValue(authoringStateKey);
}

// Holds the lifetime within 0 and the number of slides and tells whether it changed: a lifetime of
// 12 with 5 slides becomes 5 and gives true, and -3 becomes 0. The field is written directly,
// without the notices and updates of setLifetime.
bool SVMediaObject::clampLifetime(qint64 slideCount)
{
    // A negative count is raised to 0 first, because std::clamp is undefined when the upper bound
    // lies below the lower one.
    const qint64 clamped = std::clamp<qint64>(m_mediaValues.lifetime, 0, std::max<qint64>(slideCount, 0));
    if (clamped == m_mediaValues.lifetime)
        return false;
    platform::logFileIO().warning(instanceClassName() + QStringLiteral(": stored lifetime ") +
                                  QString::number(m_mediaValues.lifetime) + QStringLiteral(" held to ") +
                                  QString::number(clamped));
    m_mediaValues.lifetime = clamped;
    return true;
}

void SVMediaObject::markMissingMediaFileIfNeeded()
{
    if (isMissingMediaFile())
        setAuthoringStateRaw(static_cast<qint64>(AuthoringState::missingMediaFile));
}

// The working file alone decides: an item whose original still exists counts as missing when its
// working file is gone or has no local path.
bool SVMediaObject::isMissingMediaFile() const
{
    return !m_mediaValues.workingFileRef || !fileExists(m_mediaValues.workingFileRef->url());
}

// Tries the candidates from the original reference down to the working copy, and the first that
// exists on disk wins. References without a URL stay in the list as empty entries, which
// fileExists turns down.
std::optional<QUrl> SVMediaObject::bestOriginalURL() const
{
    std::vector<std::optional<QUrl>> candidates;
    if (m_mediaValues.originalFileRef)
        candidates.push_back(m_mediaValues.originalFileRef->url());
    if (const std::shared_ptr<SVMediaFileRef> &working = m_mediaValues.workingFileRef) {
        candidates.push_back(working->originalURL());
        candidates.push_back(working->sourceURL());
        candidates.push_back(working->url());
    }
    const auto found = std::find_if(candidates.begin(), candidates.end(), fileExists);
    return found == candidates.end() ? std::nullopt : *found;
}

void SVMediaObject::loadAsyncValuesWith(const std::shared_ptr<SVDocument> &document)
{
    // Comparing the counts and starting the load must be one step; without the lock two threads
    // could both find them equal and start a load each.
    const std::lock_guard<std::mutex> starting(m_loadStartLock);
    // The counts differ from the start of a load to its end, so a request made in between is
    // dropped, not queued.
    if (m_asyncValuesRequestCount.load() != m_asyncValuesReceiveCount.load())
        return;
    const std::optional<QUrl> url = urlForAsyncValues();
    if (!url || !document)
        return;
    // The background block needs a shared owner. During construction there is none yet, so a
    // request made then does nothing and has to be repeated later.
    const auto self = std::static_pointer_cast<SVMediaObject>(weak_from_this().lock());
    if (!self)
        return;

    // Both groups are entered before the block is queued, so that a wait begun right after this
    // call cannot find them empty. From here on each path must leave them again.
    platform::DispatchGroup fileIOGroup = document->fileIOGroup();
    fileIOGroup.enter();
    m_asyncValuesGroup.enter();
    if (m_asyncValuesRequestCount.load() == std::numeric_limits<qint64>::max())
        qFatal("SVMediaObject: asyncValuesRequestCount overflow");
    ++m_asyncValuesRequestCount;
    // The block holds the object by a shared pointer, which keeps it alive until the load ends,
    // and has its own copy of the URL, so a new working file does not change what is being read.
    platform::SharedQueues::concurrent().async([self = self, url = *url, fileIOGroup]() mutable {
        try {
            self->loadAsyncValuesFrom(url);
        } catch (const std::exception &error) {
            // A kind's failure must not leave the object loading for ever, nor a save waiting.
            platform::logMedia().error(self->instanceClassName() + QStringLiteral(".loadAsyncValues: ") +
                                       QString::fromUtf8(error.what()));
        }
        // Counted before the groups are left, and after a failure too: a waiter that wakes up and
        // asks for another load then finds the counts equal and is not turned away.
        ++self->m_asyncValuesReceiveCount;
        self->m_asyncValuesGroup.leave();
        fileIOGroup.leave();
        // Comes last, since the lines above still use the object.
        platform::releaseOnMainQueue(self);
    });
}

// Prefers a readable working file. The original is the fallback, unless its reference was read
// from the document; with neither, no load starts.
std::optional<QUrl> SVMediaObject::urlForAsyncValues() const
{
    if (m_mediaValues.workingFileRef && fileReadable(m_mediaValues.workingFileRef->url()))
        return m_mediaValues.workingFileRef->url();
    const std::shared_ptr<SVAbsoluteFileRef> &original = m_mediaValues.originalFileRef;
    if (original && !original->isReadFromDocument() && fileReadable(original->url()))
        return original->url();
    return std::nullopt;
}

// Each kind that can be asked to load must override this. qFatal ends the program, and the catch
// in the loading block does not stop it.
void SVMediaObject::loadAsyncValuesFrom(const QUrl &url)
{
    Q_UNUSED(url);
    qFatal("abstract method - must be overridden by subclasses");
}

// Blocks until the running load has left the group, and returns at once when there is none.
// Calling it from within loadAsyncValuesFrom would hang, as that load leaves the group after the
// function returns.
void SVMediaObject::waitForAsyncValues() const
{
    m_asyncValuesGroup.wait();
}

// The counterpart of waitForAsyncValues that does not block: the work is put on the given queue
// once the group is empty.
void SVMediaObject::notifyAfterAsyncValues(platform::DispatchQueue &queue, platform::DispatchQueue::Work work) const
{
    platform::DispatchGroup group = m_asyncValuesGroup;
    group.notify(queue, std::move(work));
}

QString SVMediaObject::legacyClassName() const
{
    return instanceClassName();
}

// None when the parent is not a slide, or when the slide has no index to give.
std::optional<qint64> SVMediaObject::incomingSlideIndex() const
{
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(parent());
    return slide ? slide->index() : std::nullopt;
}

// Adds without wrapping round: 3 and 2 give 5, while a sum beyond the range stops at the largest
// or smallest number, depending on the sign of slides. Damaged or huge lifetimes therefore still
// give an ordered range.
qint64 SVMediaObject::slideIndexAfter(qint64 index, qint64 slides)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(index, slides, &sum))
        return slides > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// The index just after the span: on slide 2 with a lifetime of 3 it is 5. Lifetimes below 1 count
// as 1, so the result lies past the incoming slide.
std::optional<qint64> SVMediaObject::outgoingSlideIndex() const
{
    const std::optional<qsizetype> incoming = incomingSlideIndex();
    if (!incoming)
        return std::nullopt;
    return slideIndexAfter(*incoming, std::max<qint64>(m_mediaValues.lifetime, 1));
}

// Both ends belong to the range, and the second is the outgoing slide. On slide 2 with a lifetime
// of 3 that is 2 to 5; in a document of 4 slides the end is held to 4, one past the last index.
std::optional<std::pair<qsizetype, qsizetype>> SVMediaObject::slideIndexRange() const
{
    const std::optional<qsizetype> incoming = incomingSlideIndex();
    const std::optional<qsizetype> outgoing = outgoingSlideIndex();
    if (!incoming || !outgoing)
        return std::nullopt;
    const qint64 first = std::min(*incoming, *outgoing);
    qint64 last = std::max(*incoming, *outgoing);
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(parent());
    if (const std::shared_ptr<SVDocument> owner = slide ? slide->document() : nullptr) {
        const auto slideCount = static_cast<qint64>(owner->slideObjects().size());
        // The limit is at least first + 1, so an item keeps its outgoing index even if the slide's
        // index is not below the slide count. Without a document the end is not limited.
        last = std::min(last, std::max(slideIndexAfter(first, 1), slideCount));
    }
    return std::pair{first, std::max(first, last)};
}

std::vector<qint64> SVMediaObject::slideIndexes() const
{
    std::vector<qsizetype> indexes;
    const auto range = slideIndexRange();
    if (!range)
        return indexes;
    // The end is tested after the index is added and before it is raised, so the last index is
    // included and the counter cannot overflow when the range ends at the largest number.
    for (qint64 index = range->first;; ++index) {
        indexes.push_back(index);
        if (index >= range->second)
            break;
    }
    return indexes;
}

void SVMediaObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVModelObject::setDocument(document);
    if (m_mediaValues.originalFileRef)
        m_mediaValues.originalFileRef->setDocument(document);
    if (m_mediaValues.workingFileRef)
        m_mediaValues.workingFileRef->setDocument(document);
}

void SVMediaObject::setParent(const std::shared_ptr<platform::Object> &parent)
{
    // A wrong owner is a programming error; it is refused before anything is linked.
    if (parent && !std::dynamic_pointer_cast<SVSlideObject>(parent))
        throw Error(Errors::inconsistentState, QStringLiteral("'parent' must be of type SVSlideObject"));
    // The base class takes the parent first; then the references are linked. This is the usual
    // moment for that, because the object is normally owned by now. A null parent is accepted too.
    SVModelObject::setParent(parent);
    setParentOfChildObjects();
}

void SVMediaObject::setParentOfChildObjects()
{
    SVModelObject::setParentOfChildObjects();
    // While a constructor runs, no shared pointer owns the object, so lock gives null and the
    // references stay unlinked until a later call, such as the one in setParent.
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    if (!self)
        return;
    if (m_mediaValues.originalFileRef)
        m_mediaValues.originalFileRef->setParent(self);
    if (m_mediaValues.workingFileRef)
        m_mediaValues.workingFileRef->setParent(self);
}

// The references are told first, while this object has not yet gone through the base class's
// closing steps.
void SVMediaObject::documentWillClose()
{
    if (m_mediaValues.originalFileRef)
        m_mediaValues.originalFileRef->documentWillClose();
    if (m_mediaValues.workingFileRef)
        m_mediaValues.workingFileRef->documentWillClose();
    SVModelObject::documentWillClose();
}

// The lifetime is written twice, under "lifetime" and "length", and both must stay the same number
// because readers may use either. Missing references and a missing identifier leave no entry.
void SVMediaObject::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encodeIfPresent(toString(MediaKey::originalFileRef), m_mediaValues.originalFileRef);
    container.encodeIfPresent(toString(MediaKey::workingFileRef), m_mediaValues.workingFileRef);
    container.encodeIfPresent(toString(MediaKey::mediaFileIdentifier), m_mediaValues.mediaFileIdentifier);
    container.encode(MediaKey::isDiscardable, m_mediaValues.isDiscardable);
    container.encode(MediaKey::tag, m_mediaValues.tag);
    container.encode(MediaKey::lifetime, m_mediaValues.lifetime);
    container.encode(MediaKey::length, m_mediaValues.lifetime);
}

// Holds the same entries as encode, with the references as nested dictionaries, which is the form
// the property list constructor expects.
platform::PlistDictionary SVMediaObject::plist() const
{
    platform::PlistDictionary dictionary = SVModelObject::plist();
    if (m_mediaValues.originalFileRef)
        dictionary.insert(toString(MediaKey::originalFileRef),
                          platform::PlistValue(m_mediaValues.originalFileRef->plist()));
    if (m_mediaValues.workingFileRef)
        dictionary.insert(toString(MediaKey::workingFileRef),
                          platform::PlistValue(m_mediaValues.workingFileRef->plist()));
    if (m_mediaValues.mediaFileIdentifier)
        dictionary.insert(toString(MediaKey::mediaFileIdentifier), *m_mediaValues.mediaFileIdentifier);
    dictionary.insert(toString(MediaKey::isDiscardable), m_mediaValues.isDiscardable);
    dictionary.insert(toString(MediaKey::tag), m_mediaValues.tag);
    dictionary.insert(toString(MediaKey::lifetime), m_mediaValues.lifetime);
    dictionary.insert(toString(MediaKey::length), m_mediaValues.lifetime);
    return dictionary;
}

// Unlike the other two writers this one stores no "length". Numbers and the flag go in as
// variants, which archivedNumber takes apart again on reading.
void SVMediaObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    archiver.encode(toString(MediaKey::originalFileRef), m_mediaValues.originalFileRef);
    archiver.encode(toString(MediaKey::workingFileRef), m_mediaValues.workingFileRef);
    archiver.encode(toString(MediaKey::isDiscardable), QVariant(m_mediaValues.isDiscardable));
    archiver.encode(toString(MediaKey::tag), QVariant(qlonglong(m_mediaValues.tag)));
    archiver.encode(toString(MediaKey::lifetime), QVariant(qlonglong(m_mediaValues.lifetime)));
    if (m_mediaValues.mediaFileIdentifier)
        archiver.encode(toString(MediaKey::mediaFileIdentifier), *m_mediaValues.mediaFileIdentifier);
}

// Ordered from the most derived class to the root. A subclass that does not override this gets its
// own name in front; for SVMediaObject itself the name is not repeated.
QStringList SVMediaObject::archiveClassChain() const
{
    QStringList chain{QStringLiteral("SVMediaObject"), QStringLiteral("SVModelObject"), QStringLiteral("NSObject")};
    if (instanceClassName() != chain.first())
        chain.prepend(instanceClassName());
    return chain;
}

void SVMediaObject::registerArchiveClass()
{
    // A function-local static, so repeated calls, also from several threads, register the class
    // once.
    static const bool registered =
        (SVModelObject::registerArchiveClass<SVMediaObject>(
             {QStringLiteral("SVMediaObject"), QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}),
         true);
    Q_UNUSED(registered);
}

// Each part is upgraded in a statement of its own: joined directly with ||, the first one to
// return true would keep the others from being upgraded.
bool SVMediaObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    const bool identity = SVModelObject::upgrade(targetVersion, settings);
    const bool original =
        m_mediaValues.originalFileRef && m_mediaValues.originalFileRef->upgrade(targetVersion, settings);
    const bool working = m_mediaValues.workingFileRef && m_mediaValues.workingFileRef->upgrade(targetVersion, settings);
    return identity || original || working;
}

// Names the class outright, so a subclass has to override this to get an object of its own kind.
std::shared_ptr<SVModelObject> SVMediaObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVMediaObject>(decoder);
}
