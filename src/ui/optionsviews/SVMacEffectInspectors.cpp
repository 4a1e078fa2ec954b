/*
 * Describes effect inspectors as data (slot, rows, rivals, default values) and turns those
 * descriptions into the options panel's widgets, its summary list and the default values of a
 * whole group. One table, panel(), ties an effect type to its description and to a function that
 * makes its widget, and its order is the panel's order except for text. The widgets and the
 * summary come from the same walk, forEachOffered, so both list the same effects in the same
 * order. The closures in the descriptions keep no selection: they are handed one, or ask the
 * inspector for it on each call. Pseudo 3D has no entry in the table and is added through
 * functions of its own.
 */
#include "SVMacEffectInspectors.h"

#include "AIBadgeView.h"
#include "SVMacEffectMaskInspector.h"
#include "SVOptionsContext.h"
#include "SVOptionsGroupActions.h"

#include "SVMultiValueTintWheel.h"

#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVBlendModeEffectObject.h"
#include "effects/SVBlurEffectObject.h"
#include "effects/SVChromaKeyEffectObject.h"
#include "effects/SVColorCorrectionEffectObject.h"
#include "effects/SVComicEffectObject.h"
#include "effects/SVEtchingEffectObject.h"
#include "effects/SVFilmEffectObject.h"
#include "effects/SVGrayscaleEffectObject.h"
#include "effects/SVLensDistortionEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "effects/SVVideoEffectObject.h"
#include "effects/SVVignetteEffectObject.h"
#include "effects/SVWatercolorEffectObject.h"
#include "effects/SVWoodcutEffectObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTint.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SelectionValue.h"
#include "platform/foundation/VariantConverter.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using Row = SVEffectInspectorKind::Row;

// Lets the kinds below write their rivals as plain literals, while the competitors field wants a
// QStringList. The names are read as Latin-1, so they must stay within that character set; their
// order is kept.
QStringList slotNames(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

// A stylize look: no amount, no presets, the other stylize looks and blur its rivals.
SVEffectInspectorKind stylize(const char *slot, const platform::PropertyTable &(*properties)(), const char *title,
                              const char *table, QStringList competitors, std::vector<Row> rows,
                              SVModelPasteboard::KeyPathValues (*defaults)())
{
    // Members left out keep the defaults of SVEffectInspectorKind, so these looks still have an
    // action menu and a switch that turns on with an edit. Designated initializers must follow the
    // order in which the struct declares its members; a reordering there breaks the initializers
    // here.
    return {.slot = QString::fromLatin1(slot),
            .properties = properties,
            .title = title,
            .table = QString::fromLatin1(table),
            .hasAmount = false,
            .hasPresets = false,
            .competitors = std::move(competitors),
            .rows = std::move(rows),
            .defaults = defaults};
}

// The shadow offsets of the selected objects, each point once.
std::vector<std::shared_ptr<SVPoint>> offsets(const HVSelectionController &selection)
{
    // Equality of shared pointers is identity, not equal coordinates. Two layers holding the same
    // point yield it once, while two separate points that both lie at (3, 4) are both kept, which
    // the shadow's write closures need in order to reach every layer's own point.
    std::vector<std::shared_ptr<SVPoint>> points;
    platform::forEachHeldValue(
        selection.selectedObjects(), QStringLiteral("effectShadow.offset"),
        [&points](const platform::Object &, const QVariant &value) {
            // A value that does not convert becomes a null pointer, which the test below drops, so
            // callers may dereference every entry of the result.
            const auto point =
                platform::VariantConverter<std::shared_ptr<SVPoint>>::fromVariant(value).value_or(nullptr);
            if (point && std::find(points.begin(), points.end(), point) == points.end())
                points.push_back(point);
        });
    return points;
}

// The distinct values of the offsets seen one way (equal offsets count once).
std::vector<double> offsetValues(const HVSelectionController &selection, double (SVPoint::*measure)() const)
{
    // Duplicates are removed twice: first whole offsets by their coordinates, which spares
    // measuring them again, then the measured numbers. Two different offsets that both measure 5.0
    // therefore give the single value 5.0, and the row shows a common distance although the angles
    // differ. The comparison is exact, so 5.0 and 5.0001 stay two values. With no offset in the
    // selection the result is empty.
    std::vector<SVPoint::Values> seen;
    std::vector<double> values;
    for (const auto &point : offsets(selection)) {
        if (std::find(seen.begin(), seen.end(), point->values()) != seen.end())
            continue;
        seen.push_back(point->values());
        // The point is dereferenced first because shared_ptr has no ->* operator for pointers to
        // members.
        const double value = ((*point).*measure)();
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    return values;
}

// The hue is a fraction of the colour circle, the scale averageHue returns, not degrees: 0 is red
// and 1/3 is green.
QColor hsl(double h, double s, double l)
{
    const SVColor::RGB rgb = SVColor::hsl2rgb(h, s, l);
    return QColor::fromRgbF(float(rgb.r), float(rgb.g), float(rgb.b));
}

// The hue at the centre of the selection's common hue window: the mean of its points' positions; red when
// the layers' windows differ or there is none.
double averageHue(const HVSelectionController &selection)
{
    // Three cases fall back to red here: the layers do not share one value, the shared value is a
    // null envelope, or the envelope has no points. The last one also keeps the division below
    // from dividing by zero.
    const auto window = selection.uniqueValue<std::shared_ptr<SVEnvelope>>(QStringLiteral("effectChromaKey.maskHue"));
    if (!window || !*window || (*window)->points().empty())
        return 0.0;
    // The x of a window's point is its hue. Points at 0.2, 0.3, 0.5 and 0.6 add up to 1.6 and give
    // 0.4. Every point counts alike, so a window with more points on one side is pulled towards
    // that side rather than measured between its outermost points.
    double sum = 0.0;
    for (const auto &point : (*window)->points())
        sum += point->x();
    const double mean = sum / double((*window)->points().size());
    // The finite test comes first because a NaN compares false with both bounds and std::clamp
    // would hand it on to the colour conversion. An infinite mean becomes 0 as well, not the
    // nearer bound.
    return std::isfinite(mean) ? std::clamp(mean, 0.0, 1.0) : 0.0;
}

} // namespace

// The colours lie a sixth of the hue circle apart, entry i having the hue i/6: green is entry 2,
// at 1/3. Red stands at both ends because the circle closes there, so the list has seven entries
// for six hues.
std::vector<QColor> SVChromaKeyGradients::hue()
{
    return {QColor::fromRgbF(1, 0, 0), QColor::fromRgbF(1, 1, 0), QColor::fromRgbF(0, 1, 0), QColor::fromRgbF(0, 1, 1),
            QColor::fromRgbF(0, 0, 1), QColor::fromRgbF(1, 0, 1), QColor::fromRgbF(1, 0, 0)};
}

// Both ends have lightness 0.5, where full saturation is the pure hue and no saturation is a
// middle grey whatever the hue. For the hue 0 the strip runs from grey to pure red.
std::vector<QColor> SVChromaKeyGradients::saturation(double hue)
{
    return {hsl(hue, 0.0, 0.5), hsl(hue, 1.0, 0.5)};
}

// At lightness 0 and 1 the result is black and white for any hue, so only the middle colour
// follows the argument. The middle stop is the pure hue at lightness 0.5.
std::vector<QColor> SVChromaKeyGradients::luma(double hue)
{
    return {hsl(hue, 0.0, 0.0), hsl(hue, 1.0, 0.5), hsl(hue, 0.0, 1.0)};
}

namespace {

using SelectionProvider = SVMacEffectInspector::SelectionProvider;

// Taking the kind as a template argument makes each instantiation a plain function without
// captures, which is what the function pointer PanelEntry::make can hold. No parent is passed to
// the widget, so the receiver of the pointer has to place it in a parent or delete it.
template <SVEffectInspectorKind (*kind)()>
QWidget *inspectorOf(const SelectionProvider &selection, platform::Binding<bool> isExpanded)
{
    return new SVMacEffectInspectorOf<kind>(selection, std::move(isExpanded));
}

// The mask has an inspector class of its own, so it cannot go through inspectorOf; the signature
// is the same so that the panel's table can hold either function.
QWidget *maskInspector(const SelectionProvider &selection, platform::Binding<bool> isExpanded)
{
    return new SVMacEffectMaskInspector(selection, std::move(isExpanded));
}

// The inspector of every kind of effect, in the panel's order: its kind (slot, title, rows, defaults) and
// how it is made.
struct PanelEntry {
    // The key entryOf looks for; the first entry with a matching type is the one found, so a type
    // should stand in the table once.
    SVEffectType type;
    // Gives the description without making a widget, which is how effectsGroupDefaults gets at an
    // effect's default values.
    SVEffectInspectorKind (*kind)();
    // Returns a new widget on each call, bound to the given selection provider and expansion flag.
    QWidget *(*make)(const SelectionProvider &selection, platform::Binding<bool> isExpanded);
};

// Names the kind once for both the description and the widget, so that the two members of an entry
// cannot come from different effects.
template <SVEffectInspectorKind (*kind)()> PanelEntry entry(SVEffectType type)
{
    return {type, kind, &inspectorOf<kind>};
}

// The table is built on the first call and lives until the program ends, so the references that
// this function and entryOf hand out stay valid. Nothing may change it after that, since
// effectInspectorOrder keeps a copy of its order.
const std::vector<PanelEntry> &panel()
{
    using namespace SVEffectKinds;
    // The sequence written here is the order in which the inspectors appear for holders other than
    // text. An effect type that a holder offers must have an entry, otherwise entryOf throws while
    // the panel is being built.
    static const std::vector<PanelEntry> entries{
        {SVEffectType::mask, &SVEffectKinds::mask, &maskInspector},
        entry<&background>(SVEffectType::background),
        entry<&stroke>(SVEffectType::stroke),
        entry<&shadow>(SVEffectType::shadow),
        entry<&colorCorrection>(SVEffectType::colorCorrection),
        entry<&grayscale>(SVEffectType::grayscale),
        entry<&sepia>(SVEffectType::sepia),
        entry<&vignette>(SVEffectType::vignette),
        entry<&lensDistortion>(SVEffectType::lensDistortion),
        entry<&film>(SVEffectType::film),
        entry<&video>(SVEffectType::video),
        entry<&blur>(SVEffectType::blur),
        entry<&comic>(SVEffectType::comic),
        entry<&watercolor>(SVEffectType::watercolor),
        entry<&etching>(SVEffectType::etching),
        entry<&woodcut>(SVEffectType::woodcut),
        entry<&chromaKey>(SVEffectType::chromaKey),
        entry<&blendMode>(SVEffectType::blendMode),
        entry<&backgroundRemoval>(SVEffectType::backgroundRemoval),
    };
    return entries;
}

// A linear search is enough for a table this short, and the result refers into the static table
// rather than to a copy.
const PanelEntry &entryOf(SVEffectType type)
{
    for (const PanelEntry &entry : panel()) {
        if (entry.type == type)
            return entry;
    }
    // Reached when a type has an effect row but no entry in panel(), which is a mistake in the
    // tables and not something the user can cause. The raw value in the message tells which type
    // lacks its entry.
    throw std::out_of_range("no inspector for the effect type " + type.rawValue().toStdString());
}

// f(entry, row) for the kinds offered to `holder`, in its group's order.
template <class F> void forEachOffered(SVEffectHolder holder, F &&f)
{
    // Two tables have to agree here: the order comes from effectInspectorOrder, while
    // SVEffectKindRow decides whether the holder offers the effect. A type without a row, or one
    // not offered, is passed over silently; only then is entryOf asked, so its exception concerns
    // offered types alone. The callable is used once per effect and is therefore not forwarded.
    for (const SVEffectType type : effectInspectorOrder(holder)) {
        const SVEffectKindRow *row = SVEffectKindRow::of(type);
        if (row && row->isOfferedBy(holder))
            f(entryOf(type), *row);
    }
}

} // namespace

// Derives the order from the panel's table, so an effect added there needs no second list. The
// lambda runs once, on the first call, and later calls return the same vector.
const std::vector<SVEffectType> &effectInspectorOrder()
{
    static const std::vector<SVEffectType> order = [] {
        std::vector<SVEffectType> types;
        for (const PanelEntry &entry : panel())
            types.push_back(entry.type);
        return types;
    }();
    return order;
}

std::vector<SVEffectType> effectInspectorOrder(SVEffectHolder holder)
{
    // Text follows the order of SVEffectKindRow::listed() and any other holder the panel's own.
    // The result is a copy in both cases, and it is not yet narrowed to what the holder offers;
    // forEachOffered does that.
    if (holder != SVEffectHolder::text)
        return effectInspectorOrder();
    std::vector<SVEffectType> types;
    for (const SVEffectKindRow *row : SVEffectKindRow::listed())
        types.push_back(row->type);
    return types;
}

// The expansion object must outlive the widgets made here, because each one keeps a binding into
// it. The pointers come back in display order and without a parent having been passed, so the
// caller takes charge of them.
std::vector<QWidget *> makeEffectInspectors(SVEffectHolder holder, const SelectionProvider &selection,
                                            SVEffectInspectorExpansion &expansion)
{
    std::vector<QWidget *> inspectors;
    forEachOffered(holder, [&](const PanelEntry &entry, const SVEffectKindRow &row) {
        // The expanded flag is filed under the row's slot key, not under the widget, so inspectors
        // made anew with the same expansion object find the state the earlier ones left.
        inspectors.push_back(entry.make(selection, expansion.binding(row.slotKey)));
    });
    return inspectors;
}

std::vector<SVSummaryEffect> summaryEffectsOf(SVEffectHolder holder)
{
    std::vector<SVSummaryEffect> effects;
    // The key path is the slot key with the effect's flag behind it: a slot key "effectBlur"
    // becomes "effectBlur.enabled". No widget is made for this list; the panel entry is ignored.
    forEachOffered(holder, [&effects](const PanelEntry &, const SVEffectKindRow &row) {
        effects.push_back({row.slotKey + QStringLiteral(".enabled"), row.title, row.inspector});
    });
    return effects;
}

// Joins the default values of the effects the holder copies as a group. The choice is made by
// isCopiedBy, not by isOfferedBy as for the inspectors, so the set of effects here may differ from
// the sections on show.
SVModelPasteboard::KeyPathValues effectsGroupDefaults(SVEffectHolder holder)
{
    SVModelPasteboard::KeyPathValues defaults;
    for (const SVEffectKindRow *row : SVEffectKindRow::listed()) {
        if (!row->isCopiedBy(holder))
            continue;
        // Builds the whole description just to reach its defaults. A row that is copied but has no
        // panel entry makes entryOf throw here too.
        const SVEffectInspectorKind kind = entryOf(row->type).kind();
        // Calling an empty std::function throws std::bad_function_call, so a kind without defaults
        // has to be skipped before the call below.
        if (!kind.defaults)
            continue;
        const SVModelPasteboard::KeyPathValues values = kind.defaults();
        // Values are appended in the order of the listed rows, and each effect's own values keep
        // their order; nothing is merged or replaced.
        defaults.insert(defaults.end(), values.begin(), values.end());
    }
    return defaults;
}

// The path is the flag itself, without ".enabled" behind it, because the flag is a plain property
// of the layer and not a member of an effect object.
SVSummaryEffect pseudo3DSummaryEffect()
{
    return {QStringLiteral("pseudo3DLayer"), QStringLiteral("Pseudo 3D"),
            QStringLiteral("SVMacEffectPseudo3DInspector")};
}

void appendPseudo3DInspector(std::vector<QWidget *> &inspectors, const QWidget *section,
                             const SVMacEffectInspector::SelectionProvider &selection,
                             SVEffectInspectorExpansion &expansion)
{
    // Where the section does not list pseudo 3D the vector is left as it was. Otherwise the
    // inspector goes to the end, so the call belongs after the effect inspectors have been added.
    // Its kind has an empty slot, hence the expansion key "pseudo3D" written out here.
    if (SVOptionsContext::listsPseudo3D(section))
        inspectors.push_back(
            new SVMacEffectPseudo3DInspector(selection, expansion.binding(QStringLiteral("pseudo3D"))));
}

namespace SVEffectKinds {

// The rivals are the four stylize looks, and each of those names "effectBlur" in turn. The
// exclusion works only in the direction it is written, so a new look has to be added to the lists
// of all the others as well as having its own. The amount and its presets stay on by default.
SVEffectInspectorKind blur()
{
    return {.slot = QStringLiteral("effectBlur"),
            .properties = &SVBlurEffectObject::staticPropertyTable,
            .title = "Blur",
            .table = QStringLiteral("SVMacEffectBlurInspector"),
            .competitors = slotNames({"effectComic", "effectWatercolor", "effectEtching", "effectWoodcut"}),
            .rows = {{"radius", "Radius", "How far the picture is blurred, in pixels"}},
            .defaults = &SVEffectDefaultValues::blur};
}

// Names no rivals, so switching it on leaves the other effects alone. The row gives no range of
// its own: the limits on either side of 0 come from the traits of "factor".
SVEffectInspectorKind lensDistortion()
{
    return {.slot = QStringLiteral("effectLensDistortion"),
            .properties = &SVLensDistortionEffectObject::staticPropertyTable,
            .title = "Lens Distortion",
            .table = QStringLiteral("SVMacEffectLensDistortionInspector"),
            .rows = {{"factor", "Distortion", "Bulges the picture outwards above 0 and pinches it inwards below 0"}},
            .defaults = &SVEffectDefaultValues::lensDistortion};
}

// All three rows take range and formatter from the effect's property table, so a changed limit
// belongs in the traits and not here.
SVEffectInspectorKind vignette()
{
    return {.slot = QStringLiteral("effectVignette"),
            .properties = &SVVignetteEffectObject::staticPropertyTable,
            .title = "Vignette",
            .table = QStringLiteral("SVMacEffectVignetteInspector"),
            .rows = {{"factor", "Strength", "How dark the edges become"},
                     {"radius", "Radius", "How far from the centre the darkening begins"},
                     Row("feather", "Softness", "How gently the darkening fades in")},
            .defaults = &SVEffectDefaultValues::vignette};
}

SVEffectInspectorKind comic()
{
    SVEffectInspectorKind kind =
        stylize("effectComic", &SVComicEffectObject::staticPropertyTable, "Comic", "SVMacEffectComicInspector",
                slotNames({"effectWatercolor", "effectEtching", "effectWoodcut", "effectBlur"}),
                {Row("smoothing", "Smoothing", "How much fine detail is smoothed away"),
                 Row("inkStroke", "Outlines", "How strong the ink outlines are"),
                 Row("inkFill", "Ink", "How much of the dark areas is filled with ink"),
                 Row("colorFill", "Colors", "How much of the picture's colour stays")},
                &SVEffectDefaultValues::comic);
    // Set afterwards because stylize has no parameter for it. The numbers 1 and 2 are what the
    // menu items write to "algorithm", so they must match the values the model understands; the
    // order of the items is only the order in the menu. The field gets no value row besides.
    kind.choice = SVEffectInspectorKind::Choice{
        "algorithm",
        "Label.effectComic.algorithm",
        "Drawing",
        {{"Value.effectComic.algorithm.1", "Classic", 1}, {"Value.effectComic.algorithm.2", "Even edges", 2}}};
    return kind;
}

// Has the same shape as the other stylize looks; its rivals are the remaining three looks and
// blur, but not itself.
SVEffectInspectorKind etching()
{
    return stylize("effectEtching", &SVEtchingEffectObject::staticPropertyTable, "Etching",
                   "SVMacEffectEtchingInspector",
                   slotNames({"effectComic", "effectWatercolor", "effectWoodcut", "effectBlur"}),
                   {Row("inkStroke", "Lines", "How strong the etched lines are"),
                    Row("inkFill", "Ink", "How much of the dark areas is filled with ink")},
                   &SVEffectDefaultValues::etching);
}

// For the first row "detail" is only the name for its texts: the label is looked up under
// "Label.effectWoodcut.detail", while edits go to "effectWoodcut.inkStroke". Renaming one of the
// two does not carry over to the other.
SVEffectInspectorKind woodcut()
{
    // The first row is named after the detail but moves the ink stroke.
    return stylize("effectWoodcut", &SVWoodcutEffectObject::staticPropertyTable, "Woodcut",
                   "SVMacEffectWoodcutInspector",
                   slotNames({"effectComic", "effectWatercolor", "effectEtching", "effectBlur"}),
                   {Row("inkStroke", "Detail", "How much detail the cuts keep", "detail"),
                    Row("inkFill", "Ink", "How much of the dark areas is filled with ink")},
                   &SVEffectDefaultValues::woodcut);
}

// "colorSteps" is a number row like its neighbours and takes its limits from the traits; no list
// of steps is kept here.
SVEffectInspectorKind watercolor()
{
    return stylize("effectWatercolor", &SVWatercolorEffectObject::staticPropertyTable, "Watercolor",
                   "SVMacEffectWatercolorInspector",
                   slotNames({"effectComic", "effectEtching", "effectWoodcut", "effectBlur"}),
                   {Row("smoothing", "Smoothing", "How much fine detail is washed away"),
                    {"colorSteps", "Color steps", "How many shades each colour is painted with"},
                    Row("colorFill", "Colors", "How much of the picture's colour stays")},
                   &SVEffectDefaultValues::watercolor);
}

SVEffectInspectorKind grayscale()
{
    // A channel's weight, its slider tinted with the channel's colour.
    const auto weight = [](const char *field, const char *label, const char *tooltip, Qt::GlobalColor colour) {
        // Builds an ordinary number row first and then changes the tint alone, so range and
        // formatter still come from the field's traits. Without the tint the slider would be
        // filled with the accent colour.
        SVEffectInspectorKind::Row row(field, label, tooltip);
        row.tint = QColor(colour);
        return row;
    };
    // The three weights are separate rows and nothing here ties them together: moving one leaves
    // the other two as they are, so they need not add up to 1.
    return {.slot = QStringLiteral("effectGrayscale"),
            .properties = &SVGrayscaleEffectObject::staticPropertyTable,
            .title = "Grayscale",
            .table = QStringLiteral("SVMacEffectGrayscaleInspector"),
            .rows = {weight("red", "Red", "How much the red of the picture adds to the grey", Qt::red),
                     weight("green", "Green", "How much the green of the picture adds to the grey", Qt::green),
                     weight("blue", "Blue", "How much the blue of the picture adds to the grey", Qt::blue)},
            .defaults = &SVEffectDefaultValues::grayscale};
}

SVEffectInspectorKind sepia()
{
    return {.slot = QStringLiteral("effectSepia"),
            .properties = &SVSepiaEffectObject::staticPropertyTable,
            .title = "Sepia",
            .table = QStringLiteral("SVMacEffectSepiaInspector"),
            .rows = {{"tone", "Tone", "From cool tones below 0 to warm ones above"}},
            .defaults = &SVEffectDefaultValues::sepia};
}

// The flag at the end makes the end of an amount edit bring the smart groups along too; by default
// only value edits and the switch do so.
SVEffectInspectorKind film()
{
    return {.slot = QStringLiteral("effectFilm"),
            .properties = &SVFilmEffectObject::staticPropertyTable,
            .title = "Film",
            .table = QStringLiteral("SVMacEffectFilmInspector"),
            .rows = {Row("grain", "Grain", "How grainy the film looks"),
                     Row("scratches", "Scratches", "How many scratches run over the picture"),
                     Row("blotches", "Blotches", "How many blotches appear"),
                     Row("jitter", "Jitter", "How much the picture shakes in the projector"),
                     Row("flicker", "Flicker", "How much the brightness flickers")},
            .defaults = &SVEffectDefaultValues::film,
            .syncsAfterAmount = true};
}

SVEffectInspectorKind video()
{
    return {.slot = QStringLiteral("effectVideo"),
            .properties = &SVVideoEffectObject::staticPropertyTable,
            .title = "Video",
            .table = QStringLiteral("SVMacEffectVideoInspector"),
            .rows = {{"lineWidth", "Line width", "How wide the scan lines are"},
                     Row("lineContrast", "Line contrast", "How much the scan lines stand out"),
                     Row("flicker", "Flicker", "How much the brightness flickers")},
            .defaults = &SVEffectDefaultValues::video};
}

// The amount envelope stays, but without presets and without pasting its points to or from the
// inspectors of other effects. As rowsBeforeAmount is left at 0, the amount stands above the
// colour, the placement and the width.
SVEffectInspectorKind stroke()
{
    return {.slot = QStringLiteral("effectStroke"),
            .properties = &SVStrokeEffectObject::staticPropertyTable,
            .title = "Border",
            .table = QStringLiteral("SVMacEffectStrokeInspector"),
            .hasPresets = false,
            .crossPastesAmount = false,
            .rows = {SVEffectInspectorKind::Row::colour("color", "Color", "The colour of the border"),
                     SVEffectInspectorKind::Row::choice("placement", "Placement",
                                                        "Where the border runs against the edge of the layer"),
                     {"width", "Width", "How wide the border is"}},
            .defaults = &SVEffectDefaultValues::stroke};
}

SVEffectInspectorKind colorCorrection()
{
    Row gamma("gamma", "Gamma", "Brightens the middle tones below 1 and darkens them above");
    // Changes only how the slider's place maps to a value; the range still comes from the traits
    // of "gamma".
    gamma.response = HVSlider::Response::reversedExponential;
    // Kept in a variable because the closure for the tint wheel is added afterwards. Naming "tint"
    // among the custom fields is what makes a change of the tint refresh the wheel; without it the
    // wheel would miss changes made elsewhere, such as an undo.
    SVEffectInspectorKind kind{.slot = QStringLiteral("effectColorCorrection"),
                               .properties = &SVColorCorrectionEffectObject::staticPropertyTable,
                               .title = "Color Correction",
                               .table = QStringLiteral("SVMacEffectColorCorrectionInspector"),
                               .rows = {{"saturation", "Saturation", "How vivid the colours are"},
                                        {"contrast", "Contrast", "How far the light and dark parts lie apart"},
                                        gamma},
                               .defaults = &SVEffectDefaultValues::colorCorrection,
                               .customFields = {"tint"}};
    // The tint wheel, centred across the row with its label at the top left.
    kind.customRows = [](SVMacEffectInspector &inspector) {
        // The full path, "effectColorCorrection.tint". The closures below copy it because they run
        // long after this function has returned, whereas the inspector is held by reference, so
        // the wheel must not outlive the inspector.
        const QString path = inspector.keyPath("tint");
        // Made without a parent; the layout gives the label and the wheel to this widget as they
        // are added, so placing or deleting the row takes both with it.
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(platform::localized(QStringLiteral("Label.") + path, inspector.kind().table,
                                                     QStringLiteral("-custom"), QString(), QStringLiteral("Tint")));
        line->addWidget(label, 0, Qt::AlignTop);
        // This stretch and the equal one after the wheel share the room that the label leaves,
        // which holds the wheel in the middle of it at any width.
        line->addStretch();
        using Tints = SVMultiValueTintWheel::Values;
        auto *wheel = new SVMultiValueTintWheel(
            platform::Binding<Tints>(
                [&inspector, path] {
                    // Asked for on every read, so the wheel shows the selection of the moment and
                    // not the one from when the row was made. Once the selection is gone the list
                    // of tints is empty.
                    const auto selection = inspector.selection();
                    return selection ? selection->values<std::shared_ptr<SVTint>>(path) : Tints{};
                },
                [&inspector, path](const Tints &values) {
                    const auto selection = inspector.selection();
                    // An empty list carries no tint to write, and the selection may be gone by the
                    // time the wheel reports a change; in both cases the objects are left
                    // untouched.
                    if (selection && !values.empty())
                        selection->setValues(values, path);
                }),
            SVMultiValueTintWheel::defaultResponse, [&inspector] { inspector.autoEnable(); },
            [&inspector] { inspector.syncSmartGroupEffects(); });
        wheel->setFixedSize(120, 120);
        wheel->setToolTip(platform::localized(QStringLiteral("Tooltip.") + path, inspector.kind().table,
                                              QStringLiteral("-custom"), QString(),
                                              QStringLiteral("The colour the picture is tinted with")));
        line->addWidget(wheel);
        line->addStretch();
        // The refresh hands no values over. It schedules a repaint, since the wheel already has
        // the getter of its binding to read the current tints from.
        return std::vector<SVEffectInspectorKind::CustomRow>{{row, [wheel] { wheel->update(); }}};
    };
    return kind;
}

// Two rows edit one field here. Both read through offsetValues, which removes duplicates for
// display, and write through offsets, which keeps every separate point.
SVEffectInspectorKind shadow()
{
    // The offset is shown as a distance and an angle from straight up, each changed in place on every
    // selected object's own point: a new distance keeps the angle (a zero offset's is 0), a new angle the
    // distance.
    Row distance("offset", 0.0, 500.0, SVNumberFormatter::pixels(), "Distance",
                 "How far the shadow falls from the layer");
    distance.response = HVSlider::Response::squared;
    distance.read = [](const HVSelectionController &selection) { return offsetValues(selection, &SVPoint::length); };
    // Changes the points themselves instead of writing one common offset through the selection,
    // which would give all layers the same direction. Offsets of 10 at 30 degrees and 20 at 90
    // degrees, set to 50, become 50 at 30 and 50 at 90 degrees.
    distance.write = [](HVSelectionController &selection, double value) {
        for (const auto &point : offsets(selection))
            point->setLength(value);
    };
    Row angle = Row::angle(
        "angle", "Angle", "How far the shadow falls from the layer",
        [](const HVSelectionController &selection) { return offsetValues(selection, &SVPoint::angle); },
        [](HVSelectionController &selection, double value) {
            // The counterpart of the distance: each point keeps its own length, so layers with
            // distances 10 and 20 keep them while both turn to the new angle.
            for (const auto &point : offsets(selection))
                point->setAngle(value);
        },
        [](const HVSelectionController &selection) {
            // A point at distance 0 has no direction that could be turned, so one such layer is
            // enough to make the dial unusable: distances of 0 and 12 fail, 5 and 12 pass. The
            // test for an empty list is needed because all_of is true when there is nothing to
            // check.
            const std::vector<double> distances = offsetValues(selection, &SVPoint::length);
            return !distances.empty() &&
                   std::all_of(distances.begin(), distances.end(), [](double d) { return d > 0.0; });
        });
    // The label is named after "angle", but the tool tip uses the text of "offset", the same one
    // as the distance row.
    angle.tooltipField = "offset";
    Row blurRadius("blurRadius", "Softness", "How soft the edge of the shadow is, in pixels");
    blurRadius.response = HVSlider::Response::squared;
    // With one row before the amount, the colour stands above the envelope, and softness, distance
    // and angle below it. The custom fields name the coordinates and not "offset", because an edit
    // changes the point in place and the offset itself is never replaced; they keep distance and
    // angle up to date with each other.
    return {.slot = QStringLiteral("effectShadow"),
            .properties = &SVShadowEffectObject::staticPropertyTable,
            .title = "Shadow",
            .table = QStringLiteral("SVMacEffectShadowInspector"),
            .hasPresets = false,
            .rows = {Row::colour("color", "Color", "The colour of the shadow"), blurRadius, distance, angle},
            .defaults = &SVEffectDefaultValues::shadow,
            .rowsBeforeAmount = 1,
            .customFields = {"offset.x", "offset.y"}};
}

SVEffectInspectorKind backgroundRemoval()
{
    // Background removal and an image mask give a layer the same one mask: while every selected layer has an
    // image mask on, the switch is not usable, and switching the removal on through the quality turns those
    // masks into masks of no shape (still on).
    const auto imageMasksOn = [](const HVSelectionController &selection) {
        // Both values must be common to the whole selection. If one layer has type 3 and another
        // type 1, there is no common type, the answer is false, the switch stays usable and no
        // mask is changed.
        const auto enabled = selection.uniqueValue<bool>(QStringLiteral("effectMask.enabled"));
        const auto type = selection.uniqueValue<qint64>(QStringLiteral("effectMask.maskType"));
        return enabled && *enabled && type && *type == 3;
    };
    // The test is copied into both closures below, since the local lambda is gone once this
    // function returns. The two uses belong together: the same condition that bars the switch is
    // the one that alsoOnEnable clears when a change of the quality turns the effect on.
    return {.slot = QStringLiteral("effectBackgroundRemoval"),
            .properties = &SVBackgroundRemovalEffectObject::staticPropertyTable,
            .title = "Background Removal",
            .table = QStringLiteral("SVMacEffectBackgroundRemovalInspector"),
            .hasAmount = false,
            .hasPresets = false,
            .rows = {SVEffectInspectorKind::Row::choice("quality", "Quality",
                                                        "How carefully the person is told from the background")},
            .defaults = &SVEffectDefaultValues::backgroundRemoval,
            .customFields = {},
            .alsoOnEnable =
                [imageMasksOn](SVMacEffectInspector &inspector) {
                    const auto selection = inspector.selection();
                    // Writes the type alone and leaves "effectMask.enabled" as it is. After that
                    // imageMasksOn is false, so the switch becomes usable again. The number is
                    // wrapped as a qint64, the type in which the test above reads it.
                    if (selection && imageMasksOn(*selection))
                        selection->setValues(QVariantList{QVariant(qint64(0))}, QStringLiteral("effectMask.maskType"));
                },
            .switchUsable = [imageMasksOn](const HVSelectionController &selection) { return !imageMasksOn(selection); },
            .headerMark = [] { return new AIBadgeView; }};
}

SVEffectInspectorKind chromaKey()
{
    // The view is only a way of looking at the key, unlike the other rows, whose edits switch the
    // effect on.
    Row debug = Row::choice("debug", "View", "What the stage shows of the key while it is being set");
    // Choosing a view switches nothing on.
    debug.switchesOn = false;
    // "maskHue" is listed as a custom field because the backgrounds of the saturation and luma
    // curves are coloured from it: a shifted hue window has to refresh those rows too, although
    // their own values did not change.
    return {.slot = QStringLiteral("effectChromaKey"),
            .properties = &SVChromaKeyEffectObject::staticPropertyTable,
            .title = "Chroma Key",
            .table = QStringLiteral("SVMacEffectChromaKeyInspector"),
            .hasAmount = false,
            .hasPresets = false,
            .rows = {debug,
                     Row::envelope(
                         "maskHue", "Hue", "The window of hues that are keyed out",
                         [](const HVSelectionController &) { return SVChromaKeyGradients::hue(); }, true),
                     Row::envelope(
                         "maskSat", "Saturation", "The window of saturations that are keyed out",
                         [](const HVSelectionController &selection) {
                             // Worked out anew for each request. A hue window centred on 1/3 gives
                             // a strip from grey to green; when the layers' windows differ,
                             // averageHue returns 0 and the strip runs to red.
                             return SVChromaKeyGradients::saturation(averageHue(selection));
                         },
                         false),
                     Row::envelope(
                         "maskLuma", "Luma", "The window of lightness that is keyed out",
                         [](const HVSelectionController &selection) {
                             // Uses the same hue as the saturation strip, so both curves show the
                             // same key colour: with a hue of 1/3 the strip runs from black
                             // through green to white.
                             return SVChromaKeyGradients::luma(averageHue(selection));
                         },
                         false),
                     Row::colour("despillColor", "Despill color", "The colour that replaces the spill of the key"),
                     {"despillFactor", "Despill", "How much of the key's colour is taken out of the edges"}},
            .defaults = &SVEffectDefaultValues::chromaKey,
            .customFields = {"maskHue"}};
}

SVEffectInspectorKind background()
{
    // The bubbles' rows show while every selected layer has that bubble; the three share one stored
    // measurement, shown under three names.
    const auto whileShape = [](qint64 shape) {
        // The shape number is captured by value, since the returned test is kept in the row and
        // called after whileShape has returned.
        return [shape](const HVSelectionController &selection) {
            // With differing shapes there is no common value, so none of the rows for a single
            // shape show and only the four general ones remain.
            const auto common = selection.uniqueValue<qint64>(QStringLiteral("effectBackground.shape"));
            return common && *common == shape;
        };
    };
    const auto shownFor = [](Row row, std::function<bool(const HVSelectionController &)> shown) {
        // The row comes in by value, so the original stays without a condition. That is why
        // arrowWidth and arrowBend can be passed twice, once for shape 1 and once for shape 2.
        row.shownWhen = std::move(shown);
        return row;
    };
    // The thought bubble's radius and the action bubble's spike width, the corner radius they share under
    // other names, are offered 20 to 200 pixels rather than the corner's 0 to 500.
    const auto bubbleSize = [](Row row) {
        // Both limits are replaced for this row alone; the traits of "cornerRadius" and the plain
        // corner row keep the wider range.
        row.overrides.minimum = 20.0;
        row.overrides.maximum = 200.0;
        return row;
    };
    Row paddingX("paddingX", "Padding across", "How far the shape reaches beyond the text on either side");
    paddingX.response = HVSlider::Response::squared;
    Row paddingY("paddingY", "Padding down", "How far the shape reaches above and below the text");
    paddingY.response = HVSlider::Response::squared;
    Row corner("cornerRadius", "Corner radius", "How round the corners of the bubble are");
    corner.response = HVSlider::Response::squared;
    Row spikeLength("spikeLength", "Spike length", "How far the spikes reach out");
    spikeLength.response = HVSlider::Response::squared;
    // Declared const because it serves as the pattern for two rows, one per shape that has an
    // arrow; the same goes for the bend below.
    const Row arrowWidth("arrowWidth", "Arrow width", "How wide the arrow of the bubble is where it leaves it");
    const Row arrowBend("arrowBend", "Arrow bend", "How far the arrow bends");
    // Colour, shape and the two paddings show at all times. Shape 1 adds corner radius and both
    // arrow rows, shape 2 the radius and both arrow rows, shape 3 spike width, spike length and
    // jitter. As the tests exclude one another, at most one of the three rows over "cornerRadius"
    // shows at a time. "shape" is a custom field so that choosing another shape refreshes the
    // section and swaps the rows.
    return {.slot = QStringLiteral("effectBackground"),
            .properties = &SVBackgroundEffectObject::staticPropertyTable,
            .title = "Background",
            .table = QStringLiteral("SVMacEffectBackgroundInspector"),
            .hasAmount = false,
            .hasPresets = false,
            .rows = {Row::colour("color", "Color", "The colour the shape is filled with", true),
                     Row::choice("shape", "Shape", "The shape drawn behind the text"), paddingX, paddingY,
                     shownFor(corner, whileShape(1)), shownFor(arrowWidth, whileShape(1)),
                     shownFor(arrowBend, whileShape(1)),
                     shownFor(bubbleSize({"cornerRadius", "Radius", "How large the bubble's circles are", "radius"}),
                              whileShape(2)),
                     shownFor(arrowWidth, whileShape(2)), shownFor(arrowBend, whileShape(2)),
                     shownFor(bubbleSize({"cornerRadius", "Spike width", "How wide the spikes are", "spikeWidth"}),
                              whileShape(3)),
                     shownFor(spikeLength, whileShape(3)),
                     shownFor({"spikeJitter", "Spike jitter", "How irregular the spikes are"}, whileShape(3))},
            .defaults = &SVEffectDefaultValues::background,
            .customFields = {"shape"}};
}

// With an empty slot the field names are paths on the layer itself. No defaults are given, which
// fits the missing action menu, as there is no Reset to use them. The last two flags must be off
// as well: an edit of the factor would otherwise set the flag, and the end of an edit would bring
// the smart groups along.
SVEffectInspectorKind pseudo3D()
{
    // Two plain properties of the layers: the flag and its factor, neither switching the other.
    return {.slot = QString(),
            .properties = &SVVisualObject::staticPropertyTable,
            .title = "Pseudo 3D",
            .table = QStringLiteral("SVMacEffectPseudo3DInspector"),
            .hasAmount = false,
            .hasPresets = false,
            .rows = {{"pseudo3DFactor", "Factor", "How deep the layer seems to stand"}},
            .switchField = "pseudo3DLayer",
            .switchLabel = "Label.enabled",
            .hasActionMenu = false,
            .editsSwitchOn = false,
            .syncsSmartGroups = false};
}

// The modes on offer and their order come from the traits of "mode", so a new blend mode needs no
// change here beyond a title in the string table. Choosing a mode switches the effect on, as rows
// do by default.
SVEffectInspectorKind blendMode()
{
    return {.slot = QStringLiteral("effectBlendMode"),
            .properties = &SVBlendModeEffectObject::staticPropertyTable,
            .title = "Blend Mode",
            .table = QStringLiteral("SVMacEffectBlendModeInspector"),
            .hasAmount = false,
            .hasPresets = false,
            .rows = {SVEffectInspectorKind::Row::choice("mode", "Mode", "How the layer mixes with what lies below")},
            .defaults = &SVEffectDefaultValues::blendMode};
}

} // namespace SVEffectKinds
