/*
 * Builds the tables that tell an object editor which rows to show for a slide, its transition,
 * chapter, layers, audio items and audio markers, and for the settings. A table is a
 * function-local static, built on the first call and returned by reference afterwards, so its rows
 * capture keys and helpers but no model object; the object arrives through the context whenever a
 * row is made. Slide rows open groups whose bodies create further object views with the layer,
 * audio, transition or chapter table, down to single markers and envelopes. Whether a group is
 * open is kept in the shared editor state under the object's uuid, so it outlives the widgets.
 * Button and field callbacks mostly hold weak pointers and lock them on use, because a widget can
 * outlast its object.
 */
#include "SVClassEditors.h"

#include "SVEditorRows.h"
#include "SVEffectEditors.h"
#include "SVMacDocumentEditView.h"
#include "SVMediaFileActions.h"
#include "SVValueEditViews.h"

#include "document/SVCacheFileRef.h"
#include "document/SVMediaFileRef.h"
#include "effects/SVEffectKindRow.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVAudioMarker.h"
#include "model/SVCustomGuide.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"
#include "optionsviews/SVMacTransitionTypeInspectorView.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVEditRows.h"
#include "platform/widgets/HVLabelView.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using Context = SVEditorContext;
using EditorOf = const SVClassEditor &(*)();

// The keys of every effect slot, in the table's order.
QStringList effectSlotKeys()
{
    QStringList keys;
    for (const SVEffectKindRow &row : SVEffectKindRow::all())
        keys << row.slotKey;
    return keys;
}

// An element group of a list: one group per element, keyed by the element's identity.
void addElementGroups(QVBoxLayout *layout, const std::vector<std::shared_ptr<SVModelObject>> &elements,
                      const std::function<QString(const SVModelObject &)> &title, EditorOf editor,
                      const std::shared_ptr<SVEditorState> &state)
{
    // Null elements are skipped, because both the title function and the group dereference the
    // element. The table arrives as a function pointer and is fetched per element, which costs
    // little: the call returns the same static table each time.
    for (const auto &element : elements) {
        if (element)
            layout->addWidget(sveditors::objectGroup(title(*element), element, editor(), state));
    }
}

// Copies the pointers into a vector of base-class pointers, which a vector of derived pointers
// does not convert to by itself. The objects stay shared with the source list, and null entries
// stay null for the caller to skip.
template <class T>
std::vector<std::shared_ptr<SVModelObject>> asModelObjects(const std::vector<std::shared_ptr<T>> &list)
{
    return {list.begin(), list.end()};
}

// The position of a guide of the list: a field made for a guide that has left the list since (removed before
// the editor made itself anew) takes no input, so that undoing the removal brings the guide back as it was.
platform::Binding<double> guideBinding(const std::weak_ptr<SVSettings> &settings,
                                       const std::shared_ptr<SVCustomGuide> &guide, bool horizontal)
{
    const platform::Binding<double> value = sveditor::numberBinding(guide, QStringLiteral("value"));
    const std::weak_ptr<SVCustomGuide> weakGuide = guide;
    // Reading goes straight to the guide, even after it has left the list; the membership test
    // guards writing alone.
    return platform::Binding<double>([value] { return value.value(); },
                                     [settings, weakGuide, horizontal, value](const double &position) {
                                         // Both weak pointers must lock before a write: the
                                         // settings, to look at the list, and the guide, to find
                                         // it there.
                                         const auto live = settings.lock();
                                         const auto kept = weakGuide.lock();
                                         if (!live || !kept)
                                             return;
                                         // The list is read at the time of the write, not when the
                                         // field was made, because the point is to notice a
                                         // removal that happened in between.
                                         const auto &list =
                                             horizontal ? live->customHorizontalGuides() : live->customVerticalGuides();
                                         // The search compares pointers, not positions, so two
                                         // guides that both stand at 0 are still told apart and a
                                         // typed value reaches the guide its field was made for.
                                         if (std::find(list.begin(), list.end(), kept) != list.end())
                                             value.setValue(position);
                                     });
}

// The custom guides of one direction: plus appends a guide at 0, minus removes the last, one field each.
SVEditorRow guidesRow(const QString &key, bool horizontal)
{
    // The row is stored in the static settings table, so this closure holds just the key and the
    // direction; the settings are taken from the context each time the row is made.
    return {key, [key, horizontal](const Context &context) -> QWidget * {
                const auto settings = std::static_pointer_cast<SVSettings>(context.object);
                const std::weak_ptr<SVSettings> weak = settings;
                const std::vector<HVSymbolButton *> buttons = svrows::listButtons<SVSettings>(
                    settings, key,
                    {[horizontal](const SVSettings &s) {
                         // The count and the two edits below branch on the same flag, and so do
                         // the list read for the fields and the one searched in the binding. They
                         // have to agree: a mixed pair would add to one direction and remove from
                         // the other.
                         return horizontal ? s.countOfCustomHorizontalGuides() : s.countOfCustomVerticalGuides();
                     },
                     [horizontal](SVSettings &s, qsizetype at) {
                         // The index is handed in by the list buttons, so the insertion does no
                         // counting of its own.
                         auto guide = SVModelObject::make<SVCustomGuide>(0.0);
                         if (horizontal)
                             s.insertObjectInCustomHorizontalGuides(guide, at);
                         else
                             s.insertObjectInCustomVerticalGuides(guide, at);
                     },
                     [horizontal](SVSettings &s, qsizetype at) {
                         if (horizontal)
                             s.removeObjectFromCustomHorizontalGuidesAtIndex(at);
                         else
                             s.removeObjectFromCustomVerticalGuidesAtIndex(at);
                     }});
                // The fields mirror the list as it is now. A guide added or removed later gets or
                // loses its field when the row is made again, not through this loop.
                const auto &guides = horizontal ? settings->customHorizontalGuides() : settings->customVerticalGuides();
                std::vector<std::pair<QString, QWidget *>> fields;
                for (const auto &guide : guides) {
                    // The binding receives the settings as a weak pointer, so a field left on
                    // screen does not keep the settings alive through it.
                    auto *field = new HVNumberField(guideBinding(weak, guide, horizontal));
                    field->setObjectName(QStringLiteral("value"));
                    fields.emplace_back(QString(), field);
                }
                // Without guides the list of fields is empty and the row consists of its caption
                // and buttons.
                return hvButtonRow(key, buttons, hvInlineFields(fields));
            }};
}

} // namespace

namespace sveditors {

using namespace svrows;

QString slideTitle(const SVSlideObject &slide)
{
    // A slide at index 3 is titled "slideObjects[3]". A slide that has no index falls back to 0
    // and so reads like the first slide.
    return QStringLiteral("slideObjects[%1]").arg(slide.index().value_or(0));
}

// The title comes from the runtime class of the layer, not from a stored kind, and is a fixed name
// that is not localized.
QString layerTitle(const SVVisualObject &layer)
{
    // Map and text layers are image layers too: they are tested first.
    if (dynamic_cast<const SVMapObject *>(&layer))
        return QStringLiteral("SVMapObject");
    // This test has to stay ahead of the image one: a text layer would pass that cast as well and
    // be titled "SVImageObject".
    if (dynamic_cast<const SVTextObject *>(&layer))
        return QStringLiteral("SVTextObject");
    if (dynamic_cast<const SVImageObject *>(&layer))
        return QStringLiteral("SVImageObject");
    if (dynamic_cast<const SVVideoObject *>(&layer))
        return QStringLiteral("SVVideoObject");
    // Reached by a layer that passes none of the casts above, so a new layer class gets a usable
    // title before it has a case of its own.
    return QStringLiteral("SVVisualObject");
}

// The tag is matched exactly: 20 gives "Effects", while 0 or 25 falls through to the class name.
QString audioTitle(const SVAudioObject &audio)
{
    switch (audio.tag()) {
    case 10:
        return QStringLiteral("Music");
    case 20:
        return QStringLiteral("Effects");
    case 30:
        return QStringLiteral("Narration");
    default:
        return QStringLiteral("SVAudioObject");
    }
}

QWidget *audioGroup(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVEditorState> &state)
{
    // The title names the track the item lies on: the group is made again when the tag moves it to another.
    auto *view = new SVObservingView(
        {},
        [audio, state](QVBoxLayout *layout) {
            layout->addWidget(objectGroup(audioTitle(*audio), audio, audioObject(), state));
        },
        nullptr, 0);
    // Without this the title would go stale: it is computed while the content is built, so a tag
    // changed from 10 to 20 would still read "Music". Rebuilding does not lose the open state,
    // which lies in the editor state under the item's uuid.
    view->observeKey(audio, QStringLiteral("tag"));
    return view;
}

// The object must not be null, because its uuid is read at once; the callers in these tables test
// their elements first. The flag together with the uuid names the stored open state, so one object
// can have several groups that open independently.
HVDisclosureGroup *objectGroup(const QString &title, const std::shared_ptr<SVModelObject> &object,
                               const SVClassEditor &editor, const std::shared_ptr<SVEditorState> &state,
                               const QString &flag)
{
    // The body is passed as a function that creates the object view, so the group decides when to
    // build it. The closure copies the table and shares ownership of the object, and therefore
    // depends on no reference passed to this call.
    return new HVDisclosureGroup(title, state->expandedBinding(object->uuid(), flag),
                                 [object, editor, state](QVBoxLayout *layout) {
                                     layout->addWidget(new SVObjectEditView(object, editor, state));
                                 });
}

// The root table for a slide: its child and list groups lead on to the transition, chapter, layer
// and audio tables. The context's object has to be a slide, since the callbacks below cast it
// without a check.
const SVClassEditor &slide()
{
    // The slide's own effects, its authoring state and its preview image have no rows here. The continue type
    // offers every case, the network-synchronized one too, which the slide options leave out of their menu; the
    // duration is a plain number, as the transition's is.
    const auto continueTypes = [] {
        // A case's value is the size of the list before it is added, so the names are numbered 0
        // to 3 in the order written: "At Audiomarker" gets 2. Reordering or inserting a name would
        // change which stored value a title stands for.
        std::vector<std::pair<qint64, QString>> cases;
        for (const char *name : {"After Duration", "Interactive", "At Audiomarker", "Network Synchronized"})
            cases.emplace_back(qint64(cases.size()),
                               platform::localized(QString::fromLatin1(name), QStringLiteral("SVMacSlideOptionsView")));
        return cases;
    };
    const auto visualObjects = [](const Context &context, QVBoxLayout *layout) {
        // The layer table is passed by address and not called here. It is fetched when a layer
        // group is made, so building the slide's table does not build the layer's.
        addElementGroups(
            layout, asModelObjects(static_cast<const SVSlideObject &>(*context.object).visualObjects()),
            [](const SVModelObject &layer) { return layerTitle(static_cast<const SVVisualObject &>(layer)); },
            &visualObject, context.state);
    };
    const auto audioObjects = [](const Context &context, QVBoxLayout *layout) {
        // Audio items do not go through the general element groups, because their title depends on
        // the tag and must follow it; the wrapper that observes the tag does that. Null entries
        // are skipped here, as the wrapper dereferences the item.
        for (const auto &audio : static_cast<const SVSlideObject &>(*context.object).audioObjects()) {
            if (audio)
                layout->addWidget(audioGroup(audio, context.state));
        }
    };
    const auto newChapter = [](SVModelObject &owner) -> std::shared_ptr<SVModelObject> {
        // The new chapter is given its owner's document and the owner itself. Calling
        // shared_from_this requires that the slide is already held by a shared pointer; for an
        // object living otherwise it throws.
        return SVModelObject::make<SVChapterObject>(owner.document(), owner.shared_from_this());
    };
    // Three parts make up a table: the class name, the rows in display order, and the properties
    // that have no row here. Since the initializer runs once, the localized titles of the continue
    // types are fixed at that moment. The effect slots are added to the last part from the kinds'
    // own table, so a new kind is covered without an edit here.
    static const SVClassEditor editor{
        QStringLiteral("SVSlideObject"),
        rowsOf(
            {identity(), "locked", "animated", "transient", "suppressWarnings", "showForegroundLayer",
             "showCameraLayer", enumeration(QStringLiteral("continueType"), continueTypes()),
             number(QStringLiteral("duration"), HVNumberStyle::real),
             fileReference(QStringLiteral("previewFileRef"),
                           {SVFileRefButtons::Plus::none, {}, false, QStringLiteral("Export Media File"), {}, {}}),
             optionalText(QStringLiteral("name")), optionalText(QStringLiteral("notes"), true),
             childGroup(QStringLiteral("transitionObject"), QStringLiteral("isTransitionObjectExpanded"), &transition),
             optionalChildGroup(QStringLiteral("chapterObject"), QStringLiteral("isChapterObjectExpanded"), &chapter,
                                newChapter),
             listGroup(QStringLiteral("visualObjects"), QStringLiteral("isVisualObjectsExpanded"), {}, visualObjects),
             listGroup(QStringLiteral("audioObjects"), QStringLiteral("isAudioObjectsExpanded"), {}, audioObjects)}),
        QStringList{QStringLiteral("state"), QStringLiteral("authoringState"), QStringLiteral("previewImage")} +
            effectSlotKeys(),
    };
    return editor;
}

// The type menu is passed as a function that produces its items, unlike the slide's continue
// types, whose finished list is stored in the table. The callback given to the menu specs is
// empty, which is why the random entry has no effect.
const SVClassEditor &transition()
{
    // The page-curl settings have no rows here. The type's pop-up holds the grouped types of the transition
    // options, whose random entry changes nothing here; the duration is a plain number, as the slide's is.
    static const SVClassEditor editor{
        QStringLiteral("SVTransitionObject"),
        rowsOf({identity(), "locked",
                menuEnumeration(QStringLiteral("type"), [] { return svtransitiontypemenu::menuItemSpecs([] {}); }),
                number(QStringLiteral("duration"), HVNumberStyle::real), "angle", "amount", "softness", "direction",
                "option", optionalColor(QStringLiteral("color"))}),
        // The type's name and icons follow from the type.
        {QStringLiteral("pageCurlAngle"), QStringLiteral("pageCurlShadow"), QStringLiteral("pageCurlBacksideColor"),
         QStringLiteral("displayName"), QStringLiteral("deselectedIcon"), QStringLiteral("selectedIcon")},
    };
    return editor;
}

// Reached from a slide's optional chapter group, which can also create the chapter. "expanded"
// here is an ordinary property of the chapter with its own row, not the open state of a group in
// this editor.
const SVClassEditor &chapter()
{
    static const SVClassEditor editor{
        QStringLiteral("SVChapterObject"),
        rowsOf({identity(), "locked", "expanded", "name", optionalText(QStringLiteral("notes"), true),
                optionalColor(QStringLiteral("color"))}),
        {QStringLiteral("loops")},
    };
    return editor;
}

// The row has the key "active" and names "time" as also shown, so both properties are accounted
// for by a single row. The third part lists the rest, including the uuid and lock that other
// tables show as rows.
const SVClassEditor &audioMarker()
{
    // One row captioned with the class: the active flag and the time. The name is not shown.
    static const SVClassEditor editor{
        QStringLiteral("SVAudioMarker"),
        {
            {QStringLiteral("active"),
             [](const Context &context) -> QWidget * {
                 // The toggle has no title, since the class name captions the whole row; the
                 // object name is what identifies it among the widgets.
                 auto *active =
                     new HVToggle(QString(), sveditor::flagBinding(context.object, QStringLiteral("active")));
                 active->setObjectName(QStringLiteral("active"));
                 return hvEditRow(QStringLiteral("SVAudioMarker"),
                                  hvInlineFields({{QString(), active},
                                                  {QString(), boundField(context, QStringLiteral("time"),
                                                                         HVNumberStyle::seconds)}}));
             },
             {QStringLiteral("time")}},
        },
        {QStringLiteral("uuid"), QStringLiteral("locked"), QStringLiteral("name")},
    };
    return editor;
}

namespace {
// Declared ahead because the audio and settings tables use them before their definitions further
// down. The unnamed namespace is reopened there inside the same enclosing one, so both refer to
// the same functions.
std::vector<SVEditorRow> mediaRows(SVFileRefButtons::Plus workingPlus);
SVEditorRow settingsFile(const QString &key);
} // namespace

// Shares the media rows with the layer table, but offers plus for the working file just while
// there is none, where a layer offers it at any time.
const SVClassEditor &audioObject()
{
    // The three functions are how the list group counts, inserts and removes markers. No fewest
    // count is given, in contrast to a layer's transforms and animations.
    const SVListEdits<SVAudioObject> markerEdits{
        [](const SVAudioObject &audio) { return audio.countOfAudioMarkers(); },
        [](SVAudioObject &audio, qsizetype at) {
            audio.insertObjectInAudioMarkersAtIndex(SVModelObject::make<SVAudioMarker>(0.0, true), at);
        },
        [](SVAudioObject &audio, qsizetype at) { audio.removeObjectFromAudioMarkersAtIndex(at); }};
    const auto markers = [](const Context &context, QVBoxLayout *layout) {
        // Markers get no group of their own: the marker table has a single row, so its view is
        // placed directly in the list.
        for (const auto &marker : static_cast<const SVAudioObject &>(*context.object).audioMarkers()) {
            if (marker)
                layout->addWidget(new SVObjectEditView(marker, audioMarker(), context.state));
        }
    };
    // A group of the item's tags, which stands for no property of its own.
    SVEditorRow metadata = listGroup(QStringLiteral("metadata"), QStringLiteral("isMetadataExpanded"), {},
                                     [](const Context &context, QVBoxLayout *layout) {
                                         // These four rows are made inside the group's body rather
                                         // than listed in the table, so the table learns of them
                                         // through the keys set below.
                                         for (const auto &row : rowsOf({"name", "artists", "album", "urls"}))
                                             layout->addWidget(row.make(context));
                                     });
    // The list group was created with "metadata" as its key, which is not a property of an audio
    // item. Clearing it and naming the four tags instead keeps the set of shown properties true;
    // without that the tags would have no row to account for them.
    metadata.key.clear();
    metadata.alsoShows = {QStringLiteral("name"), QStringLiteral("artists"), QStringLiteral("album"),
                          QStringLiteral("urls")};
    // The item's own stretch of its file is in seconds, which its traits give no unit.
    static const SVClassEditor editor{
        QStringLiteral("SVAudioObject"),
        joined({rowsOf({identity(), "locked"}), mediaRows(SVFileRefButtons::Plus::whileAbsent),
                rowsOf({"volume", "volumeEnvelope", "duckingEnabled", "duckingFactor", "fadeinAutomatic",
                        "fadeinOffset", "fadeinDuration", "fadeoutAutomatic", "fadeoutOffset", "fadeoutDuration",
                        number(QStringLiteral("inPoint"), HVNumberStyle::seconds),
                        number(QStringLiteral("outPoint"), HVNumberStyle::seconds), "playbackSpeed", "loops",
                        "linkedToSlides", "lockedTiming",
                        listGroup(QStringLiteral("audioMarkers"), QStringLiteral("isAudiomarkersExpanded"), markerEdits,
                                  markers),
                        metadata})}),
        // Derived from the rows' values: the timing the fades and the file give, the editing state.
        {QStringLiteral("authoringState"), QStringLiteral("duration"), QStringLiteral("effectiveFadeinOffset"),
         QStringLiteral("effectiveFadeinDuration"), QStringLiteral("effectiveFadeoutOffset"),
         QStringLiteral("effectiveFadeoutDuration")},
    };
    return editor;
}

// The two file rows carry their key into the replacing action, the camera layer's three effects
// share one effect table under separate open flags, and the guide rows differ by their direction
// flag alone.
const SVClassEditor &settings()
{
    // The resize behaviour is its raw value, without the pop-up of its traits' options.
    static const SVClassEditor editor{
        QStringLiteral("SVSettings"),
        rowsOf(
            {"identifier",
             "width",
             "height",
             "loops",
             number(QStringLiteral("resizeBehavior")),
             "backgroundColor",
             settingsFile(QStringLiteral("backgroundFile")),
             "backgroundTransform",
             "backgroundOpacity",
             "backgroundLocked",
             "backgroundHidden",
             settingsFile(QStringLiteral("foregroundFile")),
             "foregroundTransform",
             "foregroundOpacity",
             "foregroundLocked",
             "foregroundHidden",
             "cameraLayerVisible",
             "cameraLayerSize",
             "cameraLayerTransform",
             childGroup(QStringLiteral("cameraLayerStrokeEffect"), QStringLiteral("isEffectStrokeExpanded"), &effect),
             childGroup(QStringLiteral("cameraLayerShadowEffect"), QStringLiteral("isEffectShadowExpanded"), &effect),
             childGroup(QStringLiteral("cameraLayerBackgroundRemovalEffect"),
                        QStringLiteral("isEffectBackgroundRemovalExpanded"), &effect),
             "title",
             "subtitle",
             "notes",
             "author",
             "organization",
             "copyright",
             "url",
             "email",
             guidesRow(QStringLiteral("customHorizontalGuides"), true),
             guidesRow(QStringLiteral("customVerticalGuides"), false)}),
        // The settings have no identity rows; the player, export and snippet values are edited elsewhere.
        {QStringLiteral("uuid"), QStringLiteral("locked"), QStringLiteral("initialized"),
         QStringLiteral("playbackVariant"), QStringLiteral("expirationType"),
         QStringLiteral("expirationAllowedPlayCount"), QStringLiteral("expirationRemainingPlayCount"),
         QStringLiteral("expirationDate"), QStringLiteral("displayInfo"), QStringLiteral("mutedAudioTracks"),
         QStringLiteral("watermarkString"), QStringLiteral("snippetInfo"), QStringLiteral("allVariants")},
    };
    return editor;
}

namespace {

// The layer's transforms, each captioned by its place among the keyframes.
void addTransformRows(QVBoxLayout *layout, const SVVisualObject &layer,
                      const std::vector<std::shared_ptr<SVTransform>> &transforms)
{
    // The caption is looked up in the layer's own keyframes, not in the list passed in. A
    // transform from another list, such as the placeholder ones, gets "start" or "finish" only if
    // it is the very object at an end of the keyframes, and otherwise a blank.
    for (const auto &transform : transforms) {
        if (transform)
            layout->addWidget(new SVTransformEditView(transformCaption(layer, *transform), transform));
    }
}

// The placeholder values a layer saves when asked first: a layer kind without a size of its own has none.
QSizeF placeholderSizeOf(SVVisualObject &layer)
{
    // Just std::logic_error and what derives from it count as "no size"; other exceptions pass
    // through. The fallback is a default QSizeF, which Qt treats as invalid (-1 by -1), so it
    // differs from a size of 0 by 0.
    try {
        return layer.initialPlaceholderSize();
    } catch (const std::logic_error &) {
        return {};
    }
}

std::vector<std::shared_ptr<SVTransform>> placeholderTransformsOf(SVVisualObject &layer)
{
    // A layer that throws and a layer with no placeholder transforms both come out as an empty
    // list, so callers need a single case for "nothing there".
    try {
        return layer.initialPlaceholderTransforms();
    } catch (const std::logic_error &) {
        return {};
    }
}

// Sets the document but not the parent. A caller that puts the transform in a list by itself,
// rather than through the layer's insert method, has to set the parent too, as the placeholder row
// does.
std::shared_ptr<SVTransform> newTransform(const SVModelObject &owner)
{
    auto transform = SVModelObject::make<SVTransform>(0.0, 0.0, 1.0, 0.0);
    transform->setDocument(owner.document());
    return transform;
}

// The text and field readers, renderers and menus read the first and last keyframe and the first animation
// envelope: the editor never takes a layer below those.
constexpr qsizetype fewestTransforms = 2;
// Together with the constant above this goes into the list edits of the layer's groups as the last
// member. Lowering either would let minus take away a keyframe or envelope that other code reads
// without asking.
constexpr qsizetype fewestAnimations = 1;

// Packs several rows into one keyless row, a named column, which can be shown for some layers and
// left out for others. The optional test decides from the object; without one the section is shown
// for every layer.
SVEditorRow section(const QString &name, std::vector<SVEditorRow> rows,
                    std::function<bool(const SVModelObject &)> shows = {})
{
    // The section answers for its rows' properties. Rows keyed "transforms" and "animations" give
    // the section exactly those two names, and whatever a row shows besides its key is added as
    // well.
    QStringList keys;
    for (const SVEditorRow &row : rows)
        keys << row.key << row.alsoShows;
    keys.removeAll(QString());
    return SVEditorRow{QString(),
                       [name, rows, shows](const Context &context) -> QWidget * {
                           // Tested each time the section is made, because one static table serves
                           // all kinds of layer. The keys stay listed even when the section
                           // returns null, so a video layer's table still names the map's
                           // properties.
                           if (shows && !shows(*context.object))
                               return nullptr;
                           QWidget *column = sveditor::column();
                           column->setObjectName(name);
                           // A row may decline by returning null, and then nothing is added to the
                           // column in its place.
                           for (const SVEditorRow &row : rows) {
                               if (QWidget *widget = row.make(context))
                                   sveditor::columnLayout(column)->addWidget(widget);
                           }
                           return column;
                       },
                       keys};
}

// The key is needed twice: it names the property the row shows, and it tells the replacing action
// which of the settings' files to change.
SVEditorRow settingsFile(const QString &key)
{
    return fileReference(
        key,
        {SVFileRefButtons::Plus::always, replaceSettingsFile(key), true, QStringLiteral("Export Media File"), {}, {}});
}

// The media section's rows, the same for layers and audio items.
std::vector<SVEditorRow> mediaRows(SVFileRefButtons::Plus workingPlus)
{
    // The caller chooses when the working file's plus is offered; the original file's is fixed to
    // the time while there is none, so an existing original is not replaced from here. The two
    // also use different actions, one replacing the media and one selecting the original.
    return rowsOf(
        {fileReference(QStringLiteral("workingFileRef"),
                       {workingPlus, &replaceMediaFile, true, QStringLiteral("Export Media File"), {}, {}}),
         fileReference(QStringLiteral("originalFileRef"),
                       {SVFileRefButtons::Plus::whileAbsent, &selectOriginalFileRef, true, QString(), {}, {}}),
         optionalText(QStringLiteral("mediaFileIdentifier")), "lifetime", "isDiscardable", "tag"});
}

// A row that says what it stands for instead of a value.
SVEditorRow placeholderText(const QString &label, const char *text)
{
    // The text is captured as a bare pointer and localized when the row is made, so it has to be a
    // string literal or otherwise live as long as the table. The key is empty, so the row accounts
    // for no property even though its label looks like one.
    return {QString(), [label, text](const Context &) -> QWidget * {
                return hvEditRow(label, sveditor::plainText(platform::localized(
                                            QString::fromLatin1(text), QStringLiteral("Localizable"), QString())));
            }};
}

// The numbers beside the names are the stored values, so they have to match the model and must not
// be renumbered when items are reordered. A type outside 0 to 3 has no matching item in the
// pop-up.
std::vector<SVEditorRow> mapRows()
{
    // The editor's own titles: the map types' case names and the line styles' plain names (the map options
    // show other texts), and no item for a custom map type.
    return rowsOf(
        {enumeration(QStringLiteral("mapType"),
                     std::vector<std::pair<qint64, QString>>{{0, QStringLiteral("standardLight")},
                                                             {1, QStringLiteral("standardDark")},
                                                             {2, QStringLiteral("satellite")},
                                                             {3, QStringLiteral("hybrid")}}),
         "showPOI", "minX", "maxX", "minY", "maxY", placeholderText(QStringLiteral("points"), "TODO: implement"),
         "inPoint", "outPoint", "renderBeforeInPoint", "opacityBeforeInPoint",
         enumeration(QStringLiteral("lineStyle"),
                     std::vector<std::pair<qint64, QString>>{
                         {0, QStringLiteral("solid")}, {1, QStringLiteral("dotted")}, {2, QStringLiteral("dashed")}}),
         "lineColor", "lineWidth", "waypointWidth", envelopeWithPoints(QStringLiteral("animationSpeed"))});
}

// Two of the four rows, the bitmap and its scale, have no key, because they present results of
// rendering the layer rather than an editable property. The section shows them for text layers
// alone.
std::vector<SVEditorRow> textRows()
{
    SVEditorRow bitmap{
        QString(), [](const Context &context) -> QWidget * {
            // The callbacks below take the weak pointer, while the plain reference and the file
            // reference serve only to set the row up during this call.
            const std::weak_ptr<SVTextObject> weak = std::static_pointer_cast<SVTextObject>(context.object);
            auto &text = static_cast<SVTextObject &>(*context.object);
            const auto ref = text.workingFileRef();
            // The image and the export button's state are fixed when the row is made, so a fresh
            // rendering shows up only after a rebuild. The bitmap is requested for that effect and
            // its result discarded; the view is tested because the context may have none.
            auto *render = new HVSymbolButton(QStringLiteral("arrow.clockwise"), true, [weak, view = context.view] {
                if (const auto live = weak.lock())
                    (void)live->bitmapImage();
                if (view)
                    view->requestRebuild();
            });
            // Export is enabled if there is a working file reference, it has a URL and the file
            // exists. That is decided when the row is made, which is another reason the render
            // button asks for a rebuild.
            auto *exportButton = new HVSymbolButton(
                QStringLiteral("square.and.arrow.up"), ref && ref->url() && ref->exists(), [weak, view = context.view] {
                    // The reference is fetched again on the click instead of using the one above,
                    // since the layer may have been given another file in the meantime. A layer
                    // that is gone or has no reference leaves the click without effect.
                    const auto live = weak.lock();
                    if (const auto current = live ? live->workingFileRef() : nullptr)
                        exportShowingFailure(*current, QStringLiteral("Export Media File"),
                                             view ? view->window() : nullptr);
                });
            // The cached bitmap only: reading it here never renders.
            const std::optional<QImage> cached = text.storedBitmapImage();
            // The body captures the image itself, which is cheap because QImage shares its pixels
            // until one copy is changed. The picture therefore stays the one found when the row
            // was made.
            return new HVDisclosureGroup(
                QStringLiteral("bitmapImage"),
                context.state->expandedBinding(context.object->uuid(), QStringLiteral("isBitmapImageExpanded")),
                [cached](QVBoxLayout *layout) {
                    // Without a cached bitmap the group stays, with both buttons, but its body is
                    // empty.
                    if (!cached)
                        return;
                    auto *picture = new QLabel;
                    // The box is at most 800 by 200 and never larger than the bitmap, so pictures
                    // shrink but do not grow. A 1000 by 1000 bitmap gets the box 800 by 200 and,
                    // keeping its proportions, becomes 200 by 200; a 300 by 100 one stays as it
                    // is.
                    picture->setPixmap(QPixmap::fromImage(cached->scaled(
                        QSize(800, 200).boundedTo(cached->size()), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                    picture->setStyleSheet(QStringLiteral("border: 1px solid rgba(255, 255, 255, 26)"));
                    layout->addWidget(picture);
                },
                {render, exportButton}, false);
        }};
    SVEditorRow scale{QString(), [](const Context &context) -> QWidget * {
                          // Read only: what is typed is dropped and the field shows the layer's value again.
                          const std::weak_ptr<SVTextObject> weak =
                              std::static_pointer_cast<SVTextObject>(context.object);
                          auto *field = new HVNumberField(platform::Binding<double>(
                              [weak] {
                                  // The value is asked from the layer on every read, so the field
                                  // follows a new rendering; once the layer is gone it reads 0.
                                  const auto live = weak.lock();
                                  return live ? live->bitmapScale() : 0.0;
                              },
                              [](const double &) {}));
                          field->setObjectName(QStringLiteral("bitmapScale"));
                          return hvEditRow(QStringLiteral("bitmapScale"), field);
                      }};
    // The text's width is in pixels, which its traits give no unit.
    return {placeholderText(QStringLiteral("text"), "NSAttributedStringEditor"),
            number(QStringLiteral("width"), HVNumberStyle::pixels), bitmap, scale};
}

// Most rows come from their property's name; the volume envelope needs its own because its content
// depends on whether the layer has one.
std::vector<SVEditorRow> videoRows()
{
    // Without a volume envelope the row offers to attach a new one, through the layer's setter.
    SVEditorRow volumeEnvelope{
        QStringLiteral("volumeEnvelope"), [](const Context &context) -> QWidget * {
            // Decided each time the row is made: with an envelope present the row is the usual one
            // with its points, otherwise a row with plus and minus and no field.
            if (sveditor::childAs<SVEnvelope>(*context.object, QStringLiteral("volumeEnvelope")))
                return envelopeWithPoints(QStringLiteral("volumeEnvelope")).make(context);
            const std::weak_ptr<SVModelObject> weak = context.object;
            // The two flags enable the buttons: plus can be pressed, minus cannot, as there is
            // nothing to remove, and so its action is left empty.
            const auto buttons =
                plusMinusButtons(true,
                                 [weak] {
                                     // The envelope is created on the click, not with the row, so
                                     // making rows leaves the layer untouched.
                                     if (const auto live = weak.lock())
                                         sveditor::write(*live, QStringLiteral("volumeEnvelope"),
                                                         sveditor::objectValue(SVModelObject::make<SVEnvelope>()));
                                 },
                                 false, {});
            return hvButtonRow(QStringLiteral("volumeEnvelope"), buttons, nullptr);
        }};
    // Its stretch of the movie is in seconds, which its traits give no unit, and its fade-in a plain number.
    return rowsOf({"volume", volumeEnvelope, "loops", "duckingEnabled", "duckingFactor",
                   number(QStringLiteral("inPoint"), HVNumberStyle::seconds),
                   number(QStringLiteral("outPoint"), HVNumberStyle::seconds),
                   number(QStringLiteral("fadeinOffset"), HVNumberStyle::real), "playbackSpeed"});
}

} // namespace

QString transformCaption(const SVVisualObject &layer, const SVModelObject &transform)
{
    // Transforms are compared by address, not by value, so two keyframes with equal numbers still
    // get different captions. With three keyframes the captions are "start", a blank and "finish".
    const auto &transforms = layer.transforms();
    // The front is tested first, so a lone keyframe, which is both ends at once, reads "start".
    // The empty test has to come before front(), which is undefined on an empty vector.
    if (!transforms.empty() && transforms.front().get() == &transform)
        return QStringLiteral("start");
    if (!transforms.empty() && transforms.back().get() == &transform)
        return QStringLiteral("finish");
    // A space rather than nothing, so a keyframe in between still has a caption.
    return QStringLiteral(" ");
}

// One table serves all layer kinds: common sections are shown for each layer, and the map, text
// and video sections carry a test of the layer's class. The rows are assembled first and then
// moved into sections whose order is the order on screen.
const SVClassEditor &visualObject()
{
    const auto isMap = [](const SVModelObject &layer) { return dynamic_cast<const SVMapObject *>(&layer) != nullptr; };
    // Maps are ruled out explicitly, so the map and text sections can never appear together for
    // the same layer.
    const auto isText = [](const SVModelObject &layer) {
        return !dynamic_cast<const SVMapObject *>(&layer) && dynamic_cast<const SVTextObject *>(&layer);
    };
    const auto isVideo = [](const SVModelObject &layer) {
        return dynamic_cast<const SVVideoObject *>(&layer) != nullptr;
    };
    // An unchecked cast that is valid because this table is meant for layers. The reference lives
    // no longer than the context's object, so it is for use while a row or body is being made.
    const auto layerOf = [](const Context &context) -> SVVisualObject & {
        return static_cast<SVVisualObject &>(*context.object);
    };
    // For callbacks that run later, on a click or an edit: they lock the pointer and do nothing,
    // or read an empty value, if the layer has gone.
    const auto weakLayer = [](const Context &context) {
        return std::weak_ptr<SVVisualObject>(std::static_pointer_cast<SVVisualObject>(context.object));
    };

    // Keeps "metadata" as its key, unlike the group of the same name on audio items, because here
    // the body shows the layer's metadata itself, as descriptive text that cannot be edited.
    SVEditorRow metadata =
        listGroup(QStringLiteral("metadata"), QStringLiteral("isMetadataExpanded"), {},
                  [layerOf](const Context &context, QVBoxLayout *layout) {
                      layout->addWidget(
                          hvEditRow(QStringLiteral(" "),
                                    sveditor::plainText(SVMacDocumentEditView::describe(layerOf(context).metadata()))));
                  });

    // Edits go through the layer's own insert and remove methods, one element at a time, and the
    // last member keeps minus from going below two keyframes.
    SVEditorRow transforms = listGroup<SVVisualObject>(
        QStringLiteral("transforms"), QStringLiteral("isTransformsExpanded"),
        {[](const SVVisualObject &layer) { return layer.countOfTransforms(); },
         [](SVVisualObject &layer, qsizetype at) { layer.insertObjectInTransforms(newTransform(layer), at); },
         [](SVVisualObject &layer, qsizetype at) { layer.removeObjectFromTransformsAtIndex(at); }, fewestTransforms},
        [layerOf](const Context &context, QVBoxLayout *layout) {
            addTransformRows(layout, layerOf(context), layerOf(context).transforms());
        });

    SVEditorRow animations = listGroup<SVVisualObject>(
        QStringLiteral("animations"), QStringLiteral("isAnimationsExpanded"),
        {[](const SVVisualObject &layer) { return layer.countOfAnimations(); },
         [](SVVisualObject &layer, qsizetype at) {
             // The envelope gets the layer's document before it is inserted, the same order as for
             // a new transform, so the layer never holds one without it.
             auto envelope = SVModelObject::make<SVEnvelope>();
             envelope->setDocument(layer.document());
             layer.insertObjectInAnimations(envelope, at);
         },
         [](SVVisualObject &layer, qsizetype at) { layer.removeObjectFromAnimationsAtIndex(at); }, fewestAnimations},
        [layerOf](const Context &context, QVBoxLayout *layout) {
            // Each envelope gets its own line with buttons that act on its points; plus and minus
            // of the surrounding group act on whole envelopes. Null entries are skipped because
            // the document is read from the envelope.
            for (const auto &envelope : layerOf(context).animations()) {
                if (envelope)
                    layout->addWidget(
                        hvButtonRow(QStringLiteral("points"),
                                    pointButtons(envelope, envelope->document(), QStringLiteral("animations")),
                                    new SVEnvelopeEditView(envelope)));
            }
        });

    SVEditorRow thumbnailImage = {
        QStringLiteral("thumbnailImage"), [weakLayer, layerOf](const Context &context) -> QWidget * {
            const auto weak = weakLayer(context);
            // The body is built by a callback that may run after this call has returned, so it
            // holds a context of its own instead of the reference passed in.
            const Context copy = context;
            auto *refresh = new HVSymbolButton(QStringLiteral("arrow.clockwise"), true, [weak, view = context.view] {
                // Discarding comes before the rebuild: the rebuilt body asks the layer for its
                // thumbnail again and must not be handed the old one.
                if (const auto live = weak.lock())
                    live->discardThumbnailImage();
                if (view)
                    view->requestRebuild();
            });
            return new HVDisclosureGroup(
                QStringLiteral("thumbnailImage"),
                context.state->expandedBinding(context.object->uuid(), QStringLiteral("isThumbnailImageExpanded")),
                [copy, layerOf](QVBoxLayout *layout) {
                    // The thumbnail is requested while the body is built, not when the row is made
                    // as with the text bitmap, and it is shown at its own size. If the layer
                    // returns none, the body stays empty.
                    if (const std::optional<QImage> image = layerOf(copy).thumbnailImage()) {
                        auto *picture = new QLabel;
                        picture->setPixmap(QPixmap::fromImage(*image));
                        picture->setStyleSheet(QStringLiteral("border: 1px solid rgba(255, 255, 255, 26)"));
                        layout->addWidget(picture);
                    }
                },
                {refresh}, false);
        }};

    // Not in the layer's table: read and cleared directly.
    SVEditorRow thumbnailFileRef = fileReference(
        QStringLiteral("thumbnailFileRef"), {SVFileRefButtons::Plus::inert,
                                             {},
                                             true,
                                             QStringLiteral("Export Thumbnail File"),
                                             [](const SVModelObject &owner) -> std::shared_ptr<SVModelObject> {
                                                 // Supplies the value the row shows, since the key
                                                 // cannot be looked up as a property. The matching
                                                 // function below clears it.
                                                 return static_cast<const SVVisualObject &>(owner).thumbnailFileRef();
                                             },
                                             [](SVModelObject &owner) {
                                                 // Announced before the store, as the name of the
                                                 // call demands: observers hear of the change while
                                                 // the old reference is still in place.
                                                 owner.publishObjectWillChange();
                                                 static_cast<SVVisualObject &>(owner).setThumbnailFileRef(nullptr);
                                             }});

    // Both directions go through the layer's own methods and not the property table, so the setter
    // has to look after the lock and the announcement itself.
    SVEditorRow placeholderSize = {QStringLiteral("initialPlaceholderSize"),
                                   [weakLayer](const Context &context) -> QWidget * {
                                       const auto weak = weakLayer(context);
                                       // Not in the layer's table: a plain store of the layer's, announced to the
                                       // editor.
                                       auto *field = new HVSizeField(platform::Binding<QSizeF>(
                                           [weak] {
                                               // A vanished layer and a layer without a placeholder
                                               // size both read as the invalid default size.
                                               const auto live = weak.lock();
                                               return live ? placeholderSizeOf(*live) : QSizeF();
                                           },
                                           [weak](const QSizeF &size) {
                                               // The lock is tested when the value is written, not
                                               // when the field is made, so locking the layer while
                                               // the field is on screen takes effect at once. A
                                               // refused value is dropped without an announcement.
                                               if (const auto live = weak.lock(); live && !live->locked()) {
                                                   live->publishObjectWillChange();
                                                   live->setInitialPlaceholderSize(size);
                                               }
                                           }));
                                       field->setObjectName(QStringLiteral("initialPlaceholderSize"));
                                       return hvEditRow(QStringLiteral("initialPlaceholderSize"), field);
                                   }};

    // Passes a function that makes the buttons instead of count, insert and remove functions,
    // because the layer gives and takes this list as a whole.
    SVEditorRow placeholderTransforms = listGroup(
        QStringLiteral("initialPlaceholderTransforms"), QStringLiteral("isInitialPlaceholderTransformsExpanded"),
        [weakLayer, layerOf](const Context &context) {
            const auto weak = weakLayer(context);
            const bool any = !placeholderTransformsOf(layerOf(context)).empty();
            // The shared path of plus and minus: copy the list, let the callback edit the copy,
            // announce, then store it whole. Editing the returned list alone would not reach the
            // layer. A locked or vanished layer ends it before anything is read.
            const auto change = [weak](const std::function<void(std::vector<std::shared_ptr<SVTransform>> &)> &edit) {
                const auto live = weak.lock();
                if (!live || live->locked())
                    return;
                auto list = placeholderTransformsOf(*live);
                edit(list);
                live->publishObjectWillChange();
                live->setInitialPlaceholderTransforms(std::move(list));
            };
            // Plus is always enabled; minus depends on whether the list had an entry when the row
            // was made.
            return plusMinusButtons(
                true,
                [change, weak] {
                    change([&weak](auto &list) {
                        // The parent is set by hand because the list is stored whole, without the
                        // layer's insert method, and the helper sets just the document. Plus on an
                        // empty list leaves a list of one.
                        if (const auto live = weak.lock()) {
                            auto transform = newTransform(*live);
                            transform->setParent(live);
                            list.push_back(transform);
                        }
                    });
                },
                any,
                [change] {
                    change([](auto &list) {
                        // Minus was enabled from the state at the time the row was made, so the
                        // list may have been emptied since; pop_back on an empty vector is
                        // undefined.
                        if (!list.empty())
                            list.pop_back();
                    });
                });
        },
        [layerOf](const Context &context, QVBoxLayout *layout) {
            addTransformRows(layout, layerOf(context), placeholderTransformsOf(layerOf(context)));
        });

    // A group for every effect slot but the background removal's, in the kinds' listed order.
    std::vector<SVEditorRow> effects;
    for (const SVEffectKindRow *row : SVEffectKindRow::listed()) {
        // The slot is left out here and named in the table's last part instead, so the two places
        // have to change together if it ever gets a group.
        if (row->type == SVEffectType::backgroundRemoval)
            continue;
        // "effectBlur" is expanded under "isEffectBlurExpanded".
        const QString flag = QStringLiteral("is%1Expanded").arg(row->slotKey.at(0).toUpper() + row->slotKey.mid(1));
        // The slots share one effect table, passed by address, while the flag built from the
        // slot's key lets each group open on its own.
        effects.push_back(childGroup(row->slotKey, flag, &effect));
    }

    // Built once from the rows above. For a plain image layer the map, text and video sections
    // return null and the rest remains. The last part reads the background removal's slot key
    // through a pointer that is not tested, so that kind must stay in the effect table.
    static const SVClassEditor editor{
        QStringLiteral("SVVisualObject"),
        {
            identity(),
            property(QStringLiteral("locked")),
            section(QStringLiteral("mediaObjectEditors"), mediaRows(SVFileRefButtons::Plus::always)),
            section(QStringLiteral("mapObjectEditors"), mapRows(), isMap),
            section(QStringLiteral("textObjectEditors"), textRows(), isText),
            section(QStringLiteral("videoObjectEditors"), videoRows(), isVideo),
            section(QStringLiteral("visualObjectEditors"),
                    rowsOf({envelopeWithPoints(QStringLiteral("opacityEnvelope")), "hidden", "mirrored",
                            "pseudo3DLayer", "pseudo3DFactor", metadata})),
            section(QStringLiteral("animationEditors"), {transforms, animations}),
            section(QStringLiteral("thumbnailEditors"), {thumbnailImage, thumbnailFileRef}),
            section(QStringLiteral("smartGroupEditors"), {textList(QStringLiteral("smartGroupUUIDs"))}),
            section(QStringLiteral("placeholderEditors"),
                    rowsOf({"isPlaceholder", "applyPlaceholderStyle", "fileReplaceBehavior", "placeholderReplaceCount",
                            placeholderSize, placeholderTransforms})),
            section(QStringLiteral("effectsEditors"), effects),
        },
        // What other rows show or follow from them, the background removal (which has no group here), and the
        // values of the kind-specific sections, which come with those sections.
        {QStringLiteral("authoringState"), QStringLiteral("duration"), QStringLiteral("syncTransforms"),
         QStringLiteral("animationEnvelope"), QStringLiteral("isInSmartGroup"),
         SVEffectKindRow::of(SVEffectType::backgroundRemoval)->slotKey},
    };
    return editor;
}

} // namespace sveditors
