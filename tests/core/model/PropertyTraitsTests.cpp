// What the model tells an editor about its properties: the traits of chosen properties (from the field
// tables and from the declarations beside the properties), a value type on every property of every model
// class, and key paths through the children of layers and slides.

#include "controllers/SVObjectArrayController.h"
#include "controllers/SVSlideshowController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVAbsoluteFileRef.h"
#include "document/SVCacheFileRef.h"
#include "document/SVMediaFileRef.h"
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
#include "effects/SVMaskEffectObject.h"
#include "effects/SVSepiaEffectObject.h"
#include "effects/SVShadowEffectObject.h"
#include "effects/SVStrokeEffectObject.h"
#include "effects/SVStylizeEffectObject.h"
#include "effects/SVVideoEffectObject.h"
#include "effects/SVVignetteEffectObject.h"
#include "effects/SVWatercolorEffectObject.h"
#include "effects/SVWoodcutEffectObject.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVMediaObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVAudioMarker.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVEnvelope.h"
#include "model/SVModelObject.h"
#include "model/SVPoint.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/PropertyTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

using platform::PropertyTable;
using platform::PropertyTraits;
using platform::PropertyValueType;

namespace {

// Pairs a table with a name that serves only to tell in a failure message which class is meant.
struct ClassTable {
    const char *name;
    // A reference and not a copy, so the static table of the class has to outlive the entry.
    const PropertyTable &table;
};

// Makes one entry for each class of the argument list, in the order given.
template <class... Classes> std::vector<ClassTable> tablesOf()
{
    // The text of typeid names depends on the compiler, for example "7SVPoint" with GCC and Clang,
    // so it must not be compared with anything.
    return {ClassTable{typeid(Classes).name(), Classes::staticPropertyTable()}...};
}

// Every class of the model with a table of its own.
std::vector<ClassTable> modelTables()
{
    // The list is kept by hand. A new class with its own table must be added here, or the sweep
    // over all properties passes without having looked at it.
    return tablesOf<SVModelObject, SVPoint, SVColor, SVAudioMarker, SVTransform, SVEnvelope, SVCustomGuide,
                    SVSnippetInfo, SVSepiaEffectObject, SVLensDistortionEffectObject, SVBlendModeEffectObject,
                    SVGrayscaleEffectObject, SVStylizeEffectObject, SVShadowEffectObject, SVChromaKeyEffectObject,
                    SVVideoEffectObject, SVBackgroundRemovalEffectObject, SVColorCorrectionEffectObject,
                    SVMaskEffectObject, SVBlurEffectObject, SVFilmEffectObject, SVBackgroundEffectObject,
                    SVVignetteEffectObject, SVStrokeEffectObject, SVCacheFileRef, SVAbsoluteFileRef, SVMediaFileRef,
                    SVMediaObject, SVVisualObject, SVImageObject, SVVideoObject, SVMapObject, SVTextObject,
                    SVAudioObject, SVSettings, SVTransitionObject, SVSlideObject, SVChapterObject,
                    SVSlideshowController, SVVisualObjectsController, SVObjectArrayController>();
}

} // namespace

// Compares all traits of selected properties with written-out expectations. The rows cover each
// way in which traits can arise: declared beside the property, taken from a field table, kept
// through a later redeclaration, or reached through a child.
TEST(ModelPropertyTraits, ChosenPropertiesTellTheirEditor)
{
    // Absence is an expectation too: a row with none fails as soon as the property gains a bound
    // or a step.
    const auto none = std::nullopt;
    // The rows below are filled in by position, so the order of these members must match the
    // columns: table, key path, type, minimum, maximum, step, unit, percent, hidden, animated.
    const struct {
        const PropertyTable &table;
        // A dot leads into a child: "effectStroke.color.r" goes from the image to its stroke
        // effect, on to the color and ends at the red value.
        const char *keyPath;
        PropertyValueType type;
        // Optional numbers keep a bound of 0.0 apart from no bound at all. The zoom, for example,
        // has a minimum of 0.05 and no maximum.
        std::optional<double> minimum, maximum, step;
        const char *unit;
        // In these rows percent goes with factors and an empty unit, such as a volume from 0 to 2.
        // The softness of a transition already runs from 0 to 100, so it has "%" as its unit and
        // percent stays false.
        bool percent, hidden, animated;
    } cases[] = {
        // Declared beside the property.
        {SVTransform::staticPropertyTable(), "zoom", PropertyValueType::real, 0.05, none, none, "", true, false, false},
        {SVTransform::staticPropertyTable(), "x", PropertyValueType::real, none, none, none, "px", false, false, false},
        {SVTransform::staticPropertyTable(), "rotation", PropertyValueType::real, none, none, none, "°", false, false,
         false},
        {SVColor::staticPropertyTable(), "a", PropertyValueType::real, 0.0, 1.0, none, "", false, false, false},
        {SVModelObject::staticPropertyTable(), "uuid", PropertyValueType::text, none, none, none, "", false, true,
         false},
        {SVModelObject::staticPropertyTable(), "locked", PropertyValueType::boolean, none, none, none, "", false, false,
         false},
        // From the field tables.
        {SVSlideObject::staticPropertyTable(), "duration", PropertyValueType::real, 0.0, 60.0, none, "s", false, false,
         false},
        {SVTransitionObject::staticPropertyTable(), "duration", PropertyValueType::real, 0.0, 60.0, none, "s", false,
         false, false},
        {SVTransitionObject::staticPropertyTable(), "pageCurlShadow", PropertyValueType::real, 0.0, 1.0, none, "", true,
         false, false},
        {SVBlurEffectObject::staticPropertyTable(), "radius", PropertyValueType::real, 0.0, 500.0, none, "px", false,
         false, false},
        {SVBlurEffectObject::staticPropertyTable(), "amount", PropertyValueType::object, none, none, none, "", false,
         false, true},
        {SVBlurEffectObject::staticPropertyTable(), "enabled", PropertyValueType::boolean, none, none, none, "", false,
         false, false},
        {SVGrayscaleEffectObject::staticPropertyTable(), "red", PropertyValueType::real, -1.0, 1.0, none, "", false,
         false, false},
        {SVWatercolorEffectObject::staticPropertyTable(), "colorSteps", PropertyValueType::real, 3.0, 20.0, 1.0, "",
         false, false, false},
        {SVWatercolorEffectObject::staticPropertyTable(), "smoothing", PropertyValueType::real, 0.0, 1.0, none, "",
         true, false, false},
        {SVVignetteEffectObject::staticPropertyTable(), "radius", PropertyValueType::real, 0.5, 1.5, none, "", true,
         false, false},
        {SVColorCorrectionEffectObject::staticPropertyTable(), "gamma", PropertyValueType::real, 0.25, 4.0, none, "",
         false, false, false},
        {SVAudioObject::staticPropertyTable(), "volume", PropertyValueType::real, 0.0, 2.0, none, "", true, false,
         false},
        {SVVideoObject::staticPropertyTable(), "volume", PropertyValueType::real, 0.0, 2.0, none, "", true, false,
         false},
        {SVMapObject::staticPropertyTable(), "routeHeadSize", PropertyValueType::real, 10.0, 200.0, none, "px", false,
         false, false},
        {SVShadowEffectObject::staticPropertyTable(), "blurRadius", PropertyValueType::real, 0.0, 500.0, none, "px",
         false, false, false},
        {SVSepiaEffectObject::staticPropertyTable(), "tone", PropertyValueType::real, -1.0, 1.0, none, "", false, false,
         false},
        {SVBackgroundEffectObject::staticPropertyTable(), "arrowBend", PropertyValueType::real, -1.0, 1.0, none, "",
         true, false, false},
        {SVVisualObject::staticPropertyTable(), "pseudo3DFactor", PropertyValueType::real, 1.0, 10.0, 0.1, "", false,
         false, false},
        {SVTransitionObject::staticPropertyTable(), "softness", PropertyValueType::real, 0.0, 100.0, none, "%", false,
         false, false},
        // Redeclared after the field table with a checking setter: the field's traits stay.
        {SVChromaKeyEffectObject::staticPropertyTable(), "debug", PropertyValueType::integer, 0.0, 7.0, 1.0, "", false,
         false, false},
        {SVSettings::staticPropertyTable(), "backgroundOpacity", PropertyValueType::real, 0.0, 1.0, none, "", true,
         false, false},
        {SVSettings::staticPropertyTable(), "identifier", PropertyValueType::text, none, none, none, "", false, true,
         false},
        // Through children.
        {SVImageObject::staticPropertyTable(), "effectBlur.radius", PropertyValueType::real, 0.0, 500.0, none, "px",
         false, false, false},
        {SVImageObject::staticPropertyTable(), "effectStroke.color.r", PropertyValueType::real, 0.0, 1.0, none, "",
         false, false, false},
        {SVSlideObject::staticPropertyTable(), "transitionObject.duration", PropertyValueType::real, 0.0, 60.0, none,
         "s", false, false, false},
    };
    for (const auto &c : cases) {
        // Many rows share the assertions below, so the key path is added to each failure to tell
        // which row it came from.
        SCOPED_TRACE(c.keyPath);
        const PropertyTraits *traits = c.table.traits(QString::fromUtf8(c.keyPath));
        // A missing property ends the whole test here, and the remaining rows are not checked;
        // going on would dereference null.
        ASSERT_NE(traits, nullptr);
        EXPECT_EQ(traits->valueType, c.type);
        // Two optionals are equal if both are empty or both hold the same number. The numbers are
        // compared exactly, without a tolerance.
        EXPECT_EQ(traits->minimum, c.minimum);
        EXPECT_EQ(traits->maximum, c.maximum);
        EXPECT_EQ(traits->step, c.step);
        // The degree sign takes two bytes in UTF-8, so reading the unit as Latin-1 would give two
        // characters and fail the rotation row.
        EXPECT_EQ(traits->unit, QString::fromUtf8(c.unit));
        EXPECT_EQ(traits->percent, c.percent);
        EXPECT_EQ(traits->hidden, c.hidden);
        EXPECT_EQ(traits->animated, c.animated);
    }

    // Properties with a fixed choice of values are integers that carry a title for each value,
    // which the columns above do not cover.
    const PropertyTraits *continueType = SVSlideObject::staticPropertyTable().traits(u"continueType");
    ASSERT_NE(continueType, nullptr);
    EXPECT_EQ(continueType->valueType, PropertyValueType::integer);
    EXPECT_EQ(continueType->optionTitle(2), QStringLiteral("At Audiomarker"));
    const PropertyTraits *quality = SVBackgroundRemovalEffectObject::staticPropertyTable().traits(u"quality");
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->options.size(), 3u);
    // The title is compared as the table stores it, here a dotted key and not a readable word as
    // in the check before.
    EXPECT_EQ(quality->optionTitle(1), QStringLiteral("Item.quality.balanced"));
    // The limit offered in code has to agree with the minimum in the zoom row above, so both must
    // change together.
    EXPECT_EQ(SVTransform::minimumZoom(), 0.05);
}

// Checks rules that hold for any property instead of expected values, so a property added to a
// listed class is covered without a new row.
TEST(ModelPropertyTraits, EveryPropertyOfEveryClassHasAValueTypeAndSoundTraits)
{
    for (const ClassTable &entry : modelTables()) {
        // With an empty table the inner loop would run zero times and the class would pass
        // unchecked.
        ASSERT_FALSE(entry.table.properties().empty()) << entry.name;
        for (const auto &property : entry.table.properties()) {
            // Keys such as "radius" or "duration" occur in several classes, so the class name has
            // to stand beside the key.
            SCOPED_TRACE(testing::Message() << entry.name << " " << property->key().toStdString());
            const PropertyTraits &traits = property->traits();
            EXPECT_NE(traits.valueType, PropertyValueType::none);
            // Only a full range can be compared; a property with a single bound, like zoom, is
            // skipped. The comparison is strict because equal bounds would leave nothing to
            // adjust.
            if (traits.minimum && traits.maximum) {
                EXPECT_LT(*traits.minimum, *traits.maximum);
            }
            // One numeric trait is enough to demand a numeric type. The unit is a string and not
            // an optional, so an empty one stands for none.
            if (traits.minimum || traits.maximum || traits.step || traits.percent || !traits.unit.isEmpty()) {
                EXPECT_TRUE(traits.valueType == PropertyValueType::real ||
                            traits.valueType == PropertyValueType::integer)
                    << "bounds, steps and units are of numbers";
            }
            // A step of 0 would never move the value, and a negative one would move it the wrong
            // way.
            if (traits.step) {
                EXPECT_GT(*traits.step, 0.0);
            }
            // Each option pairs an integer value with its title, so a property of another type
            // could not hold the chosen value.
            if (!traits.options.empty()) {
                EXPECT_EQ(traits.valueType, PropertyValueType::integer);
            }
            for (const auto &[value, title] : traits.options)
                EXPECT_FALSE(title.isEmpty()) << value;
            // An animated property holds an object and not a plain number, as "amount" of the blur
            // effect does in the rows above.
            if (traits.animated) {
                EXPECT_EQ(traits.valueType, PropertyValueType::object) << "an envelope";
            }
        }
    }
}

// Here the lookup starts from a live object and not from the static table of a class, so each part
// of the path follows the child that is really there.
TEST(ModelPropertyTraits, KeyPathsFollowTheObjectsChildren)
{
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    // The path below needs a child in this slot, so the test stops here if a new image comes
    // without one.
    ASSERT_TRUE(image->effectWatercolor());
    // The watercolor slot holds a stylize effect: its traits come from the object it holds.
    const PropertyTraits *steps = PropertyTable::traits(*image, u"effectWatercolor.colorSteps");
    ASSERT_NE(steps, nullptr);
    // The same maximum as in the row for SVWatercolorEffectObject, now reached through the held
    // object.
    EXPECT_EQ(steps->maximum, 20.0);
    EXPECT_EQ(PropertyTable::traits(*image, u"effectBlur.amount")->animated, true);
    // Here the child is found and the last key is unknown; in the next check the path already
    // fails at its first part. Both must give null.
    EXPECT_EQ(PropertyTable::traits(*image, u"effectBlur.nothing"), nullptr);
    EXPECT_EQ(PropertyTable::traits(*image, u"hidden.radius"), nullptr) << "not a child";

    // Made without document or parent, so the transition has to come with the new slide itself.
    const auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
    const PropertyTraits *transition = PropertyTable::traits(*slide, u"transitionObject.duration");
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->maximum, 60.0);
    // The path must end at the very entry that the transition's own table gives for "duration",
    // not merely at one with the same traits.
    EXPECT_EQ(PropertyTable::findPath(*slide, u"transitionObject.duration"),
              SVTransitionObject::staticPropertyTable().find(u"duration"));
}
