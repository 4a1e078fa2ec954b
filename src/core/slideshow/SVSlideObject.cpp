/*
 * Holds one slide's values, its transition, chapter, effects and its lists of visual and audio
 * objects, and keeps undo, observers and the owning document in step when they change. Simple
 * setters go through setField(), which looks up in the field table what has to be refreshed, while
 * list edits register their opposite as undo. The slide also caches its place in the document's
 * list; the document keeps a mark from which such places are stale, and they are renumbered when
 * one is next asked for. Changes of document, parent and closing are passed on to the children.
 */
#include "SVSlideObject.h"

#include "SVAudioObject.h"
#include "SVChapterObject.h"
#include "SVTransitionObject.h"

#include "document/SVCacheFileRef.h"
#include "document/SVDocument.h"
#include "effects/SVEffectKindTable.h"
#include "layers/SVCreditsUpdateBatch.h"
#include "layers/SVVisualObject.h"
#include "model/SVFields.h"
#include "model/SVModelPreferences.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cmath>

// Indexed by the enumerator's number, so the order must match Key. The stored names need not match
// the enumerators: audioObjects is stored as "audioItems", and changing a name here changes the
// key used for stored data.
QString toString(SVSlideObject::Key key)
{
    static const QString names[] = {QStringLiteral("continueType"),
                                    QStringLiteral("duration"),
                                    QStringLiteral("animated"),
                                    QStringLiteral("transient"),
                                    QStringLiteral("suppressWarnings"),
                                    QStringLiteral("showForegroundLayer"),
                                    QStringLiteral("showCameraLayer"),
                                    QStringLiteral("name"),
                                    QStringLiteral("notes"),
                                    QStringLiteral("previewFileRef"),
                                    QStringLiteral("transitionItem"),
                                    QStringLiteral("chapter"),
                                    QStringLiteral("visualItems"),
                                    QStringLiteral("audioItems")};
    return names[static_cast<int>(key)];
}

// Searches by stored name, so "audioItems" is found and "audioObjects" is not. The loop takes
// audioObjects for the last enumerator.
std::optional<SVSlideObject::Key> SVSlideObject::keyFromString(const QString &text)
{
    for (int raw = 0; raw <= static_cast<int>(Key::audioObjects); ++raw) {
        if (toString(static_cast<Key>(raw)) == text)
            return static_cast<Key>(raw);
    }
    return std::nullopt;
}

// Two spellings of the class entry are known, "className" and "class"; classNameKeyFromString()
// maps both back.
QString toString(SVSlideObject::ClassNameKey key)
{
    return key == SVSlideObject::ClassNameKey::className1 ? QStringLiteral("className") : QStringLiteral("class");
}

std::optional<SVSlideObject::ClassNameKey> SVSlideObject::classNameKeyFromString(const QString &text)
{
    if (text == toString(ClassNameKey::className1))
        return ClassNameKey::className1;
    if (text == toString(ClassNameKey::className2))
        return ClassNameKey::className2;
    return std::nullopt;
}

// Checks the range before the cast, which relies on the enumerators running without gaps from 0 to
// networkEvent. A raw -1 gives no value.
std::optional<SVSlideObject::ContinueType> SVSlideObject::continueTypeFromRaw(qint64 raw)
{
    if (raw < 0 || raw > static_cast<qint64>(ContinueType::networkEvent))
        return std::nullopt;
    return static_cast<ContinueType>(raw);
}

QString SVSlideObject::continueTypeName(ContinueType type)
{
    // Has no default branch, so a compiler can point out an enumerator that was added and not
    // named here. The empty string below is for a number outside the enumeration.
    switch (type) {
    case ContinueType::slideDuration:
        return QStringLiteral("slideDuration");
    case ContinueType::userEvent:
        return QStringLiteral("userEvent");
    case ContinueType::audioMarker:
        return QStringLiteral("audioMarker");
    case ContinueType::networkEvent:
        return QStringLiteral("networkEvent");
    }
    return QString();
}

// The preferences are read when the values are built, so a later change of preference affects new
// slides and leaves existing ones as they are.
SVSlideObject::Values::Values() : duration(defaultDuration()), animated(defaultAnimated())
{
}

// Construction

SVSlideObject::SVSlideObject(const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent)
{
    // Checked here because a virtual call made in the base constructor would not reach this
    // class's setParent(), and so not its check.
    checkParent(parent);
    createChildren();
}

SVSlideObject::SVSlideObject(const std::vector<std::shared_ptr<SVVisualObject>> &visualObjects) : SVSlideObject()
{
    // Each object is put at the current end, which keeps the given order. Null entries are refused
    // by the insertion and leave no gap.
    for (const auto &object : visualObjects)
        insertObjectInVisualObjects(object, countOfVisualObjects());
}

SVSlideObject::~SVSlideObject() = default;

void SVSlideObject::createChildren()
{
    registerArchiveClass();
    // A slide has a transition from the start, and setTransitionObject() refuses null, which is
    // why other methods use m_transitionObject without testing it.
    m_transitionObject = std::make_shared<SVTransitionObject>();
    // A slide stores only the kinds it offers; the others cost nothing until something asks for them.
    m_effects.fillOffered(SVEffectHolder::slide, [this](SVEffectObject &effect) {
        effect.setDocument(document());
        // While a constructor runs there is no shared pointer to this slide yet, so the lock gives
        // null and the parent is left unset; setParentOfChildObjects() sets it afterwards.
        if (const std::shared_ptr<platform::Object> self = weak_from_this().lock())
            effect.setParent(self);
    });
}

// A null parent is allowed, for a slide outside a document. A parent of another type throws.
void SVSlideObject::checkParent(const std::shared_ptr<platform::Object> &parent) const
{
    if (parent && !std::dynamic_pointer_cast<SVDocument>(parent))
        throw Error(Errors::inconsistentState, QStringLiteral("'parent' must be of type SVDocument"));
}

// Stored fields and property table

const SVFields<SVSlideObject::Values> &SVSlideObject::fields()
{
    using V = Values;
    using Table = SVFields<V>;
    using Field = Table::Field;
    // Fields listed without a member pointer (continue type, name and notes) are given their
    // setters by hand in staticPropertyTable(). The offered choices leave out networkEvent, though
    // continueTypeFromRaw() accepts it, and the range of the duration is not enforced by
    // setDuration(), which checks the lower end alone.
    static const Table table(
        {
            Field(toString(Key::continueType))
                .updating(SVUpdateOptions::checkpoints)
                .offering({{0, QStringLiteral("After Duration")},
                           {1, QStringLiteral("Interactive")},
                           {2, QStringLiteral("At Audiomarker")}}),
            Field(toString(Key::duration), &V::duration)
                .updating(SVUpdateOptions::checkpoints)
                .ranging(0.0, 60.0)
                .inUnit(QStringLiteral("s")),
            Field(toString(Key::animated), &V::animated)
                .updating({SVUpdateOptions::previewImage, SVUpdateOptions::previewFile}),
            {toString(Key::transient), &V::transient},
            {toString(Key::suppressWarnings), &V::suppressWarnings},
            {toString(Key::showForegroundLayer), &V::showForegroundLayer},
            {toString(Key::showCameraLayer), &V::showCameraLayer},
            {toString(Key::name)},
            {toString(Key::notes)},
        },
        {Table::ArchivedScalars::referenced, Table::MissingArchivedFlag::keepsValue});
    return table;
}

// Shared by the plain value setters. Taking the updates from the field table keeps a direct setter
// call and a change through the property table asking for the same refreshes.
template <class V> void SVSlideObject::setField(Key key, const V &value, V &storage)
{
    const QString name = toString(key);
    genericSet(name, value, storage, fields().updates(name));
}

const platform::PropertyTable &SVSlideObject::staticPropertyTable()
{
    using T = SVSlideObject;
    // Starts from the base class's table, then adds the stored fields, and then the properties
    // with setters of their own. The redeclared ones must come after addProperties(), or the
    // generic setter would be the one in force.
    static const platform::PropertyTable table = [] {
        auto builder = platform::PropertyTable::derived<T>(SVModelObject::staticPropertyTable());
        builder.property(toString(Key::continueType), &T::continueTypeValue, &T::setContinueTypeValue)
            .withTraits(fields().propertyTraitsOf(toString(Key::continueType)));
        fields().addProperties(builder, &T::m_values,
                               [](T &slide, const auto &field, auto &storage, const auto &value) {
                                   slide.genericSet(field.key, value, storage, field.updates);
                               });
        // Redeclared in place: the duration's setter checks it against the transition.
        builder.property(toString(Key::duration), &T::duration, &T::setDuration)
            .property(toString(Key::name), &T::name, &T::setName)
            .property(toString(Key::notes), &T::notes, &T::setNotes)
            .property(QStringLiteral("state"), &T::state, &T::setState)
            .property(QStringLiteral("transitionObject"), &T::transitionObject, &T::setTransitionObject)
            .property(QStringLiteral("chapterObject"), &T::chapterObject, &T::setChapterObject)
            .property(QStringLiteral("visualObjects"), &T::visualObjects, &T::setVisualObjects)
            .property(QStringLiteral("audioObjects"), &T::audioObjects, &T::setAudioObjects);
        svAddEffectSlotProperties<T>(builder);
        builder
            .readOnly(QStringLiteral("authoringState"),
                      [](const T &slide) {
                          // Passed on as the raw number, or as no value when the state is not a
                          // known one. Naming "state" as what it depends on lets observers of this
                          // property follow changes of that one.
                          const std::optional<AuthoringState> state = slide.authoringState();
                          return state ? std::optional<qint64>(static_cast<qint64>(*state)) : std::nullopt;
                      },
                      {QStringLiteral("state")})
            .readOnly(QStringLiteral("previewImage"), &T::storedPreviewImage);
        return builder.build();
    }();
    return table;
}

const platform::PropertyTable &SVSlideObject::propertyTable() const
{
    return staticPropertyTable();
}

// Class-level defaults

double SVSlideObject::defaultDuration()
{
    const QVariant stored = platform::prefs().value(SVModelPreferences::shared().slideDuration);
    // A stored boolean is turned away first, so that true is not read as one second.
    const std::optional<double> seconds =
        stored.metaType().id() == QMetaType::Bool ? std::nullopt : platform::detail::numberAs<double>(stored);
    // NaN has to be caught before the clamp: its comparisons are false, so std::clamp would hand
    // it back unchanged.
    if (!seconds || std::isnan(*seconds))
        return 8.0;
    // Holds a stored preference within half a second to a minute: 0.1 becomes 0.5 and 90 becomes
    // 60.
    return std::clamp(*seconds, 0.5, 60.0);
}

void SVSlideObject::setDefaultDuration(double duration)
{
    // Stored as given; the limits are applied on reading, so setting 120 makes defaultDuration()
    // return 60.
    platform::prefs().setValue(SVModelPreferences::shared().slideDuration, duration);
}

bool SVSlideObject::defaultAnimated()
{
    const QVariant stored = platform::prefs().value(SVModelPreferences::shared().slideAnimated);
    // A real boolean is required. A stored number 0 is not taken for false and gives the default,
    // true.
    return stored.metaType().id() == QMetaType::Bool ? stored.toBool() : true;
}

void SVSlideObject::setDefaultAnimated(bool animated)
{
    platform::prefs().setValue(SVModelPreferences::shared().slideAnimated, animated);
}

qint64 SVSlideObject::defaultContinueType()
{
    const QVariant stored = platform::prefs().value(SVModelPreferences::shared().slideContinueType);
    const std::optional<platform::detail::Number> number = platform::detail::numberIn(stored);
    // A boolean, a fraction such as 2.5 or something that is no number falls back to 0. Whole
    // numbers are returned as stored; which of them name a type is for continueTypeFromRaw() to
    // tell.
    if (stored.metaType().id() == QMetaType::Bool || !number || !number->isInteger)
        return 0;
    return number->integer;
}

void SVSlideObject::setDefaultContinueType(qint64 continueType)
{
    platform::prefs().setValue(SVModelPreferences::shared().slideContinueType, continueType);
}

// Values

void SVSlideObject::setContinueTypeValue(qint64 raw)
{
    // A locked slide, an unknown raw value and the present type all end here, before observers are
    // told or an undo step is registered.
    const std::optional<ContinueType> type = continueTypeFromRaw(raw);
    if (locked() || !type || *type == m_values.continueType)
        return;
    publishObjectWillChange();
    // Taken before the assignment, as the undo step needs the earlier value. Undoing calls this
    // setter again, which registers the opposite step and so gives redo.
    const qint64 old = continueTypeValue();
    const QString key = toString(Key::continueType);
    willChangeValue(key);
    m_values.continueType = *type;
    didChangeValue(key);
    registerUndo(key, [old](SVModelObject &target) { static_cast<SVSlideObject &>(target).setContinueTypeValue(old); });
    update(fields().updates(key));
    // The checkpoints are asked for while the document opens too, when update() holds back.
    if (*type == ContinueType::audioMarker) {
        if (const std::shared_ptr<SVDocument> owner = document())
            owner->setNeedsUpdateCheckpointTimes();
    }
}

void SVSlideObject::setDuration(double duration)
{
    // The slide may not be shorter than its transition: with a two-second transition, asking for 1
    // gives 2. A cut takes no time, so its limit is 0 and -3 becomes 0. NaN is tested by name
    // since it would pass the comparison, and it too gives the limit.
    const auto notShorterThanTransition = [this](double value) {
        const bool cut = m_transitionObject->type() == SVTransitionType::cut;
        const double shortest = cut ? 0.0 : m_transitionObject->duration();
        return std::isnan(value) || value < shortest ? shortest : value;
    };
    // Compared after the validation, so that asking again for what the validator gives changes nothing.
    setField(Key::duration, notShorterThanTransition(duration), m_values.duration);
}

void SVSlideObject::setAnimated(bool animated)
{
    setField(Key::animated, animated, m_values.animated);
}

void SVSlideObject::setTransient(bool transient)
{
    setField(Key::transient, transient, m_values.transient);
}

void SVSlideObject::setSuppressWarnings(bool suppressWarnings)
{
    setField(Key::suppressWarnings, suppressWarnings, m_values.suppressWarnings);
}

void SVSlideObject::setShowForegroundLayer(bool show)
{
    setField(Key::showForegroundLayer, show, m_values.showForegroundLayer);
}

void SVSlideObject::setShowCameraLayer(bool show)
{
    setField(Key::showCameraLayer, show, m_values.showCameraLayer);
}

void SVSlideObject::setName(const std::optional<QString> &name)
{
    // An empty name is stored as no name, so that the two cannot exist side by side as different
    // states.
    const std::optional<QString> normalized = name && name->isEmpty() ? std::nullopt : name;
    genericSetOptional(QStringLiteral("name"), normalized, m_values.name);
}

void SVSlideObject::setNotes(const std::optional<SVAttributedString> &notes)
{
    // Empty notes become no notes, by the same rule as the name.
    const std::optional<SVAttributedString> normalized = notes && notes->isEmpty() ? std::nullopt : notes;
    genericSetOptional(QStringLiteral("notes"), normalized, m_values.notes);
}

std::optional<SVSlideObject::AuthoringState> SVSlideObject::authoringState() const
{
    // The raw state can hold a number outside the enumeration; that number stays in m_state and is
    // reported here as no value.
    if (m_state < 0 || m_state > static_cast<qint64>(AuthoringState::missingAudioMarker))
        return std::nullopt;
    return static_cast<AuthoringState>(m_state);
}

// Gives the time the slide really takes. With an audio marker that is the distance between its
// checkpoint and the next one; in the other cases, and whenever the checkpoints cannot tell, it is
// the stored duration.
double SVSlideObject::effectiveDuration() const
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return m_values.duration;
    // Must come before checkpointTimes() is read, or the difference could be taken from times that
    // are out of date.
    owner->updateCheckpointTimesIfNeeded();
    const std::optional<qint64> own = index();
    if (m_values.continueType != ContinueType::audioMarker || !own)
        return m_values.duration;
    const SVCheckpointTimes &times = owner->checkpointTimes();
    // Two neighbouring entries are needed. The slide at index 3 uses entries 3 and 4, so the list
    // must have at least five; with four, 3 + 2 > 4 holds and the stored duration is returned.
    if (*own < 0 || *own + 2 > static_cast<qint64>(times.size()))
        return m_values.duration;
    return times[static_cast<std::size_t>(*own + 1)].time - times[static_cast<std::size_t>(*own)].time;
}

// Transition and chapter

void SVSlideObject::setTransitionObject(const std::shared_ptr<SVTransitionObject> &transitionObject)
{
    // A locked slide keeps its transition, chapter and lists as it keeps its values.
    if (locked() || !transitionObject || transitionObject == m_transitionObject)
        return;
    willChangeValue(QStringLiteral("transitionObject"));
    // The exchange keeps the replaced transition in a local pointer, and the undo step below holds
    // it further, so it outlives its removal and can be put back.
    const std::shared_ptr<SVTransitionObject> old = std::exchange(m_transitionObject, transitionObject);
    detachChild(*old);
    attachChild(*m_transitionObject);
    didChangeValue(QStringLiteral("transitionObject"));
    registerUndo(QStringLiteral("transitionObject"),
                 [old](SVModelObject &target) { static_cast<SVSlideObject &>(target).setTransitionObject(old); });
}

void SVSlideObject::setChapterObject(const std::shared_ptr<SVChapterObject> &chapterObject)
{
    // Unlike the transition, the chapter may be null, and passing null removes it. Setting null
    // where there is no chapter stops here as no change.
    if (locked() || chapterObject == m_chapterObject)
        return;
    publishObjectWillChange();
    willChangeValue(QStringLiteral("chapterObject"));
    const std::shared_ptr<SVChapterObject> old = std::exchange(m_chapterObject, chapterObject);
    if (old)
        detachChild(*old);
    // The old chapter is detached before the new one is attached, and both happen between the two
    // change notices, so observers told of the change find the links finished.
    if (m_chapterObject)
        attachChild(*m_chapterObject);
    didChangeValue(QStringLiteral("chapterObject"));
    registerUndo(QStringLiteral("chapterObject"),
                 [old](SVModelObject &target) { static_cast<SVSlideObject &>(target).setChapterObject(old); });
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The colour notice names the new chapter as its sender, so it is skipped when the chapter was
    // removed. The notice about name tokens goes out in both cases.
    if (m_chapterObject)
        center.postOnMainAsync(QString(SVChapterObject::didChangeColor), m_chapterObject.get());
    center.post(QString(SVChapterObject::chapterNameTokensInvalidate));
}

// Children

void SVSlideObject::setVisualObjects(const std::vector<std::shared_ptr<SVVisualObject>> &visualObjects)
{
    genericSetArray(QStringLiteral("visualObjects"), visualObjects, m_visualObjects);
}

std::shared_ptr<SVVisualObject> SVSlideObject::objectInVisualObjectsAtIndex(qsizetype index) const
{
    // An index outside the list gives null rather than an error, so callers can ask without
    // checking the count first.
    if (index < 0 || index >= countOfVisualObjects())
        return nullptr;
    return m_visualObjects[static_cast<std::size_t>(index)];
}

void SVSlideObject::insertObjectInVisualObjects(const std::shared_ptr<SVVisualObject> &object, qsizetype index)
{
    // Callers keep to the list; anything else is refused rather than written past the end.
    if (locked() || !object || index < 0 || index > countOfVisualObjects())
        return;
    // Undo removes at the same index. Since an index equal to the count is let through, this is
    // also how an object is appended.
    insertListChild(m_visualObjects, object, index, QStringLiteral("visualObjects"),
                    QStringLiteral("insertObject(_:inVisualObjectsAtIndex:)"), [index](SVModelObject &target) {
                        static_cast<SVSlideObject &>(target).removeObjectFromVisualObjectsAtIndex(index);
                    });
}

void SVSlideObject::removeObjectFromVisualObjectsAtIndex(qsizetype index)
{
    if (locked() || index < 0 || index >= countOfVisualObjects())
        return;
    // The undo step is built by a callback because the removed object is known only once it has
    // been taken out. The step holds that object, so it stays alive and returns to its old index.
    removeListChild<SVVisualObject>(m_visualObjects, index, QStringLiteral("visualObjects"),
                                    QStringLiteral("removeObjectFromVisualObjectsAtIndex(_:)"),
                                    [index](const std::shared_ptr<SVVisualObject> &removed) -> UndoHandler {
                                        return [removed, index](SVModelObject &target) {
                                            static_cast<SVSlideObject &>(target).insertObjectInVisualObjects(removed,
                                                                                                             index);
                                        };
                                    });
}

void SVSlideObject::setAudioObjects(const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects)
{
    genericSetArray(QStringLiteral("audioObjects"), audioObjects, m_audioObjects);
}

std::shared_ptr<SVAudioObject> SVSlideObject::objectInAudioObjectsAtIndex(qsizetype index) const
{
    if (index < 0 || index >= countOfAudioObjects())
        return nullptr;
    return m_audioObjects[static_cast<std::size_t>(index)];
}

void SVSlideObject::insertObjectInAudioObjects(const std::shared_ptr<SVAudioObject> &object, qsizetype index)
{
    // The same rules as for visual objects: an index equal to the count appends, and a null
    // object, a larger index or a locked slide changes nothing.
    if (locked() || !object || index < 0 || index > countOfAudioObjects())
        return;
    insertListChild(m_audioObjects, object, index, QStringLiteral("audioObjects"),
                    QStringLiteral("insertObject(_:inAudioObjectsAtIndex:)"), [index](SVModelObject &target) {
                        static_cast<SVSlideObject &>(target).removeObjectFromAudioObjectsAtIndex(index);
                    });
}

void SVSlideObject::removeObjectFromAudioObjectsAtIndex(qsizetype index)
{
    if (locked() || index < 0 || index >= countOfAudioObjects())
        return;
    // As with visual objects, the undo step keeps the removed item alive and inserts it again at
    // its index.
    removeListChild<SVAudioObject>(m_audioObjects, index, QStringLiteral("audioObjects"),
                                   QStringLiteral("removeObjectFromAudioObjectsAtIndex(_:)"),
                                   [index](const std::shared_ptr<SVAudioObject> &removed) -> UndoHandler {
                                       return [removed, index](SVModelObject &target) {
                                           static_cast<SVSlideObject &>(target).insertObjectInAudioObjects(removed,
                                                                                                           index);
                                       };
                                   });
}

std::vector<std::shared_ptr<SVMediaObject>> SVSlideObject::mediaObjects() const
{
    // Visual objects come first, then audio objects, each in list order. The result is a new list,
    // so changing it does not change the slide.
    std::vector<std::shared_ptr<SVMediaObject>> objects(m_visualObjects.begin(), m_visualObjects.end());
    objects.insert(objects.end(), m_audioObjects.begin(), m_audioObjects.end());
    return objects;
}

// Navigation

std::optional<qint64> SVSlideObject::index() const
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return std::nullopt;
    // Tests whether there is a cached value, not what it is, so the first slide's 0 counts as
    // found.
    if (upToDateCachedIndex(*owner))
        return m_cachedIndex;
    const auto &slides = owner->slideObjects();
    const auto found =
        std::find_if(slides.begin(), slides.end(), [this](const auto &slide) { return slide.get() == this; });
    // A slide can have a document without being in its list; nothing is cached then, and a later
    // call searches again.
    if (found == slides.end())
        return std::nullopt;
    m_cachedIndex = static_cast<qint64>(found - slides.begin());
    return m_cachedIndex;
}

// Unlike index(), this does not search the list for a slide that has no cached place. Without a
// document there is no mark to check against, and the last cached value is returned as it is.
std::optional<qint64> SVSlideObject::cachedIndex() const
{
    if (const std::shared_ptr<SVDocument> owner = document())
        return upToDateCachedIndex(*owner);
    return m_cachedIndex;
}

const std::optional<qint64> &SVSlideObject::upToDateCachedIndex(const SVDocument &owner) const
{
    // An index cached below the first stale place holds: nothing before that place moved since. Any other is
    // numbered again with the rest of the list from there on, in the list's order, once for all of them.
    const std::size_t from = owner.slideIndexesStaleFrom();
    // With the mark at 5, a cached 3 is returned at once and a cached 7 is not. A slide with
    // nothing cached returns empty here, without renumbering the others.
    if (!m_cachedIndex || (*m_cachedIndex >= 0 && std::size_t(*m_cachedIndex) < from))
        return m_cachedIndex;
    const auto &slides = owner.slideObjects();
    // The largest value means that nothing is stale. It is safe to reset the mark before the loop
    // because the old one is kept in "from".
    owner.setSlideIndexesStaleFrom(std::numeric_limits<std::size_t>::max());
    // Numbers the slides from the mark to the end, this one among them if the list holds it there.
    // Empty entries are skipped but still take up a place, so the numbers stay positions in the
    // list.
    for (std::size_t at = from; at < slides.size(); ++at) {
        if (slides[at])
            slides[at]->m_cachedIndex = qint64(at);
    }
    return m_cachedIndex;
}

void SVSlideObject::updateCachedIndex(qint64 index)
{
    m_cachedIndex = index;
    // Where the document's list holds this slide at the index, the slides after it are numbered when an index
    // is next asked for: a paste into a long show puts in one slide after another, and numbering the rest of
    // the show for each would cost the slides pasted times the slides after them.
    if (const std::shared_ptr<SVDocument> owner = document(); owner && index >= 0) {
        const auto &slides = owner->slideObjects();
        if (std::size_t(index) < slides.size() && slides[std::size_t(index)].get() == this) {
            // The smaller mark is kept: if places are already stale from 4, a slide put in at 9
            // leaves the mark at 4, as raising it would make the places between count as valid.
            owner->setSlideIndexesStaleFrom(std::min(owner->slideIndexesStaleFrom(), std::size_t(index)));
            return;
        }
    }
    // The fallback for a slide that the list does not hold at this index: the following slides are
    // numbered at once along their links. With index 3, the next two get 4 and 5.
    for (auto slide = succ(); slide; slide = slide->succ())
        slide->m_cachedIndex = ++index;
}

// The chapter this slide belongs to: its own, or else the one of the nearest earlier slide that
// has one. Null means that no chapter has begun yet.
std::shared_ptr<SVChapterObject> SVSlideObject::currentChapter() const
{
    if (m_chapterObject)
        return m_chapterObject;
    // The slides before this one in its show are those before it in the document's list. A storyboard asks
    // this of every slide it places and paints: walked there, the walk back through a long show takes and
    // drops no reference to each slide on its way. Only an index already cached is used, and only where the
    // list holds this slide there; else the links are walked, and no index is searched and cached for it.
    const std::shared_ptr<SVDocument> owner = m_cachedIndex ? document() : nullptr;
    // The owner is set only if there is a cached index, so the dereference has a value to read. A
    // negative index goes on to the links.
    if (owner && *upToDateCachedIndex(*owner) >= 0) {
        const auto &slides = owner->slideObjects();
        // Read after the call above, which may have renumbered this slide.
        const auto at = std::size_t(*m_cachedIndex);
        if (at < slides.size() && slides[at].get() == this) {
            // Counts down without letting the unsigned index pass below zero: from place 3 it
            // visits 2, 1 and 0, and from place 0 it visits nothing.
            for (std::size_t i = at; i-- > 0;) {
                // An empty entry breaks the chain of links there, and so the walk.
                if (!slides[i])
                    return nullptr;
                if (slides[i]->m_chapterObject)
                    return slides[i]->m_chapterObject;
            }
            // The slides before this one have been looked through, so walking the links as well
            // would find nothing more.
            return nullptr;
        }
    }
    for (auto slide = prev(); slide; slide = slide->prev()) {
        if (slide->m_chapterObject)
            return slide->m_chapterObject;
    }
    return nullptr;
}

std::shared_ptr<SVChapterObject> SVSlideObject::nextChapter(const std::optional<QString> &playbackVariant) const
{
    // Begins after this slide, so its own chapter is not considered. Chapters left out of the
    // playback variant are passed over and the search goes on behind them.
    for (auto slide = succ(); slide; slide = slide->succ()) {
        if (slide->m_chapterObject && slide->m_chapterObject->isIncluded(playbackVariant))
            return slide->m_chapterObject;
    }
    return nullptr;
}

std::shared_ptr<SVVisualObject> SVSlideObject::firstPrevVisualObject() const
{
    // Slides without visual objects are skipped. From the nearest earlier slide that has some, the
    // first object is returned, not the last.
    for (auto slide = prev(); slide; slide = slide->prev()) {
        if (!slide->m_visualObjects.empty())
            return slide->m_visualObjects.front();
    }
    return nullptr;
}

std::shared_ptr<SVVisualObject> SVSlideObject::firstSuccVisualObject() const
{
    // The same search in the other direction, again giving the first object of the slide it stops
    // at.
    for (auto slide = succ(); slide; slide = slide->succ()) {
        if (!slide->m_visualObjects.empty())
            return slide->m_visualObjects.front();
    }
    return nullptr;
}

std::shared_ptr<SVAudioObject> SVSlideObject::audioObjectWithTrackIndex(qint64 trackIndex) const
{
    // If several items share the track index, the first in list order is returned; with no match
    // the result is null.
    const auto found = std::find_if(m_audioObjects.begin(), m_audioObjects.end(),
                                    [trackIndex](const auto &object) { return object->trackIndex() == trackIndex; });
    return found == m_audioObjects.end() ? nullptr : *found;
}

std::vector<std::shared_ptr<SVAudioObject>> SVSlideObject::unstashedAudioObjects() const
{
    std::vector<std::shared_ptr<SVAudioObject>> objects;
    // Leaves out stashed items and keeps the order of the rest, so positions in the result can
    // differ from those in m_audioObjects.
    std::copy_if(m_audioObjects.begin(), m_audioObjects.end(), std::back_inserter(objects),
                 [](const auto &object) { return !object->isStashed(); });
    return objects;
}

// Effect slots

std::vector<std::shared_ptr<SVModelObject>> SVSlideObject::effectObjects() const
{
    // Lists the effects that exist; an empty slot is left out, so a position here does not tell
    // the slot.
    std::vector<std::shared_ptr<SVModelObject>> objects;
    for (const std::shared_ptr<SVEffectObject> &effect : m_effects)
        if (effect)
            objects.push_back(effect);
    return objects;
}

// Model object overrides

void SVSlideObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // One credits notification for the slide's layers, and one for its audio items.
    const SVCreditsUpdateBatch credits;
    // The slide itself moves first, so children that look up to their slide while being moved
    // already find the new document.
    SVModelObject::setDocument(document);
    m_transitionObject->setDocument(document);
    if (m_chapterObject)
        m_chapterObject->setDocument(document);
    for (const std::shared_ptr<SVEffectObject> &effect : m_effects) {
        if (effect)
            effect->setDocument(document);
    }
    for (const auto &object : m_visualObjects)
        object->setDocument(document);
    for (const auto &object : m_audioObjects)
        object->setDocument(document);
}

void SVSlideObject::setParent(const std::shared_ptr<platform::Object> &parent)
{
    // Checked before the base class stores it, so a parent of the wrong type throws and leaves the
    // old one in place.
    checkParent(parent);
    SVModelObject::setParent(parent);
}

void SVSlideObject::setParentOfChildObjects()
{
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    // A slide not held by a shared pointer, as during its construction, has nothing to give the
    // children, so they are left as they are.
    if (!self)
        return;
    m_transitionObject->setParent(self);
    if (m_chapterObject)
        m_chapterObject->setParent(self);
    for (const auto &object : m_visualObjects)
        object->setParent(self);
    for (const auto &object : m_audioObjects)
        object->setParent(self);
    for (const std::shared_ptr<SVEffectObject> &effect : m_effects) {
        if (effect)
            effect->setParent(self);
    }
}

void SVSlideObject::documentWillClose()
{
    // The children are told before the base class closes the slide itself, so the slide is still
    // in its open state while they finish.
    m_transitionObject->documentWillClose();
    if (m_chapterObject)
        m_chapterObject->documentWillClose();
    for (const std::shared_ptr<SVEffectObject> &effect : m_effects) {
        if (effect)
            effect->documentWillClose();
    }
    for (const auto &object : m_visualObjects)
        object->documentWillClose();
    for (const auto &object : m_audioObjects)
        object->documentWillClose();
    SVModelObject::documentWillClose();
}

void SVSlideObject::update(UpdateOptions updates)
{
    const std::shared_ptr<SVDocument> owner = document();
    // Nothing is refreshed while the document opens, and the base class is not told either. A
    // slide without a document goes on.
    if (owner && owner->isOpening())
        return;
    if (updates.contains(UpdateOptions::previewFile))
        deletePreviewFiles();
    if (updates.contains(UpdateOptions::previewImage))
        discardPreview();
    // Checkpoints belong to the document, so a slide without one skips this step, while its
    // previews above are dropped all the same.
    if (updates.contains(UpdateOptions::checkpoints) && owner)
        owner->setNeedsUpdateCheckpointTimes();
    // The base class gets the full set of options, including those already acted on here.
    SVModelObject::update(updates);
}
