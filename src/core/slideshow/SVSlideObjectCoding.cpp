/*
 * Stores a slide in three forms and reads it back from each: a structured encoder, a property list
 * and a keyed archive. The three reading constructors share one shape: children are created,
 * stored values replace what they can, and the parent links are set at the end. Plain values pass
 * through the table behind fields(), while name, notes, effects, transition, chapter, layers and
 * audio have their own steps. The structured reader is the strict one, since an unknown continue
 * type makes it throw where the others keep the value they had. Upgrading and describing a slide
 * walk the same children.
 */
#include "SVSlideObject.h"

#include "SVAudioObject.h"
#include "SVChapterObject.h"
#include "SVNotesArchive.h"
#include "SVTransitionObject.h"

#include "document/SVCacheFileRef.h"
#include "document/SVDocument.h"
#include "effects/SVEffectKindTable.h"
#include "layers/SVVisualObject.h"
#include "layers/SVVisualObjectFactory.h"
#include "model/SVFields.h"
#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "text/SVAttributedStringArchive.h"

#include "platform/coding/HeterogeneousArray.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

namespace {

using Key = SVSlideObject::Key;

// f(key, slot, svEffectKind<E>) for the slots a slide stores: those of the kinds the table offers slides,
// which apply to the whole slide.
template <class Slots, class F> void visitStoredEffects(Slots &effects, F &&f)
{
    // The slots of the others are not touched: they are made at their first access.
    std::size_t index = 0;
    // The index counts every row, offered or not, because a slot number is the row's position in
    // the whole table. If rows 0 and 2 are offered to slides and row 1 is not, f is called with
    // slots 0 and 2. Counting only the offered rows would pair the key of row 2 with slot 1, which
    // belongs to another kind.
    svForEachEffectKind([&](const SVEffectKindRow &row, auto kind) {
        const std::size_t slot = index++;
        if (row.isOfferedBy(SVEffectHolder::slide))
            f(row.slotKey, effects.at(slot), kind);
    });
}

// Notes that cannot be read back give a slide without notes.
std::optional<SVAttributedString> notesFromData(const QByteArray &data)
{
    std::optional<SVAttributedString> notes = SVAttributedStringArchive::fromArchivedData(data);
    // Empty text counts as no notes, so notes read through here are either absent or have content,
    // and writing the slide again stores no empty entry.
    if (notes && notes->isEmpty())
        return std::nullopt;
    return notes;
}

// Keeps the order of the objects, which for layers is their stacking order. The elements are
// dereferenced without a test, so the list must hold no null pointers.
template <class T> platform::PlistArray plistArray(const std::vector<std::shared_ptr<T>> &objects)
{
    platform::PlistArray list;
    list.reserve(objects.size());
    for (const auto &object : objects)
        list.emplace_back(object->plist());
    return list;
}

// The archive counterpart of plistArray: each object is wrapped in a variant of its own, and
// archivedObjects unwraps them again in the same order.
template <class T> QVariantList archivedList(const std::vector<std::shared_ptr<T>> &objects)
{
    QVariantList list;
    for (const auto &object : objects)
        list.append(platform::KeyedArchiver::objectVariant(object));
    return list;
}

// Reports two things separately: found tells whether a list could be decoded at all, and the
// result holds its usable elements. A stored empty list gives found = true with an empty result,
// so the caller empties its own list. No list, or one that fails to decode, gives found = false
// and the caller keeps what it has.
template <class T>
std::vector<std::shared_ptr<T>> archivedObjects(platform::KeyedUnarchiver &coder, Key key, const QString &className,
                                                bool &found)
{
    // An element of a class this version does not know is skipped; the slide keeps the others.
    std::optional<QVariantList> stored;
    // A coding error here costs the slide only this list: stored stays empty and found becomes
    // false. Exceptions of other types still reach the caller.
    try {
        stored = coder.decodeArraySkippingUnknownClasses(toString(key), {className});
    } catch (const platform::CodingError &) {
    }
    found = stored.has_value();
    std::vector<std::shared_ptr<T>> objects;
    for (const QVariant &entry : stored.value_or(QVariantList())) {
        // An entry that is not a T fails the cast and is dropped. Three entries with one of
        // another class give two objects, and found is still true.
        if (auto object = std::dynamic_pointer_cast<T>(platform::KeyedUnarchiver::codingObject(entry)))
            objects.push_back(std::move(object));
    }
    return objects;
}

} // namespace

void SVSlideObject::registerArchiveClass()
{
    // The static makes the registration run once, however often this is called, and the language
    // guards its initialisation against concurrent callers. The comma expression is there to give
    // the variable a value.
    static const bool registered = (SVModelObject::registerArchiveClass<SVSlideObject>(), true);
    Q_UNUSED(registered);
}

// Goes through the full structured constructor, so the new slide reads its own children and links
// them to itself rather than sharing those of this one.
std::shared_ptr<SVModelObject> SVSlideObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVSlideObject>(decoder);
}

// Structured road

void SVSlideObject::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    // An encoder whose user info names no purpose is treated as writing a file. That matters for
    // the audio list below: only an explicit deepCopy filters it, so a caller that forgets the
    // purpose gets the stashed objects as well.
    const CodingPurpose purpose = codingPurposeIn(encoder.userInfo()).value_or(CodingPurpose::fileIO);
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(Key::continueType, continueTypeValue());
    fields().encode(container, m_values);
    // Absent optional values write no key at all. The reader asks with decodeIfPresent and so
    // leaves them unset.
    if (m_values.name)
        container.encode(Key::name, *m_values.name);
    if (m_values.notes)
        container.encode(Key::notes, SVAttributedStringArchive::archivedData(*m_values.notes));
    // Taken through the locking getter, because a preview save may replace the reference on the
    // main queue meanwhile. The local pointer keeps the reference alive while it is encoded.
    if (const std::shared_ptr<SVCacheFileRef> fileRef = previewFileRef())
        container.encode(Key::previewFileRef, *fileRef);
    // Effects are stored under the slot key of their table row, not under a Key of the slide, so
    // changing a row's key would make stored effects unfindable.
    visitStoredEffects(m_effects,
                       [&container](const QString &key, const auto &effect, auto) { container.encode(key, *effect); });
    // The transition is dereferenced without a test here, in plist(), upgrade() and description(),
    // so it must not be null. The chapter is optional and is tested each time.
    container.encode(Key::transitionObject, *m_transitionObject);
    if (m_chapterObject)
        container.encode(Key::chapterObject, *m_chapterObject);
    container.encode(Key::visualObjects, m_visualObjects);
    // A copy leaves the stashed audio objects behind.
    container.encode(Key::audioObjects, purpose == CodingPurpose::deepCopy ? unstashedAudioObjects() : m_audioObjects);
}

SVSlideObject::SVSlideObject(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    // Has to come before reading, because the reader assigns a child only when one is stored. A
    // child without a stored value stays as it was set up here.
    createChildren();
    readStructured(decoder);
    // Has to come last, here as in the other two constructors: reading swaps in new child objects,
    // and links set earlier would belong to the ones just replaced.
    setParentOfChildObjects();
}

// Finds the factory for one stored layer. className1 is preferred and className2 is the fallback,
// the reverse of the order in readPlist. The result can be null, which the caller must test.
const SVVisualObjectFactory *SVSlideObject::visualObjectTypeMapper(const platform::StructuredDecoder &decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    std::optional<QString> name = container.decodeIfPresent<QString>(ClassNameKey::className1);
    if (!name)
        name = container.decodeIfPresent<QString>(ClassNameKey::className2);
    return SVVisualObjectFactory::forStoredName(name.value_or(QString()));
}

void SVSlideObject::readStructured(const platform::StructuredDecoder &decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    // A missing key keeps the value already set, but a number that matches no ContinueType is
    // treated as corrupt data and ends the read.
    if (const std::optional<qint64> raw = container.decodeIfPresent<qint64>(Key::continueType)) {
        const std::optional<ContinueType> type = continueTypeFromRaw(*raw);
        if (!type) {
            // The container's path stops at the slide, so the key is appended to make the error
            // point to the exact value.
            QStringList path = container.codingPath();
            path.append(toString(Key::continueType));
            throw platform::CodingError(
                platform::CodingError::Kind::dataCorrupted,
                QStringLiteral("Cannot initialize ContinueType from invalid Int value %1").arg(*raw), path);
        }
        m_values.continueType = *type;
    }
    fields().decode(container, m_values);
    if (const std::optional<QString> name = container.decodeIfPresent<QString>(Key::name))
        m_values.name = *name;
    // Notes that are stored but unreadable or empty set the value to none instead of failing the
    // read.
    if (const std::optional<QByteArray> notes = container.decodeIfPresent<QByteArray>(Key::notes))
        m_values.notes = notesFromData(*notes);
    // Written without m_previewLock: this runs inside the constructor, when no other thread can
    // know the slide yet.
    if (auto fileRef = container.decodeIfPresent<std::shared_ptr<SVCacheFileRef>>(Key::previewFileRef))
        m_previewFileRef = std::move(*fileRef);
    // The kind argument carries no data. Its type names the effect class, which the decoder needs
    // because the key alone does not tell it what to build. A slot whose key is absent is left as
    // it is.
    visitStoredEffects(m_effects, [&container](const QString &key, auto &effect, auto kind) {
        using Effect = typename decltype(kind)::type;
        if (auto stored = container.template decodeIfPresent<std::shared_ptr<Effect>>(key))
            effect = std::move(*stored);
    });
    if (auto transition = container.decodeIfPresent<std::shared_ptr<SVTransitionObject>>(Key::transitionObject))
        m_transitionObject = std::move(*transition);
    if (auto chapter = container.decodeIfPresent<std::shared_ptr<SVChapterObject>>(Key::chapterObject))
        m_chapterObject = std::move(*chapter);
    // Both a missing key and an explicit null mean no layers. They are sorted out first, so that a
    // nested container is requested only for a value that is there.
    if (container.contains(Key::visualObjects) && !container.decoder(Key::visualObjects).isNil()) {
        platform::UnkeyedDecodingContainer layers = container.nestedUnkeyedContainer(Key::visualObjects);
        // Unknown kinds and the transparent layers of older documents come back empty and are left out.
        for (std::shared_ptr<SVVisualObject> &layer :
             platform::decodeHeterogeneousArray(layers, [](const platform::StructuredDecoder &element) {
                 const SVVisualObjectFactory *kind = visualObjectTypeMapper(element);
                 // The layer is built before its kind is asked whether such objects are kept, so
                 // one that is not kept is still decoded and then dropped. Stored layers A, an
                 // unknown kind, a kind not kept, and B come back as A, null, null, B, and the
                 // loop appends A and B in that order.
                 std::shared_ptr<SVVisualObject> layer = kind ? kind->make(element) : nullptr;
                 return kind && kind->keepsReadObjects() ? layer : nullptr;
             })) {
            if (layer)
                m_visualObjects.push_back(std::move(layer));
        }
    }
    // A slide stored without its audio list is read without audio, as on the other roads, rather than failing
    // the whole document.
    if (auto audio = container.decodeIfPresent<std::vector<std::shared_ptr<SVAudioObject>>>(Key::audioObjects))
        m_audioObjects = std::move(*audio);
}

// Property-list road

platform::PlistDictionary SVSlideObject::plist() const
{
    // Starts from the base class's dictionary and adds the slide's entries to it. Two things
    // differ from encode(): the audio list is written whole, stashed objects included, and there
    // is no step for the preview file reference. The matching reader has none either, so preview
    // loading then relies on the default location.
    platform::PlistDictionary dictionary = SVModelObject::plist();
    dictionary.insert(toString(Key::continueType), platform::PlistValue(continueTypeValue()));
    fields().write(dictionary, m_values);
    if (m_values.name)
        dictionary.insert(toString(Key::name), platform::PlistValue(*m_values.name));
    if (m_values.notes)
        dictionary.insert(toString(Key::notes),
                          platform::PlistValue(SVAttributedStringArchive::archivedData(*m_values.notes)));
    dictionary.insert(toString(Key::transitionObject), platform::PlistValue(m_transitionObject->plist()));
    if (m_chapterObject)
        dictionary.insert(toString(Key::chapterObject), platform::PlistValue(m_chapterObject->plist()));
    dictionary.insert(toString(Key::visualObjects), platform::PlistValue(plistArray(m_visualObjects)));
    dictionary.insert(toString(Key::audioObjects), platform::PlistValue(plistArray(m_audioObjects)));
    visitStoredEffects(m_effects, [&dictionary](const QString &key, const auto &effect, auto) {
        dictionary.insert(key, platform::PlistValue(effect->plist()));
    });
    return dictionary;
}

SVSlideObject::SVSlideObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    checkParent(parent);
    createChildren();
    readPlist(plist, document);
    setParentOfChildObjects();
}

void SVSlideObject::readPlist(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document)
{
    // Lenient, unlike the structured reader: a number that matches no ContinueType is passed over
    // and the value already set stays.
    if (const std::optional<qint64> raw = plist.decodeIfPresent<qint64>(Key::continueType)) {
        if (const std::optional<ContinueType> type = continueTypeFromRaw(*raw))
            m_values.continueType = *type;
    }
    fields().read(plist, m_values, document);
    // An entry of the wrong type counts as missing. The same holds for the notes below, which must
    // be stored as data.
    if (const platform::PlistValue *name = plist.find(toString(Key::name)); name && name->stringIf())
        m_values.name = *name->stringIf();
    if (const platform::PlistValue *notes = plist.find(toString(Key::notes));
        notes && notes->type() == platform::PlistValue::Type::data)
        m_values.notes = notesFromData(notes->toData());

    // The children get their parent when the slide is complete (make<>, or the document's attaching).
    const std::shared_ptr<platform::Object> noParent;
    // The existing transition is replaced only when a dictionary is stored, so the pointer stays
    // usable for the code that dereferences it untested.
    if (const platform::PlistDictionary *transition = plist.dictionaryIfPresent(toString(Key::transitionObject)))
        m_transitionObject = make<SVTransitionObject>(*transition, document, noParent);
    if (const platform::PlistDictionary *chapter = plist.dictionaryIfPresent(toString(Key::chapterObject)))
        m_chapterObject = make<SVChapterObject>(*chapter, document, noParent);
    if (const platform::PlistValue *stored = plist.find(toString(Key::visualObjects)); stored && stored->arrayIf()) {
        for (const platform::PlistValue &entry : *stored->arrayIf()) {
            const platform::PlistDictionary *element = entry.dictionaryIf();
            if (!element)
                continue;
            // The older name under "class" decides here; an entry that is no string names nothing.
            const platform::PlistValue *name = element->find(toString(ClassNameKey::className2));
            // className1 is consulted only when className2 is absent. If className2 is present but
            // is not a string, there is no second try and the layer is skipped.
            if (!name)
                name = element->find(toString(ClassNameKey::className1));
            const QString *text = name ? name->stringIf() : nullptr;
            const SVVisualObjectFactory *kind = text ? SVVisualObjectFactory::forPlistStoredName(*text) : nullptr;
            if (!kind)
                continue;
            // The factory may return null, and such a layer is left out. The remaining layers keep
            // their stored order.
            if (std::shared_ptr<SVVisualObject> object = kind->make(*element, document, noParent))
                m_visualObjects.push_back(std::move(object));
        }
    }
    if (const platform::PlistValue *stored = plist.find(toString(Key::audioObjects)); stored && stored->arrayIf()) {
        for (const platform::PlistValue &entry : *stored->arrayIf()) {
            if (const platform::PlistDictionary *element = entry.dictionaryIf())
                m_audioObjects.push_back(make<SVAudioObject>(*element, document, noParent));
        }
    }
    visitStoredEffects(m_effects, [&](const QString &key, auto &effect, auto kind) {
        using Effect = typename decltype(kind)::type;
        if (const platform::PlistDictionary *dictionary = plist.dictionaryIfPresent(key))
            effect = make<Effect>(*dictionary, document, noParent);
    });
}

// Keyed-archive road

void SVSlideObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    // Widened to a 64-bit integer, the type that readArchive asks for.
    archiver.encode(Key::continueType, QVariant(qlonglong(continueTypeValue())));
    fields().archive(archiver, m_values);
    if (m_values.name)
        archiver.encode(Key::name, QVariant(*m_values.name));
    // Unlike the name, notes and chapter are handed over without a test, so how their absence is
    // written is left to SVNotesArchive and the archiver.
    archiver.encode(Key::notes, SVNotesArchive::object(m_values.notes));
    archiver.encode(Key::transitionObject, m_transitionObject);
    archiver.encode(Key::chapterObject, m_chapterObject);
    archiver.encode(Key::visualObjects, QVariant(archivedList(m_visualObjects)));
    archiver.encode(Key::audioObjects, QVariant(archivedList(m_audioObjects)));
    visitStoredEffects(m_effects,
                       [&archiver](const QString &key, const auto &effect, auto) { archiver.encode(key, effect); });
}

SVSlideObject::SVSlideObject(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    createChildren();
    readArchive(coder);
    setParentOfChildObjects();
}

void SVSlideObject::readArchive(platform::KeyedUnarchiver &coder)
{
    // The classes are registered before the first child is decoded, since the archive identifies
    // its objects by class name. The static limits this registration to one run, as
    // registerArchiveClass() does for slides.
    static const bool transitionRegistered = (SVModelObject::registerArchiveClass<SVTransitionObject>(), true);
    Q_UNUSED(transitionRegistered);
    SVChapterObject::registerArchiveClass();
    SVAudioObject::registerArchiveClass();
    SVVisualObject::registerArchiveClass();
    if (const std::optional<qint64> raw = coder.decodeIfPresent<qint64>(Key::continueType)) {
        if (const std::optional<ContinueType> type = continueTypeFromRaw(*raw))
            m_values.continueType = *type;
    }
    fields().unarchive(coder, m_values);
    // The type is checked before the conversion because QVariant::toString() would also turn other
    // values into text: a stored number 7 would become the name "7". A missing entry gives a
    // variant without the string type and is ignored too.
    if (const QVariant name = coder.decodeObjectIfPresent(Key::name, {QStringLiteral("NSString")});
        name.metaType() == QMetaType::fromType<QString>())
        m_values.name = name.toString();
    // Empty notes are treated as none, the same rule notesFromData applies on the other two roads.
    if (std::optional<SVAttributedString> notes = SVNotesArchive::decode(coder, toString(Key::notes));
        notes && !notes->isEmpty())
        m_values.notes = std::move(notes);
    // A missing object and one of the wrong class both end as a null pointer here, so the
    // transition set up by createChildren() is kept.
    if (auto transition = std::dynamic_pointer_cast<SVTransitionObject>(platform::KeyedUnarchiver::codingObject(
            coder.decodeObjectIfPresent(Key::transitionObject, {QStringLiteral("SVTransitionObject")}))))
        m_transitionObject = std::move(transition);
    if (auto chapter = std::dynamic_pointer_cast<SVChapterObject>(platform::KeyedUnarchiver::codingObject(
            coder.decodeObjectIfPresent(Key::chapterObject, {QStringLiteral("SVChapterObject")}))))
        m_chapterObject = std::move(chapter);
    // Shared by both lists below. archivedObjects sets it on every normal return, and each
    // condition is evaluated after its own call, so the second list does not see the first one's
    // result.
    bool found = false;
    // Layers of every kind are allowed as visual objects; nothing is mapped or dropped here.
    if (auto layers =
            archivedObjects<SVVisualObject>(coder, Key::visualObjects, QStringLiteral("SVVisualObject"), found);
        found)
        m_visualObjects = std::move(layers);
    if (auto audio = archivedObjects<SVAudioObject>(coder, Key::audioObjects, QStringLiteral("SVAudioObject"), found);
        found)
        m_audioObjects = std::move(audio);
    visitStoredEffects(m_effects, [&coder](const QString &key, auto &effect, auto kind) {
        using Effect = typename decltype(kind)::type;
        // The effect already in the slot supplies the class name to accept, so the slot has to be
        // filled before it is read. The first name in its chain is used.
        const QString className = effect->archiveClassChain().first();
        if (auto stored = std::dynamic_pointer_cast<Effect>(
                platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(key, {className}))))
            effect = std::move(stored);
    });
}

// Upgrade and description

bool SVSlideObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    bool changed = SVModelObject::upgrade(targetVersion, settings);
    // The call stands left of || so that it runs even when changed is already true. Written the
    // other way round, the first child that changed would stop all later ones from being upgraded.
    changed = m_transitionObject->upgrade(targetVersion, settings) || changed;
    if (m_chapterObject)
        changed = m_chapterObject->upgrade(targetVersion, settings) || changed;
    for (const auto &object : m_visualObjects)
        changed = object->upgrade(targetVersion, settings) || changed;
    for (const auto &object : m_audioObjects)
        changed = object->upgrade(targetVersion, settings) || changed;
    for (const auto &effect : effectObjects())
        changed = effect->upgrade(targetVersion, settings) || changed;
    return changed;
}

QString SVSlideObject::description() const
{
    const QString indent = descriptionIndent();
    QString text;
    const auto line = [&](const QString &content) { text += indent + content + u'\n'; };
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    // The optional itself is tested, not its value, so the first slide prints 0 and only a slide
    // without an index prints "(unlinked)".
    const std::optional<qint64> position = index();
    line(QStringLiteral("SVSlideObject ") + (position ? QString::number(*position) : QStringLiteral("(unlinked)")));
    line(QStringLiteral("{"));
    line(QStringLiteral("    continueType = ") + continueTypeName(m_values.continueType));
    line(QStringLiteral("    duration = ") + QString::number(m_values.duration));
    line(QStringLiteral("    animated = ") + flag(m_values.animated));
    line(QStringLiteral("    transient = ") + flag(m_values.transient));
    line(QStringLiteral("    suppressWarnings = ") + flag(m_values.suppressWarnings));
    line(QStringLiteral("    name = ") + m_values.name.value_or(QStringLiteral("nil")));
    line(QStringLiteral("    notes = ") + (m_values.notes ? m_values.notes->string() : QStringLiteral("nil")));
    // Nested descriptions indent themselves and end with a line break.
    const auto nested = [&](const SVModelObject &child) { text += u'\n' + child.description(); };
    // Children follow in a fixed order: transition, chapter, effects, layers, audio. Each starts
    // after an empty line, because the text before it already ends with a line break.
    nested(*m_transitionObject);
    if (m_chapterObject)
        nested(*m_chapterObject);
    visitStoredEffects(m_effects, [&nested](const QString &, const auto &effect, auto) { nested(*effect); });
    for (const auto &object : m_visualObjects)
        nested(*object);
    for (const auto &object : m_audioObjects)
        nested(*object);
    line(QStringLiteral("}"));
    return text;
}
