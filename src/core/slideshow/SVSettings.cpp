/*
 * Holds a slideshow's settings as one Values struct plus a snippet info object and makes them
 * observable, undoable model state. Most setters go through storeField(), which takes the field's
 * options from the fields() table and picks one of the base class's generic setters by the type of
 * the value. The same table feeds the property table and childObjects(), which the link methods
 * walk to pass the document and parent on. Construction fills in the user's stored defaults
 * without announcing anything, while copy() works through the target's setters so that its changes
 * are announced.
 */
#include "SVSettings.h"
#include "SVSettingsFields.h"

#include "document/SVDocument.h"
#include "model/SVModelPreferences.h"

#include "platform/foundation/UserAccount.h"
#include "platform/foundation/UserDefaults.h"

#include <QTimeZone>

#include <cmath>

using namespace sv_settings_detail;

namespace {

// Passed to the generic setters in place of the field's own options, because storeField() sees to
// the preview refresh itself through its didChange callback.
const SVUpdateOptions noUpdates{};

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Optional file references: both absent, or both with the same path.
bool sameFile(const std::shared_ptr<SVMediaFileRef> &a, const std::shared_ptr<SVMediaFileRef> &b)
{
    if (!a || !b)
        return !a && !b;
    return a == b || a->isEqual(*b);
}

bool sameTransform(const std::shared_ptr<SVTransform> &a, const std::shared_ptr<SVTransform> &b)
{
    return SVTransform::areEqual(a, b);
}

// Both pointers are tested first because the comparison dereferences them. Stroke and shadow
// effects arrive here as their common base type and are compared by content.
bool sameEffect(const std::shared_ptr<SVEffectObject> &a, const std::shared_ptr<SVEffectObject> &b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

// Only the three URLs and the hint flag go into the new reference, so it is an object of its own
// that can be given another parent and document.
std::shared_ptr<SVMediaFileRef> copiedFile(const std::shared_ptr<SVMediaFileRef> &file)
{
    if (!file)
        return nullptr;
    return std::make_shared<SVMediaFileRef>(
        SVMediaFileRef::Values{file->url(), file->originalURL(), file->sourceURL(), file->sourceIsHint()});
}

// Reduces a guide list to its positions, so that two lists can be compared by content although
// they hold different objects. A null entry counts as 0.0: a guide at 0.25 followed by a null
// gives {0.25, 0.0}.
std::vector<double> guideValues(const std::vector<std::shared_ptr<SVCustomGuide>> &guides)
{
    std::vector<double> result;
    result.reserve(guides.size());
    for (const auto &guide : guides)
        result.push_back(guide ? guide->value() : 0.0);
    return result;
}

// Works from guideValues(), so a null entry in the source becomes a real guide at 0.0 and the
// result holds no null pointers.
std::vector<std::shared_ptr<SVCustomGuide>> copiedGuides(const std::vector<std::shared_ptr<SVCustomGuide>> &guides)
{
    std::vector<std::shared_ptr<SVCustomGuide>> result;
    result.reserve(guides.size());
    for (const double value : guideValues(guides))
        result.push_back(std::make_shared<SVCustomGuide>(value));
    return result;
}

QString realText(double value)
{
    return SVEffectObject::decimalText(value);
}

bool regeneratesPreviews(SVUpdateOptions updates)
{
    return updates.contains(SVUpdateOptions::previewImage);
}

// The properties the table gives: all but the URL, whose property is named "url".
const Fields &propertyFields()
{
    // Built once, on first use. staticPropertyTable() has to add the URL by hand because its key
    // is taken out here.
    static const Fields table = [] {
        QStringList keys = fields().keys();
        keys.removeOne(toString(Key::url));
        return fields().reordered(keys);
    }();
    return table;
}

// The generic change of one field under the change name `name`: optional values (the file references)
// through the optional setter, lists through the list setter, and other children only when present.
template <class V, class Value>
void storeField(SVSettings &settings, const QString &name, SVUpdateOptions updates, Value &&value, V &storage)
{
    // Stays empty unless the field's options ask for new previews. The document is looked up when
    // the callback runs, not now, so settings without a document skip the refresh.
    std::function<void()> didChange;
    if (regeneratesPreviews(updates)) {
        didChange = [&settings] {
            if (const std::shared_ptr<SVDocument> document = settings.document())
                document->updateAllSlidePreviews();
        };
    }
    // The order of the branches matters. File references are shared pointers too, so they must be
    // caught here before the get() branch, which drops null. QString is kept out of the list
    // branch by name because it also has size() and value_type. What is left, such as numbers,
    // flags, strings and sizes, takes the last branch.
    if constexpr (std::is_same_v<V, std::optional<QString>> || std::is_same_v<V, std::shared_ptr<SVMediaFileRef>>) {
        settings.genericSetOptional(name, value, storage, noUpdates, didChange);
    } else if constexpr (requires {
                             value.size();
                             typename V::value_type;
                         } &&
                         !std::is_same_v<V, QString>) {
        // Forwarded rather than copied, so the guide setters can move their vector all the way in.
        settings.genericSetArray(name, std::forward<Value>(value), storage, noUpdates, didChange);
    } else if constexpr (requires { value.get(); }) {
        if (value)
            settings.genericSet(name, value, storage, noUpdates, SVModelObject::Identity(), didChange);
    } else {
        settings.genericSet(name, value, storage, noUpdates, SVModelObject::Identity(), didChange);
    }
}

// Looks the options up under the stored key but announces the URL as "url", so the change carries
// the same name as the entry in the property table.
template <class V, class Value> void storeField(SVSettings &settings, Key key, Value &&value, V &storage)
{
    const QString stored = toString(key);
    storeField(settings, key == Key::url ? QStringLiteral("url") : stored, fields().updates(stored),
               std::forward<Value>(value), storage);
}

} // namespace

// ---- Values ----

std::optional<SVSettings::ResizeBehavior> SVSettings::Values::resizeBehaviorFromRaw(qint64 raw)
{
    // Guards the cast, which would accept other numbers as well: 0, 1 and 2 are the raw values of
    // none, crop and letterbox, while -1 or 3 gives nullopt.
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<ResizeBehavior>(raw);
}

QString SVSettings::Values::resizeBehaviorName(ResizeBehavior behavior)
{
    switch (behavior) {
    case ResizeBehavior::none:
        return QStringLiteral("none");
    case ResizeBehavior::crop:
        return QStringLiteral("crop");
    case ResizeBehavior::letterbox:
        return QStringLiteral("letterbox");
    }
    // Reached only for a value that matches no enumerator. The switch has no default branch, which
    // lets compilers warn when a new enumerator is not handled.
    return QString();
}

// setExpirationType() uses this purely as a validity test and stores the raw number itself, so the
// range here decides which types can be set.
std::optional<SVSettings::Values::ExpirationType> SVSettings::Values::expirationTypeFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<ExpirationType>(raw);
}

// Two weeks from now: 14 * 24 * 3600 = 1,209,600 seconds are added to the current UTC time, and
// storedDate() turns the result into whole seconds since the reference date.
double SVSettings::Values::defaultExpirationDate()
{
    return storedDate(QDateTime::currentDateTimeUtc().addSecs(14 * 24 * 3600));
}

// Stored dates count from this instant in UTC. Moving it would make numbers that are already
// stored mean different days.
QDateTime SVSettings::Values::referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

// Rounds down instead of towards zero, so times before the reference date behave like those after
// it: 1,500 ms after gives 1, and 1,500 ms before gives -2. An invalid date gives 0, which
// dateFromStored() reads back as the reference date.
double SVSettings::Values::storedDate(const QDateTime &date)
{
    if (!date.isValid())
        return 0.0;
    return std::floor(double(referenceDate().msecsTo(date)) / 1000.0);
}

QDateTime SVSettings::Values::dateFromStored(double seconds)
{
    // The bound keeps the multiplication below within qint64: 1e13 seconds are 1e16 milliseconds,
    // and the type ends near 9.2e18. NaN and the infinities are turned away too, since converting
    // them to an integer is undefined.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e13)
        return referenceDate();
    return referenceDate().addMSecs(qint64(std::floor(seconds)) * 1000);
}

// A fixed prefix and a new UUID, so each call gives a different identifier. Two settings share one
// only when it is set or copied.
QString SVSettings::Values::newIdentifier()
{
    return QStringLiteral("com.halvorn.slidovia.") + SVModelObject::newUUIDString();
}

// The colour, the transforms and the effects exist from the start, and storeField() ignores null
// for them later. description() depends on this, as it dereferences the colour and the transforms
// without a test. The file references are not created here, because they may be absent.
SVSettings::Values::Values()
    : identifier(newIdentifier()), backgroundColor(std::make_shared<SVColor>(0.0, 0.0, 0.0, 1.0)),
      backgroundTransform(std::make_shared<SVTransform>()), foregroundTransform(std::make_shared<SVTransform>()),
      cameraLayerTransform(std::make_shared<SVTransform>()),
      cameraLayerStrokeEffect(std::make_shared<SVStrokeEffectObject>()),
      cameraLayerShadowEffect(std::make_shared<SVShadowEffectObject>()),
      cameraLayerBackgroundRemovalEffect(std::make_shared<SVBackgroundRemovalEffectObject>()),
      expirationDate(defaultExpirationDate())
{
}

bool SVSettings::Values::operator==(const Values &other) const
{
    // Child objects are compared by content, so settings that hold separate copies can still be
    // equal. The camera layer size is compared edge by edge, which is exact, whereas QSizeF's own
    // == allows a small tolerance.
    return initialized == other.initialized && identifier == other.identifier && width == other.width &&
           height == other.height && resizeBehavior == other.resizeBehavior && loops == other.loops &&
           SVColor::areEqual(backgroundColor, other.backgroundColor) &&
           sameFile(backgroundFile, other.backgroundFile) &&
           sameTransform(backgroundTransform, other.backgroundTransform) &&
           backgroundOpacity == other.backgroundOpacity && backgroundLocked == other.backgroundLocked &&
           backgroundHidden == other.backgroundHidden && sameFile(foregroundFile, other.foregroundFile) &&
           sameTransform(foregroundTransform, other.foregroundTransform) &&
           foregroundOpacity == other.foregroundOpacity && foregroundLocked == other.foregroundLocked &&
           foregroundHidden == other.foregroundHidden && cameraLayerVisible == other.cameraLayerVisible &&
           cameraLayerSize.width() == other.cameraLayerSize.width() &&
           cameraLayerSize.height() == other.cameraLayerSize.height() &&
           sameTransform(cameraLayerTransform, other.cameraLayerTransform) &&
           sameEffect(cameraLayerStrokeEffect, other.cameraLayerStrokeEffect) &&
           sameEffect(cameraLayerShadowEffect, other.cameraLayerShadowEffect) && title == other.title &&
           subtitle == other.subtitle && notes == other.notes && author == other.author &&
           organization == other.organization && copyright == other.copyright && url == other.url &&
           email == other.email && mutedAudioTracks == other.mutedAudioTracks &&
           watermarkString == other.watermarkString && displayInfo == other.displayInfo &&
           expirationType == other.expirationType && expirationAllowedPlayCount == other.expirationAllowedPlayCount &&
           expirationRemainingPlayCount == other.expirationRemainingPlayCount && expirationDate == other.expirationDate;
}

// ---- Construction ----

SVSettings::SVSettings(const std::shared_ptr<SVDocument> &document) : SVSettings(document, document)
{
}

SVSettings::SVSettings(const std::shared_ptr<SVDocument> &document, const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent), m_snippetInfo(std::make_shared<SVSnippetInfo>())
{
    // Runs after the members are initialised and overwrites what Values() put there with the
    // user's preferences, where any are stored.
    setDefaultValues();
    // The snippet info gets its parent in setParentOfChildObjects(), once the settings live in a shared
    // pointer (make<SVSettings>() or the document's attaching).
}

SVSettings::~SVSettings() = default;

// ---- Property table ----

const platform::PropertyTable &SVSettings::staticPropertyTable()
{
    using S = SVSettings;
    // Built once, on first use, in layers: the base class's properties, then those from the field
    // table, then the entries written out below. The written-out ones send a write by key through
    // the member's setter, so its checks hold there as well; a width of 0, for example, is refused
    // either way.
    static const platform::PropertyTable table = [] {
        auto builder = platform::PropertyTable::derived<S>(SVModelObject::staticPropertyTable());
        propertyFields().addProperties(builder, &S::m_values,
                                       [](S &settings, const Field &field, auto &storage, const auto &value) {
                                           // A write by key ends in the same storeField() as the
                                           // named setters. The field entry is already at hand, so
                                           // its key and options are passed directly and need no
                                           // lookup.
                                           storeField(settings, field.key, field.updates, value, storage);
                                       });
        // Redeclared in place: the stage size stays positive and choosing a variant is a plain store.
        builder.property(toString(Key::width), &S::width, &S::setWidth)
            .withTraits(fields().find(toString(Key::width))->traits)
            .property(toString(Key::height), &S::height, &S::setHeight)
            .withTraits(fields().find(toString(Key::height))->traits)
            .property(toString(Key::playbackVariant), &S::playbackVariant, &S::setPlaybackVariant)
            .property(QStringLiteral("resizeBehavior"), &S::resizeBehavior, &S::setResizeBehavior)
            .offering({{0, QStringLiteral("ResizeBehavior.none")},
                       {1, QStringLiteral("ResizeBehavior.crop")},
                       {2, QStringLiteral("ResizeBehavior.letterbox")}})
            .property(toString(Key::cameraLayerSize), &S::cameraLayerSize, &S::setCameraLayerSize)
            .property(QStringLiteral("url"), &S::url, &S::setUrl)
            .property(toString(Key::expirationType), &S::expirationType, &S::setExpirationType)
            .property(toString(Key::expirationAllowedPlayCount), &S::expirationAllowedPlayCount,
                      &S::setExpirationAllowedPlayCount)
            .property(toString(Key::expirationRemainingPlayCount), &S::expirationRemainingPlayCount,
                      &S::setExpirationRemainingPlayCount)
            .property(toString(Key::expirationDate), &S::expirationDate, &S::setExpirationDate)
            .property(QStringLiteral("snippetInfo"), &S::snippetInfo, &S::setSnippetInfo)
            .readOnly(QStringLiteral("allVariants"), &S::allVariants);
        return builder.build();
    }();
    return table;
}

const SVFieldTraits *SVSettings::fieldTraits(QStringView key)
{
    // Stored keys are the property names, but for the URL's.
    if (key == u"url")
        return &fields().find(toString(Key::url))->traits;
    // A key has to be both a property and a stored field to get traits; anything else gives null.
    // The URL is answered above because its two names differ and this double lookup relies on a
    // single one.
    const Field *field = staticPropertyTable().find(key) ? fields().find(key) : nullptr;
    return field ? &field->traits : nullptr;
}

const platform::PropertyTable &SVSettings::propertyTable() const
{
    return staticPropertyTable();
}

// ---- Setters ----

void SVSettings::setInitialized(bool initialized)
{
    storeField(*this, Key::initialized, initialized, m_values.initialized);
}

void SVSettings::setIdentifier(const QString &identifier)
{
    storeField(*this, Key::identifier, identifier, m_values.identifier);
}

// Zero and negative widths are dropped without a notification or an undo step. setDefaultValues()
// bypasses this setter and therefore repeats the test.
void SVSettings::setWidth(qint64 width)
{
    if (width > 0)
        storeField(*this, Key::width, width, m_values.width);
}

// Follows the same rule as setWidth(): the height changes only for a positive value.
void SVSettings::setHeight(qint64 height)
{
    if (height > 0)
        storeField(*this, Key::height, height, m_values.height);
}

void SVSettings::setLoops(bool loops)
{
    storeField(*this, Key::loops, loops, m_values.loops);
}

// Nothing is announced, no lock is tested and no undo step is registered, so observers do not hear
// of a new variant from here.
void SVSettings::setPlaybackVariant(const std::optional<QString> &playbackVariant)
{
    m_values.playbackVariant = playbackVariant;
}

// Written out by hand because the field is an enum while the property is a plain number. A locked
// object or an equal value returns before anything is announced.
void SVSettings::setResizeBehavior(qint64 resizeBehavior)
{
    if (locked() || resizeBehavior == static_cast<qint64>(m_values.resizeBehavior))
        return;
    publishObjectWillChange();
    willChangeValue(QStringLiteral("resizeBehavior"));
    const qint64 previous = static_cast<qint64>(m_values.resizeBehavior);
    // Going through the checked conversion keeps a number outside 0 to 2 out of the enum; the
    // field then stays as it was.
    if (const auto behavior = Values::resizeBehaviorFromRaw(resizeBehavior))
        m_values.resizeBehavior = *behavior;
    didChangeValue(QStringLiteral("resizeBehavior"));
    // The step holds the former raw value and calls this setter again when it runs, which
    // registers the opposite step in turn.
    registerUndo(QStringLiteral("resizeBehavior"),
                 [previous](SVModelObject &target) { static_cast<SVSettings &>(target).setResizeBehavior(previous); });
}

// Null is ignored, because storeField() treats the colour as a child that must exist. The same
// goes for the transform and effect setters below.
void SVSettings::setBackgroundColor(const std::shared_ptr<SVColor> &backgroundColor)
{
    storeField(*this, Key::backgroundColor, backgroundColor, m_values.backgroundColor);
}

// Null is a valid argument here, unlike for the colour: file references take the optional branch
// of storeField(), so the background file can be removed.
void SVSettings::setBackgroundFile(const std::shared_ptr<SVMediaFileRef> &backgroundFile)
{
    storeField(*this, Key::backgroundFile, backgroundFile, m_values.backgroundFile);
}

void SVSettings::setBackgroundTransform(const std::shared_ptr<SVTransform> &backgroundTransform)
{
    storeField(*this, Key::backgroundTransform, backgroundTransform, m_values.backgroundTransform);
}

void SVSettings::setBackgroundOpacity(double backgroundOpacity)
{
    storeField(*this, Key::backgroundOpacity, backgroundOpacity, m_values.backgroundOpacity);
}

void SVSettings::setBackgroundLocked(bool backgroundLocked)
{
    storeField(*this, Key::backgroundLocked, backgroundLocked, m_values.backgroundLocked);
}

void SVSettings::setBackgroundHidden(bool backgroundHidden)
{
    storeField(*this, Key::backgroundHidden, backgroundHidden, m_values.backgroundHidden);
}

void SVSettings::setForegroundFile(const std::shared_ptr<SVMediaFileRef> &foregroundFile)
{
    storeField(*this, Key::foregroundFile, foregroundFile, m_values.foregroundFile);
}

void SVSettings::setForegroundTransform(const std::shared_ptr<SVTransform> &foregroundTransform)
{
    storeField(*this, Key::foregroundTransform, foregroundTransform, m_values.foregroundTransform);
}

void SVSettings::setForegroundOpacity(double foregroundOpacity)
{
    storeField(*this, Key::foregroundOpacity, foregroundOpacity, m_values.foregroundOpacity);
}

void SVSettings::setForegroundLocked(bool foregroundLocked)
{
    storeField(*this, Key::foregroundLocked, foregroundLocked, m_values.foregroundLocked);
}

void SVSettings::setForegroundHidden(bool foregroundHidden)
{
    storeField(*this, Key::foregroundHidden, foregroundHidden, m_values.foregroundHidden);
}

void SVSettings::setCameraLayerVisible(bool cameraLayerVisible)
{
    storeField(*this, Key::cameraLayerVisible, cameraLayerVisible, m_values.cameraLayerVisible);
}

void SVSettings::setCameraLayerSize(const QSizeF &cameraLayerSize)
{
    storeField(*this, Key::cameraLayerSize, cameraLayerSize, m_values.cameraLayerSize);
}

void SVSettings::setCameraLayerTransform(const std::shared_ptr<SVTransform> &cameraLayerTransform)
{
    storeField(*this, Key::cameraLayerTransform, cameraLayerTransform, m_values.cameraLayerTransform);
}

void SVSettings::setCameraLayerStrokeEffect(const std::shared_ptr<SVStrokeEffectObject> &effect)
{
    storeField(*this, Key::cameraLayerStrokeEffect, effect, m_values.cameraLayerStrokeEffect);
}

void SVSettings::setCameraLayerShadowEffect(const std::shared_ptr<SVShadowEffectObject> &effect)
{
    storeField(*this, Key::cameraLayerShadowEffect, effect, m_values.cameraLayerShadowEffect);
}

// Passes a name from storedKey() and default options itself, where the other setters give a Key
// and let the overload look both up.
void SVSettings::setCameraLayerBackgroundRemovalEffect(const std::shared_ptr<SVBackgroundRemovalEffectObject> &effect)
{
    storeField(*this, storedKey("cameraLayerBackgroundRemovalEffect"), SVUpdateOptions(), effect,
               m_values.cameraLayerBackgroundRemovalEffect);
}

void SVSettings::setTitle(const QString &title)
{
    storeField(*this, Key::title, title, m_values.title);
}

void SVSettings::setSubtitle(const QString &subtitle)
{
    storeField(*this, Key::subtitle, subtitle, m_values.subtitle);
}

void SVSettings::setNotes(const QString &notes)
{
    storeField(*this, Key::notes, notes, m_values.notes);
}

void SVSettings::setAuthor(const QString &author)
{
    storeField(*this, Key::author, author, m_values.author);
}

void SVSettings::setOrganization(const QString &organization)
{
    storeField(*this, Key::organization, organization, m_values.organization);
}

void SVSettings::setCopyright(const QString &copyright)
{
    storeField(*this, Key::copyright, copyright, m_values.copyright);
}

// Observers are told of "url" here, not of the key under which the field table holds the value.
// The Key overload of storeField() makes that switch.
void SVSettings::setUrl(const QString &url)
{
    storeField(*this, Key::url, url, m_values.url);
}

void SVSettings::setEmail(const QString &email)
{
    storeField(*this, Key::email, email, m_values.email);
}

// Takes the same steps as setResizeBehavior(), but the field stays a raw number: 2 passes the test
// and is stored as it is, while 3 leaves the field unchanged.
void SVSettings::setExpirationType(qint64 expirationType)
{
    if (locked() || expirationType == m_values.expirationType)
        return;
    const QString key = toString(Key::expirationType);
    publishObjectWillChange();
    willChangeValue(key);
    const qint64 previous = m_values.expirationType;
    if (Values::expirationTypeFromRaw(expirationType))
        m_values.expirationType = expirationType;
    didChangeValue(key);
    registerUndo(key,
                 [previous](SVModelObject &target) { static_cast<SVSettings &>(target).setExpirationType(previous); });
}

// A plain announced store: no lock test and no undo step.
template <class T> void SVSettings::storeUnchecked(Key key, const T &value, T &storage)
{
    const QString name = toString(key);
    // The new value is not compared with the old one, so storing an equal value is announced as
    // well.
    publishObjectWillChange();
    willChangeValue(name);
    storage = value;
    didChangeValue(name);
}

void SVSettings::setExpirationAllowedPlayCount(qint64 count)
{
    storeUnchecked(Key::expirationAllowedPlayCount, count, m_values.expirationAllowedPlayCount);
}

void SVSettings::setExpirationRemainingPlayCount(qint64 count)
{
    storeUnchecked(Key::expirationRemainingPlayCount, count, m_values.expirationRemainingPlayCount);
}

void SVSettings::setExpirationDate(double secondsSinceReferenceDate)
{
    // A date that is no number stays out: the player could not read it.
    if (!std::isfinite(secondsSinceReferenceDate))
        return;
    // Tells a date that was set from one that defaultExpirationDate() made up. It is raised before
    // the store, so whoever is notified of the new date already sees the flag.
    m_values.expirationDateGiven = true;
    // Rounded down as in storedDate(), so the field keeps whole seconds: 86400.9 is stored as
    // 86400.
    storeUnchecked(Key::expirationDate, std::floor(secondsSinceReferenceDate), m_values.expirationDate);
}

// Refusing null keeps the member set, as the constructor left it. copy(), description() and
// operator== dereference it without a test.
void SVSettings::setSnippetInfo(const std::shared_ptr<SVSnippetInfo> &snippetInfo)
{
    if (!snippetInfo || snippetInfo == m_snippetInfo)
        return;
    willChangeValue(QStringLiteral("snippetInfo"));
    // The exchange keeps the old object alive in a local pointer. The undo step below captures
    // that pointer, so undoing brings back the very same object and not a copy.
    const std::shared_ptr<SVSnippetInfo> previous = std::exchange(m_snippetInfo, snippetInfo);
    publishObjectWillChange();
    // The old object loses its document and parent before the new one gets them, so only the
    // current snippet info stays linked to these settings.
    unlinkChild(previous);
    linkChild(m_snippetInfo);
    didChangeValue(QStringLiteral("snippetInfo"));
    registerUndo(QStringLiteral("snippetInfo"),
                 [previous](SVModelObject &target) { static_cast<SVSettings &>(target).setSnippetInfo(previous); });
}

void SVSettings::setMutedAudioTracks(const std::vector<qint64> &mutedAudioTracks)
{
    storeField(*this, Key::mutedAudioTracks, mutedAudioTracks, m_values.mutedAudioTracks);
}

// nullopt is a value of its own and is passed on through the optional setter, not folded into an
// empty string.
void SVSettings::setWatermarkString(const std::optional<QString> &watermarkString)
{
    storeField(*this, Key::watermarkString, watermarkString, m_values.watermarkString);
}

void SVSettings::setDisplayInfo(bool displayInfo)
{
    storeField(*this, Key::displayInfo, displayInfo, m_values.displayInfo);
}

// Replaces the whole list as one change. Single guides go in and out through insertGuide() and
// removeGuide(), which register an undo step for each guide.
void SVSettings::setCustomHorizontalGuides(std::vector<std::shared_ptr<SVCustomGuide>> guides)
{
    storeField(*this, Key::customHorizontalGuides, std::move(guides), m_values.customHorizontalGuides);
}

void SVSettings::setCustomVerticalGuides(std::vector<std::shared_ptr<SVCustomGuide>> guides)
{
    storeField(*this, Key::customVerticalGuides, std::move(guides), m_values.customVerticalGuides);
}

// ---- Guide lists ----

qsizetype SVSettings::countOfCustomHorizontalGuides() const
{
    return static_cast<qsizetype>(m_values.customHorizontalGuides.size());
}

// An index outside the list gives a new guide at 0.0 that does not belong to the settings, so
// changing it has no effect on them. With two guides, 0 and 1 return the stored objects, while -1
// and 2 return such a detached one.
std::shared_ptr<SVCustomGuide> SVSettings::objectInCustomHorizontalGuides(qsizetype index) const
{
    if (index < 0 || index >= countOfCustomHorizontalGuides())
        return std::make_shared<SVCustomGuide>(0.0);
    return m_values.customHorizontalGuides[static_cast<std::size_t>(index)];
}

// An index equal to the count appends. The final true makes the undo step remove from the
// horizontal list again.
void SVSettings::insertObjectInCustomHorizontalGuides(const std::shared_ptr<SVCustomGuide> &guide, qsizetype index)
{
    insertGuide(m_values.customHorizontalGuides, QStringLiteral("customHorizontalGuides"),
                QStringLiteral("insertObject(_:inCustomHorizontalGuidesAtIndex:)"), guide, index, true);
}

// The final true sends the guide back to the horizontal list when the removal is undone.
void SVSettings::removeObjectFromCustomHorizontalGuidesAtIndex(qsizetype index)
{
    removeGuide(m_values.customHorizontalGuides, QStringLiteral("customHorizontalGuides"),
                QStringLiteral("removeObjectFromCustomHorizontalGuidesAtIndex(_:)"), index, true);
}

qsizetype SVSettings::countOfCustomVerticalGuides() const
{
    return static_cast<qsizetype>(m_values.customVerticalGuides.size());
}

// Treats an index outside the list like the horizontal getter does, with a detached guide at 0.0.
std::shared_ptr<SVCustomGuide> SVSettings::objectInCustomVerticalGuides(qsizetype index) const
{
    if (index < 0 || index >= countOfCustomVerticalGuides())
        return std::make_shared<SVCustomGuide>(0.0);
    return m_values.customVerticalGuides[static_cast<std::size_t>(index)];
}

// The final false ties the undo step to the vertical list; it has to match the list and key passed
// with it.
void SVSettings::insertObjectInCustomVerticalGuides(const std::shared_ptr<SVCustomGuide> &guide, qsizetype index)
{
    insertGuide(m_values.customVerticalGuides, QStringLiteral("customVerticalGuides"),
                QStringLiteral("insertObject(_:inCustomVerticalGuidesAtIndex:)"), guide, index, false);
}

void SVSettings::removeObjectFromCustomVerticalGuidesAtIndex(qsizetype index)
{
    removeGuide(m_values.customVerticalGuides, QStringLiteral("customVerticalGuides"),
                QStringLiteral("removeObjectFromCustomVerticalGuidesAtIndex(_:)"), index, false);
}

// Serves both guide lists. The list, the key and the flag must all mean the same one: the first
// two are used for the change made now, while the flag alone decides which list the undo step
// works on.
void SVSettings::insertGuide(std::vector<std::shared_ptr<SVCustomGuide>> &list, const QString &key,
                             const QString &undoName, const std::shared_ptr<SVCustomGuide> &guide, qsizetype index,
                             bool horizontal)
{
    // The caller keeps the index within 0...count; an index past that would corrupt the list, so it is
    // refused rather than trusted.
    if (!guide || index < 0 || index > static_cast<qsizetype>(list.size()))
        return;
    // Called with its class name, so exactly this version runs, whatever a class in between
    // declares. It has to come before the list changes.
    platform::Object::publishObjectWillChange();
    // Captures the index and the flag but not the list reference, since the step runs later on the
    // target it is given. It goes through the public remove method, which checks the index again
    // and registers the opposite step.
    insertListChild(list, guide, index, key, undoName, [index, horizontal](SVModelObject &target) {
        auto &settings = static_cast<SVSettings &>(target);
        if (horizontal)
            settings.removeObjectFromCustomHorizontalGuidesAtIndex(index);
        else
            settings.removeObjectFromCustomVerticalGuidesAtIndex(index);
    });
}

void SVSettings::removeGuide(std::vector<std::shared_ptr<SVCustomGuide>> &list, const QString &key,
                             const QString &undoName, qsizetype index, bool horizontal)
{
    // The upper bound is one lower than for inserting: in a list of three, index 3 is a valid
    // place to insert but holds nothing to remove.
    if (index < 0 || index >= static_cast<qsizetype>(list.size()))
        return;
    platform::Object::publishObjectWillChange();
    // The last argument is a factory: it receives the removed guide and returns the undo step for
    // it. That step owns the guide through its shared pointer, so the guide stays alive until it
    // is put back at its old index.
    removeListChild<SVCustomGuide>(list, index, key, undoName,
                                   [index, horizontal](const std::shared_ptr<SVCustomGuide> &guide) -> UndoHandler {
                                       return [guide, index, horizontal](SVModelObject &target) {
                                           auto &settings = static_cast<SVSettings &>(target);
                                           if (horizontal)
                                               settings.insertObjectInCustomHorizontalGuides(guide, index);
                                           else
                                               settings.insertObjectInCustomVerticalGuides(guide, index);
                                       };
                                   });
}

// ---- Links ----

std::vector<std::shared_ptr<SVModelObject>> SVSettings::childObjects() const
{
    // The snippet info lives outside m_values, so it is handed to the table separately. The link
    // methods below reach exactly the children returned here, so an object left out would get no
    // document or parent from them.
    return fields().children(m_values, StoredSnippet{m_snippetInfo});
}

void SVSettings::linkChild(const std::shared_ptr<SVModelObject> &child)
{
    if (!child)
        return;
    // lock() gives null while no shared pointer owns the settings, for instance during
    // construction. The parent is then filled in by a later setParentOfChildObjects().
    child->setParent(weak_from_this().lock());
    child->setDocument(document());
}

// Undoes linkChild() in reverse order: first the document goes, then the parent. A null child is
// allowed, so callers need no test.
void SVSettings::unlinkChild(const std::shared_ptr<SVModelObject> &child)
{
    if (!child)
        return;
    child->setDocument(nullptr);
    child->setParent(nullptr);
}

void SVSettings::setDocument(const std::shared_ptr<SVDocument> &document)
{
    // The base comes first, so document() already returns the new document while the children are
    // being told. Null is passed down in the same way and detaches them.
    SVModelObject::setDocument(document);
    for (const auto &child : childObjects())
        child->setDocument(document);
}

void SVSettings::setParent(const std::shared_ptr<platform::Object> &parent)
{
    // A wrong owner is a programming error; it is refused before anything is linked.
    if (parent && !std::dynamic_pointer_cast<SVDocument>(parent))
        throw Error(Errors::inconsistentState, QStringLiteral("'parent' must be of type SVDocument"));
    // Reached with a document or with null, as other types have thrown by now and left the
    // settings unchanged. The children are linked afterwards, once the settings have their own
    // parent.
    SVModelObject::setParent(parent);
    setParentOfChildObjects();
}

void SVSettings::setParentOfChildObjects()
{
    SVModelObject::setParentOfChildObjects();
    // Children need a shared pointer to their parent, and there is none until one owns the
    // settings. A call before that links nothing, so another must follow, as setParent() makes
    // one.
    const std::shared_ptr<platform::Object> self = weak_from_this().lock();
    if (!self)
        return;
    for (const auto &child : childObjects())
        child->setParent(self);
}

void SVSettings::documentWillClose()
{
    // The children hear of the closing first, before the base class does its own part for the
    // settings.
    for (const auto &child : childObjects())
        child->documentWillClose();
    SVModelObject::documentWillClose();
}

// ---- Defaults for new slideshows ----

QString SVSettings::defaultKey(const QString &key)
{
    // Turns a field's key into the name of its preference. Reading and writing both come through
    // here, so they cannot drift apart.
    return SVModelPreferences::shared().slideshowSettings.keyFor(key);
}

// An unset preference arrives as an invalid QVariant and becomes nullopt, so callers can tell
// "nothing stored" from a stored false, 0 or empty text.
std::optional<QVariant> SVSettings::defaultValue(const QString &key)
{
    const QVariant value = platform::prefs().value(defaultKey(key));
    if (!value.isValid())
        return std::nullopt;
    return value;
}

void SVSettings::setDefaultValue(const QVariant &value, const QString &key)
{
    platform::prefs().setValue(defaultKey(key), value);
}

// Gives empty text when there is no current account, and the default author is then empty as well.
QString SVSettings::currentUserFullName()
{
    const std::optional<platform::UserAccount> account = platform::UserAccount::current();
    return account ? account->fullName : QString();
}

// Writes to m_values directly, so filling in defaults announces nothing and leaves no undo step.
// Each preference is tested for its type first, and one of another type counts as not stored.
void SVSettings::setDefaultValues()
{
    const auto integer = [](Key key) -> std::optional<qint64> {
        const auto value = defaultValue(toString(key));
        if (!value)
            return std::nullopt;
        // Tests the stored type because toLongLong() would also convert others: a double or the
        // text "1920" gives nullopt here.
        const int type = value->metaType().id();
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
            type == QMetaType::ULongLong)
            return value->toLongLong();
        return std::nullopt;
    };
    // Leaves the field alone unless a string is stored. A stored empty string does replace the
    // field's value.
    const auto text = [](Key key, QString &field) {
        const auto value = defaultValue(toString(key));
        if (value && value->metaType().id() == QMetaType::QString)
            field = value->toString();
    };

    // Keeps sizes positive, as the setters would: a stored 1280 is used, while 0, -5 or no number
    // gives the fallback.
    const auto extent = [&integer](Key key, qint64 fallback) {
        const std::optional<qint64> stored = integer(key);
        return stored && *stored > 0 ? *stored : fallback;
    };
    m_values.width = extent(Key::width, 3840);
    m_values.height = extent(Key::height, 2160);
    // Falls back twice. With nothing stored the raw value is 1, which is crop; a stored number out
    // of range, such as 7, converts to nullopt and becomes crop too.
    m_values.resizeBehavior =
        Values::resizeBehaviorFromRaw(integer(Key::resizeBehavior).value_or(1)).value_or(ResizeBehavior::crop);
    const auto loops = defaultValue(toString(Key::loops));
    // True only for a stored bool that is true; a stored number 1 has another type and counts as
    // false.
    m_values.loops = loops && loops->metaType().id() == QMetaType::Bool && loops->toBool();
    const auto color = defaultValue(toString(Key::backgroundColor));
    if (color && color->metaType().id() == QMetaType::QVariantMap) {
        const platform::PlistValue dictionary = platform::PlistValue::fromVariant(*color);
        if (const platform::PlistDictionary *components = dictionary.dictionaryIf()) {
            m_values.backgroundColor = std::make_shared<SVColor>(*components, document(), nullptr);
            m_values.backgroundColor->setDocument(document());
            // Skipped while the constructor runs, since no shared pointer owns the settings yet.
            // When the defaults are applied later, the new colour has to be linked here because it
            // replaces one that was already linked.
            if (const std::shared_ptr<platform::Object> self = weak_from_this().lock())
                m_values.backgroundColor->setParent(self);
        }
    }
    text(Key::title, m_values.title);
    text(Key::subtitle, m_values.subtitle);
    text(Key::notes, m_values.notes);
    // A stored string wins even when it is empty. The account's full name is used only when no
    // string is stored.
    const auto author = defaultValue(toString(Key::author));
    m_values.author =
        author && author->metaType().id() == QMetaType::QString ? author->toString() : currentUserFullName();
    text(Key::organization, m_values.organization);
    text(Key::copyright, m_values.copyright);
    text(Key::url, m_values.url);
    text(Key::email, m_values.email);
}

// Runs the setters of dst, so their rules apply there: a locked target can refuse values, changes
// are announced and undo steps are registered. A null on either side, or the same object on both,
// does nothing.
void SVSettings::copy(const std::shared_ptr<const SVSettings> &src, const std::shared_ptr<SVSettings> &dst)
{
    if (!src || !dst || src == dst)
        return;
    const Values &from = src->m_values;
    dst->setInitialized(from.initialized);
    dst->setIdentifier(from.identifier);
    dst->setWidth(from.width);
    dst->setHeight(from.height);
    dst->setResizeBehavior(static_cast<qint64>(from.resizeBehavior));
    dst->setLoops(from.loops);
    // The colour is updated inside the object dst already has, so no pointer changes hands and its
    // links stay as they are.
    if (from.backgroundColor && dst->m_values.backgroundColor)
        SVColor::copy(*from.backgroundColor, *dst->m_values.backgroundColor);

    // Model objects are handed over as copies of their own: sharing one would leave it in two documents,
    // re-parented to whichever settings took it last.
    if (!sameFile(from.backgroundFile, dst->m_values.backgroundFile))
        dst->setBackgroundFile(copiedFile(from.backgroundFile));
    // Without this test each call would put in a fresh object, even when the content is the same.
    if (!sameTransform(from.backgroundTransform, dst->m_values.backgroundTransform))
        dst->setBackgroundTransform(SVTransform::withTransform(*from.backgroundTransform));
    dst->setBackgroundOpacity(from.backgroundOpacity);
    dst->setBackgroundLocked(from.backgroundLocked);
    dst->setBackgroundHidden(from.backgroundHidden);
    if (!sameFile(from.foregroundFile, dst->m_values.foregroundFile))
        dst->setForegroundFile(copiedFile(from.foregroundFile));
    if (!sameTransform(from.foregroundTransform, dst->m_values.foregroundTransform))
        dst->setForegroundTransform(SVTransform::withTransform(*from.foregroundTransform));
    dst->setForegroundOpacity(from.foregroundOpacity);
    dst->setForegroundLocked(from.foregroundLocked);
    dst->setForegroundHidden(from.foregroundHidden);
    dst->setTitle(from.title);
    dst->setSubtitle(from.subtitle);
    dst->setNotes(from.notes);
    dst->setAuthor(from.author);
    dst->setOrganization(from.organization);
    dst->setCopyright(from.copyright);
    dst->setUrl(from.url);
    dst->setEmail(from.email);
    dst->setExpirationType(from.expirationType);
    dst->setExpirationAllowedPlayCount(from.expirationAllowedPlayCount);
    dst->setExpirationRemainingPlayCount(from.expirationRemainingPlayCount);
    dst->setExpirationDate(from.expirationDate);
    const SVSnippetInfo::Values &snippet = src->m_snippetInfo->values();
    const SVSnippetInfo::Values &ownSnippet = dst->m_snippetInfo->values();
    // A different groupID is enough to cause a copy, whether or not == looks at it.
    if (!(snippet == ownSnippet) || snippet.groupID != ownSnippet.groupID) {
        auto copied = std::make_shared<SVSnippetInfo>();
        // Filled in before it is handed over, so observers of dst meet only the finished snippet
        // info.
        copied->setValues(snippet);
        dst->setSnippetInfo(copied);
    }
    dst->setMutedAudioTracks(from.mutedAudioTracks);
    dst->setWatermarkString(from.watermarkString);
    dst->setDisplayInfo(from.displayInfo);
    // Compares positions in order, not objects: {0.25, 0.5} against another list of 0.25 and 0.5
    // leaves dst alone, while {0.5, 0.25} replaces its list.
    if (guideValues(from.customHorizontalGuides) != guideValues(dst->m_values.customHorizontalGuides))
        dst->setCustomHorizontalGuides(copiedGuides(from.customHorizontalGuides));
    if (guideValues(from.customVerticalGuides) != guideValues(dst->m_values.customVerticalGuides))
        dst->setCustomVerticalGuides(copiedGuides(from.customVerticalGuides));
}

bool SVSettings::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    // The result is true when the base or at least one child changed something.
    bool changed = SVModelObject::upgrade(targetVersion, settings);
    const std::shared_ptr<SVModelObject> children[] = {
        m_values.backgroundColor,         m_values.backgroundFile,          m_values.backgroundTransform,
        m_values.foregroundFile,          m_values.foregroundTransform,     m_values.cameraLayerTransform,
        m_values.cameraLayerStrokeEffect, m_values.cameraLayerShadowEffect,
    };
    for (const auto &child : children) {
        // The child's upgrade sits in the condition and the loop has no early exit, so each child
        // present is upgraded even after an earlier one reported a change. Absent file references
        // are skipped.
        if (child && child->upgrade(targetVersion, settings))
            changed = true;
    }
    return changed;
}

QString SVSettings::description() const
{
    const QString indent = descriptionIndent();
    QString text;
    // Puts the indent in front and a line break behind, so each field only supplies its own text.
    // Nested descriptions are inserted as they come.
    const auto line = [&](const QString &content) { text += indent + content + QLatin1Char('\n'); };
    const auto fileText = [](const std::shared_ptr<SVMediaFileRef> &file) {
        return file ? file->description() : QStringLiteral("nil");
    };
    // Turned into text first so that join() can set the commas: tracks 1 and 3 print as [1, 3],
    // and an empty list prints as [].
    QStringList tracks;
    for (const qint64 track : m_values.mutedAudioTracks)
        tracks << QString::number(track);

    line(QStringLiteral("SVSettings"));
    line(QStringLiteral("{"));
    line(QStringLiteral("    identifier = ") + m_values.identifier);
    line(QStringLiteral("    width = ") + QString::number(m_values.width));
    line(QStringLiteral("    height = ") + QString::number(m_values.height));
    line(QStringLiteral("    loops = ") + boolText(m_values.loops));
    line(QStringLiteral("    resizeBehavior = ") + Values::resizeBehaviorName(m_values.resizeBehavior));
    // Dereferenced without a test, as are the transforms, because Values() creates them and the
    // setters ignore null. Files may be absent and go through fileText(), which prints "nil".
    line(QStringLiteral("    backgroundColor = ") + m_values.backgroundColor->description());
    line(QStringLiteral("    backgroundFile =  ") + fileText(m_values.backgroundFile));
    line(QStringLiteral("    backgroundTransform = ") + m_values.backgroundTransform->description());
    line(QStringLiteral("    backgroundOpacity = ") + realText(m_values.backgroundOpacity));
    line(QStringLiteral("    backgroundLocked = ") + boolText(m_values.backgroundLocked));
    line(QStringLiteral("    backgroundHidden = ") + boolText(m_values.backgroundHidden));
    line(QStringLiteral("    foregroundFile =  ") + fileText(m_values.foregroundFile));
    line(QStringLiteral("    foregroundTransform = ") + m_values.foregroundTransform->description());
    line(QStringLiteral("    foregroundOpacity = ") + realText(m_values.foregroundOpacity));
    line(QStringLiteral("    foregroundLocked = ") + boolText(m_values.foregroundLocked));
    line(QStringLiteral("    foregroundHidden = ") + boolText(m_values.foregroundHidden));
    line(QStringLiteral("    title = ") + quoted(m_values.title));
    line(QStringLiteral("    subtitle = ") + quoted(m_values.subtitle));
    line(QStringLiteral("    notes = ") + quoted(m_values.notes));
    line(QStringLiteral("    author = ") + quoted(m_values.author));
    line(QStringLiteral("    organization = ") + quoted(m_values.organization));
    line(QStringLiteral("    copyright = ") + quoted(m_values.copyright));
    line(QStringLiteral("    url = ") + quoted(m_values.url));
    line(QStringLiteral("    email = ") + quoted(m_values.email));
    line(QStringLiteral("    mutedAudioTracks = [") + tracks.join(QStringLiteral(", ")) + QLatin1Char(']'));
    line(QStringLiteral("    snippetInfo = ") + m_snippetInfo->description());
    line(QStringLiteral("}"));
    return text;
}

// Compares content only. The document and the parent play no part, so settings of two different
// documents can be equal.
bool SVSettings::operator==(const SVSettings &other) const
{
    return m_values == other.m_values && *m_snippetInfo == *other.m_snippetInfo;
}
