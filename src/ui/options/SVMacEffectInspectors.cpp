/*
 * Describes each effect inspector as data: which slot it edits, its rows with ranges and texts,
 * its rivals and its defaults. The functions of SVEffectKinds only build these descriptions; the
 * functions stored in them run later and get the selection or the inspector passed in, so they
 * read current values. The shadow rows go through offsets and offsetValues to the point objects
 * themselves, and the chroma key's gradients follow the hue found by averageHue. Whatever a stored
 * function needs from its builder is captured by value, because the builder has returned by then.
 */
#include "SVMacEffectInspectors.h"

#include "AIBadgeView.h"
#include "SVOptionsContext.h"
#include "SVOptionsGroupActions.h"

#include "SVMultiValueTintWheel.h"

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

namespace {

const SVNumberFormatter &oneDecimal()
{
    // Built on the first call and then shared, so each row that asks gets the same formatter.
    static const SVNumberFormatter formatter(SVNumberFormatter::Style::plain, 1);
    return formatter;
}

const SVNumberFormatter &twoDecimals()
{
    static const SVNumberFormatter formatter(SVNumberFormatter::Style::plain, 2);
    return formatter;
}

QStringList slotNames(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

// A stylize look: no amount, no presets, the other stylize looks and blur its rivals.
SVEffectInspectorKind stylize(const char *slot, const char *title, const char *table, QStringList competitors,
                              std::vector<SVEffectInspectorKind::Row> rows,
                              SVModelPasteboard::KeyPathValues (*defaults)())
{
    // Designated initialisers have to follow the order in which the struct declares its fields,
    // and a field left out keeps its default. Both hold for all the kinds below, so a new field
    // must be added at its declared place.
    return {.slot = QString::fromLatin1(slot),
            .title = title,
            .table = QString::fromLatin1(table),
            .hasAmount = false,
            .hasPresets = false,
            .competitors = std::move(competitors),
            .rows = std::move(rows),
            .defaults = defaults};
}

// A row of 0 to 100 %.
SVEffectInspectorKind::Row share(const char *field, const char *label, const char *tooltip,
                                 const char *labelField = nullptr)
{
    // A stored 0.5 reads as 50 %. The label field is null unless a row is to be labelled after
    // something other than the field it edits, as the first woodcut row is.
    return {field, 0.0, 1.0, SVNumberFormatter::percent(), label, tooltip, labelField};
}

// The shadow offsets of the selected objects, each point once.
std::vector<std::shared_ptr<SVPoint>> offsets(const HVSelectionController &selection)
{
    std::vector<std::shared_ptr<SVPoint>> points;
    platform::forEachHeldValue(
        selection.selectedObjects(), QStringLiteral("effectShadow.offset"),
        [&points](const platform::Object &, const QVariant &value) {
            // A value that does not convert becomes a null pointer here and is skipped below, so
            // callers can use each point without a check.
            const auto point =
                platform::VariantConverter<std::shared_ptr<SVPoint>>::fromVariant(value).value_or(nullptr);
            // Compares pointers, not coordinates: two objects sharing one point give one entry,
            // while two separate points with equal coordinates give two. The writers need both,
            // since each separate point has to be changed.
            if (point && std::find(points.begin(), points.end(), point) == points.end())
                points.push_back(point);
        });
    return points;
}

// The distinct values of the offsets seen one way (equal offsets count once).
std::vector<double> offsetValues(const HVSelectionController &selection, double (SVPoint::*measure)() const)
{
    // Two passes of weeding out: first offsets with equal coordinates, then equal measurements.
    // Different offsets that both measure 5 therefore give a single 5, while lengths 5 and 8 give
    // two values, which tells the row that the selection is mixed. An empty result means no object
    // holds an offset.
    std::vector<SVPoint::Values> seen;
    std::vector<double> values;
    for (const auto &point : offsets(selection)) {
        if (std::find(seen.begin(), seen.end(), point->values()) != seen.end())
            continue;
        seen.push_back(point->values());
        // The parentheses are needed: calling through a pointer to member binds less tightly than
        // the call itself.
        const double value = ((*point).*measure)();
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    return values;
}

QColor hsl(double h, double s, double l)
{
    // Hue, saturation and lightness all run from 0 to 1 here, so a hue of 1/3 is green.
    const SVColor::RGB rgb = SVColor::hsl2rgb(h, s, l);
    return QColor::fromRgbF(float(rgb.r), float(rgb.g), float(rgb.b));
}

// The hue at the centre of the selection's common hue window: the mean of its points' positions; red when
// the layers' windows differ or there is none.
double averageHue(const HVSelectionController &selection)
{
    // Three cases end in 0, which is red: no common window, a common value that is null, and a
    // window without points. The last also keeps the division below from dividing by zero.
    const auto window = selection.uniqueValue<std::shared_ptr<SVEnvelope>>(QStringLiteral("effectChromaKey.maskHue"));
    if (!window || !*window || (*window)->points().empty())
        return 0.0;
    double sum = 0.0;
    for (const auto &point : (*window)->points())
        sum += point->x();
    // Points at 0.2, 0.4 and 0.6 give 1.2 / 3 = 0.4. Only the positions count; the heights of the
    // points play no part.
    const double mean = sum / double((*window)->points().size());
    // The finite test has to come first, because std::clamp hands a NaN back unchanged. The clamp
    // then keeps the hue within the 0 to 1 that the gradients are built from.
    return std::isfinite(mean) ? std::clamp(mean, 0.0, 1.0) : 0.0;
}

} // namespace

std::vector<QColor> SVChromaKeyGradients::hue()
{
    // Seven colours in steps of one sixth of the hue circle: green, the third, stands at 2/6. Red
    // closes the list as well as opening it because hues 0 and 1 are the same colour.
    return {QColor::fromRgbF(1, 0, 0), QColor::fromRgbF(1, 1, 0), QColor::fromRgbF(0, 1, 0), QColor::fromRgbF(0, 1, 1),
            QColor::fromRgbF(0, 0, 1), QColor::fromRgbF(1, 0, 1), QColor::fromRgbF(1, 0, 0)};
}

std::vector<QColor> SVChromaKeyGradients::saturation(double hue)
{
    // Lightness stays at 0.5, where full saturation gives the pure hue. For hue 0 the gradient
    // runs from middle grey to red.
    return {hsl(hue, 0.0, 0.5), hsl(hue, 1.0, 0.5)};
}

std::vector<QColor> SVChromaKeyGradients::luma(double hue)
{
    // Black and white come out the same for any hue, so only the middle colour changes with it.
    // The middle stop is needed: black and white alone would blend through grey.
    return {hsl(hue, 0.0, 0.0), hsl(hue, 1.0, 0.5), hsl(hue, 0.0, 1.0)};
}

void appendPseudo3DInspector(std::vector<QWidget *> &inspectors, const QWidget *section,
                             const SVMacEffectInspector::SelectionProvider &selection,
                             SVEffectInspectorExpansion &expansion)
{
    // Adds nothing when the section's context does not list the effect, so callers can call this
    // without asking first. The inspector goes to the end of the list and is given no parent here,
    // so whoever takes the list has to place it in a widget tree.
    if (SVOptionsContext::listsPseudo3D(section))
        inspectors.push_back(
            new SVMacEffectPseudo3DInspector(selection, expansion.binding(QStringLiteral("pseudo3D"))));
}

namespace SVEffectKinds {

SVEffectInspectorKind blur()
{
    // The rivalry is written down on both sides: blur lists the four stylize looks, and each of
    // them lists blur and the other three. A further look has to be added to all five lists, or
    // switching one effect on would treat the pair differently depending on which came second.
    return {.slot = QStringLiteral("effectBlur"),
            .title = "Blur",
            .table = QStringLiteral("SVMacEffectBlurInspector"),
            .competitors = slotNames({"effectComic", "effectWatercolor", "effectEtching", "effectWoodcut"}),
            .rows = {{"radius", 0.0, 500.0, SVNumberFormatter::pixels(), "Radius",
                      "How far the picture is blurred, in pixels"}},
            .defaults = &SVEffectDefaultValues::blur};
}

SVEffectInspectorKind lensDistortion()
{
    // The range is even around 0, the point where the effect turns from one direction to the
    // other. No rivals are named, so the list keeps its default.
    return {.slot = QStringLiteral("effectLensDistortion"),
            .title = "Lens Distortion",
            .table = QStringLiteral("SVMacEffectLensDistortionInspector"),
            .rows = {{"factor", -1.0, 1.0, twoDecimals(), "Distortion",
                      "Bulges the picture outwards above 0 and pinches it inwards below 0"}},
            .defaults = &SVEffectDefaultValues::lensDistortion};
}

SVEffectInspectorKind vignette()
{
    // The radius is written out rather than made with share, because its range is 50 % to 150 %
    // and not 0 to 100 %. The field names are the parameter names of
    // SVEffectDefaultValues::vignette and have to stay the same as those, whatever the label says:
    // "feather" is shown as "Softness".
    return {.slot = QStringLiteral("effectVignette"),
            .title = "Vignette",
            .table = QStringLiteral("SVMacEffectVignetteInspector"),
            .rows = {{"factor", 0.0, 2.0, twoDecimals(), "Strength", "How dark the edges become"},
                     {"radius", 0.5, 1.5, SVNumberFormatter::percent(), "Radius",
                      "How far from the centre the darkening begins"},
                     share("feather", "Softness", "How gently the darkening fades in")},
            .defaults = &SVEffectDefaultValues::vignette};
}

SVEffectInspectorKind comic()
{
    SVEffectInspectorKind kind =
        stylize("effectComic", "Comic", "SVMacEffectComicInspector",
                slotNames({"effectWatercolor", "effectEtching", "effectWoodcut", "effectBlur"}),
                {share("smoothing", "Smoothing", "How much fine detail is smoothed away"),
                 share("inkStroke", "Outlines", "How strong the ink outlines are"),
                 share("inkFill", "Ink", "How much of the dark areas is filled with ink"),
                 share("colorFill", "Colors", "How much of the picture's colour stays")},
                &SVEffectDefaultValues::comic);
    // Set afterwards because stylize takes no choice. The stored numbers are 1 and 2, not
    // positions in the list counted from 0, so they must not be derived from the order of the
    // items.
    kind.choice = SVEffectInspectorKind::Choice{
        "algorithm",
        "Label.effectComic.algorithm",
        "Drawing",
        {{"Value.effectComic.algorithm.1", "Classic", 1}, {"Value.effectComic.algorithm.2", "Even edges", 2}}};
    return kind;
}

SVEffectInspectorKind etching()
{
    // Only two rows, so smoothing and colour, which comic offers, cannot be set from here. The
    // rivals are the other three looks and blur, not etching itself.
    return stylize("effectEtching", "Etching", "SVMacEffectEtchingInspector",
                   slotNames({"effectComic", "effectWatercolor", "effectWoodcut", "effectBlur"}),
                   {share("inkStroke", "Lines", "How strong the etched lines are"),
                    share("inkFill", "Ink", "How much of the dark areas is filled with ink")},
                   &SVEffectDefaultValues::etching);
}

// Edits the same two field names as etching, inkStroke and inkFill, but under its own slot, so the
// values of the two looks do not mix.
SVEffectInspectorKind woodcut()
{
    // The first row is named after the detail but moves the ink stroke.
    return stylize("effectWoodcut", "Woodcut", "SVMacEffectWoodcutInspector",
                   slotNames({"effectComic", "effectWatercolor", "effectEtching", "effectBlur"}),
                   {share("inkStroke", "Detail", "How much detail the cuts keep", "detail"),
                    share("inkFill", "Ink", "How much of the dark areas is filled with ink")},
                   &SVEffectDefaultValues::woodcut);
}

SVEffectInspectorKind watercolor()
{
    // The colour steps are a count from 3 to 20, so that row has its own range and the
    // whole-number formatter, while its neighbours are shares of 0 to 100 %.
    return stylize("effectWatercolor", "Watercolor", "SVMacEffectWatercolorInspector",
                   slotNames({"effectComic", "effectEtching", "effectWoodcut", "effectBlur"}),
                   {share("smoothing", "Smoothing", "How much fine detail is washed away"),
                    {"colorSteps", 3.0, 20.0, SVNumberFormatter::integer(), "Color steps",
                     "How many shades each colour is painted with"},
                    share("colorFill", "Colors", "How much of the picture's colour stays")},
                   &SVEffectDefaultValues::watercolor);
}

SVEffectInspectorKind grayscale()
{
    // A channel's weight, its slider tinted with the channel's colour.
    const auto weight = [](const char *field, const char *label, const char *tooltip, Qt::GlobalColor colour) {
        // The row is built in full first, because the tint is not among the constructor's
        // arguments. A weight may be negative, which takes the channel away from the grey. The
        // defaults set all three weights to 0.0, the middle of this range.
        SVEffectInspectorKind::Row row(field, -1.0, 1.0, twoDecimals(), label, tooltip);
        row.tint = QColor(colour);
        return row;
    };
    return {.slot = QStringLiteral("effectGrayscale"),
            .title = "Grayscale",
            .table = QStringLiteral("SVMacEffectGrayscaleInspector"),
            .rows = {weight("red", "Red", "How much the red of the picture adds to the grey", Qt::red),
                     weight("green", "Green", "How much the green of the picture adds to the grey", Qt::green),
                     weight("blue", "Blue", "How much the blue of the picture adds to the grey", Qt::blue)},
            .defaults = &SVEffectDefaultValues::grayscale};
}

SVEffectInspectorKind sepia()
{
    // The default tone of 0.5 lies on the warm side, three quarters of the way along the range:
    // (0.5 + 1) / 2 = 0.75.
    return {.slot = QStringLiteral("effectSepia"),
            .title = "Sepia",
            .table = QStringLiteral("SVMacEffectSepiaInspector"),
            .rows = {{"tone", -1.0, 1.0, twoDecimals(), "Tone", "From cool tones below 0 to warm ones above"}},
            .defaults = &SVEffectDefaultValues::sepia};
}

SVEffectInspectorKind film()
{
    // The five fields are the five parameters in SVEffectDefaultValues::film; a row added here
    // needs its default there too, or a reset would pass it by. Film is the one kind in these
    // functions that sets syncsAfterAmount.
    return {.slot = QStringLiteral("effectFilm"),
            .title = "Film",
            .table = QStringLiteral("SVMacEffectFilmInspector"),
            .rows = {share("grain", "Grain", "How grainy the film looks"),
                     share("scratches", "Scratches", "How many scratches run over the picture"),
                     share("blotches", "Blotches", "How many blotches appear"),
                     share("jitter", "Jitter", "How much the picture shakes in the projector"),
                     share("flicker", "Flicker", "How much the brightness flickers")},
            .defaults = &SVEffectDefaultValues::film,
            .syncsAfterAmount = true};
}

SVEffectInspectorKind video()
{
    // The line width starts at 1 pixel, not 0, so the slider cannot reach lines of no width. Its
    // default of 1.5 is near the lower end of the range.
    return {.slot = QStringLiteral("effectVideo"),
            .title = "Video",
            .table = QStringLiteral("SVMacEffectVideoInspector"),
            .rows = {{"lineWidth", 1.0, 10.0, SVNumberFormatter::pixels(), "Line width", "How wide the scan lines are"},
                     share("lineContrast", "Line contrast", "How much the scan lines stand out"),
                     share("flicker", "Flicker", "How much the brightness flickers")},
            .defaults = &SVEffectDefaultValues::video};
}

SVEffectInspectorKind stroke()
{
    // The placement is stored as 0, 1 or 2, and these numbers are what existing slides hold, so
    // items may be reordered in the list but not renumbered. The amount is kept, but left out of
    // pasting across kinds by crossPastesAmount.
    return {.slot = QStringLiteral("effectStroke"),
            .title = "Border",
            .table = QStringLiteral("SVMacEffectStrokeInspector"),
            .hasPresets = false,
            .crossPastesAmount = false,
            .rows = {SVEffectInspectorKind::Row::colour("color", "Color", "The colour of the border"),
                     SVEffectInspectorKind::Row::choice(
                         "placement", "Placement", "Where the border runs against the edge of the layer",
                         {{"Inside", "Inside", 0}, {"Centered", "Centered", 1}, {"Outside", "Outside", 2}}),
                     {"width", 0.0, 100.0, SVNumberFormatter::pixels(), "Width", "How wide the border is"}},
            .defaults = &SVEffectDefaultValues::stroke};
}

SVEffectInspectorKind colorCorrection()
{
    using Row = SVEffectInspectorKind::Row;
    // The ends are reciprocal: 0.25 is as far below 1 by ratio as 4.0 is above it.
    Row gamma("gamma", 0.25, 4.0, twoDecimals(), "Gamma", "Brightens the middle tones below 1 and darkens them above");
    // Has to be set before the kind is built below, because the list of rows takes a copy of
    // gamma.
    gamma.response = HVSlider::Response::reversedExponential;
    SVEffectInspectorKind kind{
        .slot = QStringLiteral("effectColorCorrection"),
        .title = "Color Correction",
        .table = QStringLiteral("SVMacEffectColorCorrectionInspector"),
        .rows = {{"saturation", 0.0, 2.0, SVNumberFormatter::percent(), "Saturation", "How vivid the colours are"},
                 {"contrast", 1.0, 2.0, SVNumberFormatter::percent(), "Contrast",
                  "How far the light and dark parts lie apart"},
                 gamma},
        .defaults = &SVEffectDefaultValues::colorCorrection,
        .customFields = {"tint"}};
    // The tint wheel, centred across the row with its label at the top left.
    kind.customRows = [](SVMacEffectInspector &inspector) {
        // Fetched once and captured by value below, since the functions of the wheel's binding run
        // long after this local is gone. The inspector is captured by reference, so it has to live
        // at least as long as the wheel.
        const QString path = inspector.keyPath("tint");
        auto *row = new QWidget;
        // Given the row as its parent, the layout makes the row the parent of the label and the
        // wheel when they are added, so deleting the row deletes them too. The row itself has no
        // parent yet and is handed to the caller.
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(platform::localized(QStringLiteral("Label.") + path, inspector.kind().table,
                                                     QStringLiteral("-custom"), QString(), QStringLiteral("Tint")));
        line->addWidget(label, 0, Qt::AlignTop);
        // This stretch and the one after the wheel share the free space equally, which centres the
        // wheel in what the label leaves over.
        line->addStretch();
        using Tints = SVMultiValueTintWheel::Values;
        auto *wheel = new SVMultiValueTintWheel(
            platform::Binding<Tints>(
                [&inspector, path] {
                    // The selection is asked for on each read, so the wheel follows a change of
                    // selection. Without one it gets an empty list.
                    const auto selection = inspector.selection();
                    return selection ? selection->values<std::shared_ptr<SVTint>>(path) : Tints{};
                },
                [&inspector, path](const Tints &values) {
                    // An empty list is not written: it carries no tint to give to the selected
                    // objects.
                    const auto selection = inspector.selection();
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
        // The row comes with its own refresh, which schedules a repaint of the wheel. The captured
        // pointer is good as long as the row lives, because the row owns the wheel.
        return std::vector<SVEffectInspectorKind::CustomRow>{{row, [wheel] { wheel->update(); }}};
    };
    return kind;
}

SVEffectInspectorKind shadow()
{
    using Row = SVEffectInspectorKind::Row;
    // The offset is shown as a distance and an angle from straight up, each changed in place on every
    // selected object's own point: a new distance keeps the angle (a zero offset's is 0), a new angle the
    // distance.
    Row distance("offset", 0.0, 500.0, SVNumberFormatter::pixels(), "Distance",
                 "How far the shadow falls from the layer");
    distance.response = HVSlider::Response::squared;
    // Selected shadows at distances 10 and 30 give both values, not their mean, so the row can
    // tell that they differ.
    distance.read = [](const HVSelectionController &selection) { return offsetValues(selection, &SVPoint::length); };
    // Changes the points where they are instead of setting one offset on the whole selection,
    // which would give all objects the same angle. Because offsets lists a shared point once, it
    // is also set once.
    distance.write = [](HVSelectionController &selection, double value) {
        for (const auto &point : offsets(selection))
            point->setLength(value);
    };
    Row angle = Row::angle(
        "angle", "Angle", "How far the shadow falls from the layer",
        [](const HVSelectionController &selection) { return offsetValues(selection, &SVPoint::angle); },
        [](HVSelectionController &selection, double value) {
            for (const auto &point : offsets(selection))
                point->setAngle(value);
        },
        [](const HVSelectionController &selection) {
            // A shadow at distance 0 has no direction to turn, so the condition needs all
            // distances above 0: {12, 30} passes, {0, 12} does not. The test for an empty list is
            // needed because std::all_of is true for one.
            const std::vector<double> distances = offsetValues(selection, &SVPoint::length);
            return !distances.empty() &&
                   std::all_of(distances.begin(), distances.end(), [](double d) { return d > 0.0; });
        });
    // Distance and angle are two views of the one stored offset, so both take their tooltip from
    // it, while their labels stay apart.
    angle.tooltipField = "offset";
    Row blurRadius("blurRadius", 0.0, 500.0, SVNumberFormatter::pixels(), "Softness",
                   "How soft the edge of the shadow is, in pixels");
    // Uses the same squared response as the distance, so the two sliders from 0 to 500 pixels move
    // alike.
    blurRadius.response = HVSlider::Response::squared;
    // With one row before the amount, the colour stands above it and softness, distance and angle
    // below. Moving another row to the front of the list would put that one above the amount
    // instead.
    return {.slot = QStringLiteral("effectShadow"),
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
        // Both values have to be common to the whole selection. Layers with mask types 3 and 1
        // have no common type, so the result is false and the switch stays usable, although one of
        // them has an image mask.
        const auto enabled = selection.uniqueValue<bool>(QStringLiteral("effectMask.enabled"));
        const auto type = selection.uniqueValue<qint64>(QStringLiteral("effectMask.maskType"));
        return enabled && *enabled && type && *type == 3;
    };
    // The helper is captured by value in both functions below, since they are kept in the kind
    // after this function returns. The mark in the header is made new on each call and has no
    // parent, so the caller has to place it.
    return {.slot = QStringLiteral("effectBackgroundRemoval"),
            .title = "Background Removal",
            .table = QStringLiteral("SVMacEffectBackgroundRemovalInspector"),
            .hasAmount = false,
            .hasPresets = false,
            .rows = {SVEffectInspectorKind::Row::choice("quality", "Quality",
                                                        "How carefully the person is told from the background",
                                                        {{"Item.quality.accurate", "Accurate", 0},
                                                         {"Item.quality.balanced", "Balanced", 1},
                                                         {"Item.quality.fast", "Fast", 2}})},
            .defaults = &SVEffectDefaultValues::backgroundRemoval,
            .customFields = {},
            .alsoOnEnable =
                [imageMasksOn](SVMacEffectInspector &inspector) {
                    const auto selection = inspector.selection();
                    // Only the type is written, from 3 to 0, and the mask's own switch is not
                    // touched. After that imageMasksOn is false, so the removal's switch becomes
                    // usable again. The number is wrapped as qint64, the type it is read back as
                    // above.
                    if (selection && imageMasksOn(*selection))
                        selection->setValues(QVariantList{QVariant(qint64(0))}, QStringLiteral("effectMask.maskType"));
                },
            .switchUsable = [imageMasksOn](const HVSelectionController &selection) { return !imageMasksOn(selection); },
            .headerMark = [] { return new AIBadgeView; }};
}

SVEffectInspectorKind chromaKey()
{
    using Row = SVEffectInspectorKind::Row;
    // The order of the items is the order of the menu, the number in each is the value stored.
    // "Result over grey" is therefore second in the list but stored as 7; renumbering by position
    // would change what is shown for stored values.
    Row debug = Row::choice("debug", "View", "What the stage shows of the key while it is being set",
                            {{"Value.effectChromaKey.debug.0", "Result", 0},
                             {"Value.effectChromaKey.debug.7", "Result over grey", 7},
                             {"Value.effectChromaKey.debug.1", "Mask", 1},
                             {"Value.effectChromaKey.debug.2", "Hue mask", 2},
                             {"Value.effectChromaKey.debug.3", "Saturation mask", 3},
                             {"Value.effectChromaKey.debug.4", "Luma mask", 4},
                             {"Value.effectChromaKey.debug.5", "Despill", 5},
                             {"Value.effectChromaKey.debug.6", "Source", 6}});
    // Choosing a view switches nothing on.
    debug.switchesOn = false;
    // The hue gradient is the same for any selection, so its function ignores the argument. Those
    // of saturation and luma are worked out from the hue window whenever they are asked for, so
    // moving that window recolours them.
    return {.slot = QStringLiteral("effectChromaKey"),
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
                             // A hue window centred on 1/3 gives a gradient from grey to green;
                             // layers with different windows give grey to red.
                             return SVChromaKeyGradients::saturation(averageHue(selection));
                         },
                         false),
                     Row::envelope(
                         "maskLuma", "Luma", "The window of lightness that is keyed out",
                         [](const HVSelectionController &selection) {
                             return SVChromaKeyGradients::luma(averageHue(selection));
                         },
                         false),
                     Row::colour("despillColor", "Despill color", "The colour that replaces the spill of the key"),
                     {"despillFactor", 0.0, 1.0, SVNumberFormatter::percent(), "Despill",
                      "How much of the key's colour is taken out of the edges"}},
            .defaults = &SVEffectDefaultValues::chromaKey,
            .customFields = {"maskHue"}};
}

SVEffectInspectorKind background()
{
    using Row = SVEffectInspectorKind::Row;
    // The bubbles' rows show while every selected layer has that bubble; the three share one stored
    // measurement, shown under three names.
    const auto whileShape = [](qint64 shape) {
        // Captures the number by value, because the parameter is gone when the row is tested.
        // Layers of shapes 1 and 3 have no common shape, so the rows of both bubbles are hidden.
        return [shape](const HVSelectionController &selection) {
            const auto common = selection.uniqueValue<qint64>(QStringLiteral("effectBackground.shape"));
            return common && *common == shape;
        };
    };
    const auto shownFor = [](Row row, std::function<bool(const HVSelectionController &)> shown) {
        // Works on its own copy of the row, so one row can be listed twice under different
        // conditions, as the arrow's width and bend are for shapes 1 and 2.
        row.shownWhen = std::move(shown);
        return row;
    };
    Row paddingX("paddingX", 0.0, 500.0, SVNumberFormatter::pixels(), "Padding across",
                 "How far the shape reaches beyond the text on either side");
    paddingX.response = HVSlider::Response::squared;
    Row paddingY("paddingY", 0.0, 500.0, SVNumberFormatter::pixels(), "Padding down",
                 "How far the shape reaches above and below the text");
    paddingY.response = HVSlider::Response::squared;
    Row corner("cornerRadius", 0.0, 500.0, SVNumberFormatter::pixels(), "Corner radius",
               "How round the corners of the bubble are");
    // This row is for shape 1 only. Shapes 2 and 3 edit the same cornerRadius through rows of
    // their own below, with a range of 20 to 200 and other texts.
    corner.response = HVSlider::Response::squared;
    Row spikeLength("spikeLength", 0.0, 500.0, SVNumberFormatter::pixels(), "Spike length",
                    "How far the spikes reach out");
    spikeLength.response = HVSlider::Response::squared;
    // Leaves the response at its default, unlike the 0 to 500 pixel rows around it, whose range is
    // far wider.
    const Row arrowWidth("arrowWidth", 5.0, 100.0, SVNumberFormatter::pixels(), "Arrow width",
                         "How wide the arrow of the bubble is where it leaves it");
    const Row arrowBend("arrowBend", -1.0, 1.0, SVNumberFormatter::percent(), "Arrow bend", "How far the arrow bends");
    // Colour, shape and the two paddings show for any selection; a box, shape 0, has nothing more.
    // Each bubble adds three rows: corner radius, arrow width and bend for 1, radius, arrow width
    // and bend for 2, spike width, length and jitter for 3. The conditions exclude each other, so
    // at most one of the three cornerRadius rows is visible at a time. The last string in two of
    // them is the label field, which gives the shared value its own name.
    return {.slot = QStringLiteral("effectBackground"),
            .title = "Background",
            .table = QStringLiteral("SVMacEffectBackgroundInspector"),
            .hasAmount = false,
            .hasPresets = false,
            .rows = {Row::colour("color", "Color", "The colour the shape is filled with", true),
                     Row::choice("shape", "Shape", "The shape drawn behind the text",
                                 {{"box", "Box", 0},
                                  {"speechBubble", "Speech bubble", 1},
                                  {"thoughtBubble", "Thought bubble", 2},
                                  {"actionBubble", "Action bubble", 3}}),
                     paddingX, paddingY, shownFor(corner, whileShape(1)), shownFor(arrowWidth, whileShape(1)),
                     shownFor(arrowBend, whileShape(1)),
                     shownFor({"cornerRadius", 20.0, 200.0, SVNumberFormatter::pixels(), "Radius",
                               "How large the bubble's circles are", "radius"},
                              whileShape(2)),
                     shownFor(arrowWidth, whileShape(2)), shownFor(arrowBend, whileShape(2)),
                     shownFor({"cornerRadius", 20.0, 200.0, SVNumberFormatter::pixels(), "Spike width",
                               "How wide the spikes are", "spikeWidth"},
                              whileShape(3)),
                     shownFor(spikeLength, whileShape(3)),
                     shownFor({"spikeJitter", 0.0, 1.0, SVNumberFormatter::percent(), "Spike jitter",
                               "How irregular the spikes are"},
                              whileShape(3))},
            .defaults = &SVEffectDefaultValues::background,
            .customFields = {"shape"}};
}

SVEffectInspectorKind pseudo3D()
{
    // Two plain properties of the layers: the flag and its factor, neither switching the other.
    return {.slot = QString(),
            .title = "Pseudo 3D",
            .table = QStringLiteral("SVMacEffectPseudo3DInspector"),
            .hasAmount = false,
            .hasPresets = false,
            .rows = {{"pseudo3DFactor", 1.0, 10.0, oneDecimal(), "Factor", "How deep the layer seems to stand"}},
            .switchField = "pseudo3DLayer",
            .switchLabel = "Label.enabled",
            .hasActionMenu = false,
            .editsSwitchOn = false,
            .syncsSmartGroups = false};
}

SVEffectInspectorKind blendMode()
{
    // The stored numbers 0 to 4 are also the endings of the text keys, so a new mode needs the
    // same number in both places. With neither amount nor presets, the mode is the one row of this
    // inspector.
    return {.slot = QStringLiteral("effectBlendMode"),
            .title = "Blend Mode",
            .table = QStringLiteral("SVMacEffectBlendModeInspector"),
            .hasAmount = false,
            .hasPresets = false,
            .rows = {SVEffectInspectorKind::Row::choice("mode", "Mode", "How the layer mixes with what lies below",
                                                        {{"Value.effectBlendMode.0", "Normal", 0},
                                                         {"Value.effectBlendMode.1", "Add", 1},
                                                         {"Value.effectBlendMode.2", "Subtract", 2},
                                                         {"Value.effectBlendMode.3", "Lighten", 3},
                                                         {"Value.effectBlendMode.4", "Darken", 4}})},
            .defaults = &SVEffectDefaultValues::blendMode};
}

} // namespace SVEffectKinds
