// Every number field of every editor writes its property as the property's traits describe it, so that a
// row written by hand cannot show a value in another unit or refuse what the model takes.

#include "AuthoringFixtures.h"
#include "EditorTestSupport.h"

#include "datamodeleditor/SVObjectEditViews.h"

#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "text/SVAttributedString.h"

#include "platform/widgets/HVEditRows.h"

#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <iostream>

// This file's own names, apart from those of the test files compiled with it.
namespace editor_row_traits_tests {

namespace {

using editortests::namedOrFail;

// A show of one slide with a layer of each kind and an audio item with a marker.
struct Rows : authoringfixtures::Show {
    std::shared_ptr<SVSlideObject> slide = SVModelObject::make<SVSlideObject>();
    std::shared_ptr<SVAudioObject> audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    std::shared_ptr<SVImageObject> image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    std::shared_ptr<SVTextObject> text = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    std::shared_ptr<SVEditorState> state = std::make_shared<SVEditorState>();

    Rows()
    {
        text->setTextValues({SVAttributedString(QStringLiteral("Hello"), SVTextAttributes()), std::nullopt});
        const std::vector<std::shared_ptr<SVVisualObject>> layers{image, text,
                                                                  SVModelObject::make<SVVideoObject>(nullptr, nullptr),
                                                                  SVModelObject::make<SVMapObject>(nullptr, nullptr)};
        for (std::size_t i = 0; i < layers.size(); ++i)
            slide->insertObjectInVisualObjects(layers[i], qsizetype(i));
        audio->insertObjectInAudioMarkersAtIndex(SVModelObject::make<SVAudioMarker>(1.0, true), 0);
        slide->insertObjectInAudioObjects(audio, 0);
        slide->setChapterObject(SVModelObject::make<SVChapterObject>(nullptr, slide));
        document->setSlideObjects({slide});
        document->attachModelAfterReading();
        undo().removeAllActions();
    }

    // Each edited object with its editor: the classes, every kind of layer and every effect of a layer.
    std::vector<std::pair<std::shared_ptr<SVModelObject>, const SVClassEditor *>> editors() const
    {
        std::vector<std::pair<std::shared_ptr<SVModelObject>, const SVClassEditor *>> all{
            {slide, &sveditors::slide()},
            {slide->transitionObject(), &sveditors::transition()},
            {slide->chapterObject(), &sveditors::chapter()},
            {audio, &sveditors::audioObject()},
            {audio->audioMarkers().front(), &sveditors::audioMarker()},
            {document->settings(), &sveditors::settings()},
        };
        for (const auto &layer : slide->visualObjects())
            all.emplace_back(layer, &sveditors::visualObject());
        for (const auto &property : image->propertyTable().properties()) {
            if (!property->key().startsWith(QLatin1String("effect")))
                continue;
            if (const auto effect = sveditor::childAs<SVModelObject>(*image, property->key()))
                all.emplace_back(effect, &sveditors::effect());
        }
        return all;
    }
};

// The style in which a field writes a number as its traits do: in their unit where a style has it (a length
// in pixels whole for a whole-number property), else a whole number for a whole-number property and the
// number with its decimals for any other (a percent is the fraction it stores).
HVNumberStyle styleOfTraits(const platform::PropertyTraits &traits)
{
    const bool whole = traits.valueType == platform::PropertyValueType::integer;
    if (traits.unit == QLatin1String("px"))
        return whole ? HVNumberStyle::pixels : HVNumberStyle::realPixels;
    if (!whole && traits.unit == QLatin1String("s"))
        return HVNumberStyle::seconds;
    if (!whole && traits.unit == QLatin1String("pt"))
        return HVNumberStyle::points;
    return whole ? HVNumberStyle::integer : HVNumberStyle::real;
}

const char *styleName(HVNumberStyle style)
{
    switch (style) {
    case HVNumberStyle::real:
        return "real";
    case HVNumberStyle::integer:
        return "integer";
    case HVNumberStyle::seconds:
        return "seconds";
    case HVNumberStyle::points:
        return "points";
    case HVNumberStyle::pixels:
        return "pixels";
    case HVNumberStyle::realPixels:
        return "realPixels";
    }
    return "?";
}

// A field that writes its property otherwise than the traits, as the editor's rows are described.
struct OwnStyle {
    const char *where;
    HVNumberStyle style;
    const char *reason;
};
const char *const plainDuration = "a slide's and a transition's durations are written as plain numbers";
const char *const stretch = "an item's stretch of its file is written in seconds, which its traits give no unit";
const OwnStyle ownStyles[] = {
    {"SVSlideObject.duration", HVNumberStyle::real, plainDuration},
    {"SVTransitionObject.duration", HVNumberStyle::real, plainDuration},
    {"SVAudioObject.inPoint", HVNumberStyle::seconds, stretch},
    {"SVAudioObject.outPoint", HVNumberStyle::seconds, stretch},
    {"SVVideoObject.inPoint", HVNumberStyle::seconds, stretch},
    {"SVVideoObject.outPoint", HVNumberStyle::seconds, stretch},
    {"SVVideoObject.fadeinOffset", HVNumberStyle::real, "a movie's fade-in is written as a plain number"},
    {"SVAudioMarker.time", HVNumberStyle::seconds,
     "a marker's time is written in seconds, which its traits give no unit"},
    {"SVTextObject.width", HVNumberStyle::pixels, "a text's width is written in pixels, which its traits give no unit"},
};

// A whole number with options that the editor writes as its raw value, without their pop-up.
const char *const rawChoices[] = {"SVSettings.resizeBehavior", "SVBackgroundRemovalEffectObject.quality",
                                  "SVBlendModeEffectObject.mode", "SVChromaKeyEffectObject.debug"};

// Types the text into the field and presses Return, as the user does.
void type(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// Every number field of a property writes it as its traits say, or is one of the few listed with the
// reason; a whole number whose traits offer options shows their pop-up unless it is listed as a raw value.
TEST(EditorRowTraits, EveryNumberFieldOfAPropertyWritesItAsItsTraitsSayOrIsListed)
{
    Rows show;
    QStringList met;
    for (const auto &[object, editor] : show.editors()) {
        SVObjectEditView view(object, *editor, show.state);
        const platform::PropertyTable &table = object->propertyTable();
        // A field named after a property of the edited object is that property's; the value rows of child
        // objects name theirs after the child's values, and a size row its two fields "width" and "height".
        for (QLineEdit *line : view.findChildren<QLineEdit *>()) {
            auto *field = dynamic_cast<HVNumberField *>(line);
            const platform::PropertyTraits *traits = field ? table.traits(field->objectName()) : nullptr;
            if (!traits || field->objectName().isEmpty() || dynamic_cast<HVSizeField *>(field->parentWidget()) ||
                dynamic_cast<HVIntEnumView *>(field->parentWidget()))
                continue;
            const QString where = object->instanceClassName() + u'.' + field->objectName();
            SCOPED_TRACE(where.toStdString());
            met << where;
            const auto own = std::find_if(std::begin(ownStyles), std::end(ownStyles),
                                          [&](const OwnStyle &o) { return where == QLatin1String(o.where); });
            const HVNumberStyle expected = own != std::end(ownStyles) ? own->style : styleOfTraits(*traits);
            EXPECT_STREQ(styleName(field->style()), styleName(expected));
            const bool raw = std::any_of(std::begin(rawChoices), std::end(rawChoices),
                                         [&](const char *listed) { return where == QLatin1String(listed); });
            EXPECT_EQ(traits->options.empty(), !raw) << "a whole number with options shows their pop-up";
        }
    }
    for (const OwnStyle &own : ownStyles)
        EXPECT_TRUE(met.contains(QLatin1String(own.where))) << "no field is " << own.where;
    for (const char *listed : rawChoices)
        EXPECT_TRUE(met.contains(QLatin1String(listed))) << "no field is " << listed;
    // The effects' lengths in pixels and their fractions are among those met.
    for (const char *where :
         {"SVVignetteEffectObject.radius", "SVLensDistortionEffectObject.radius", "SVBlurEffectObject.radius",
          "SVMaskEffectObject.feather", "SVBackgroundEffectObject.arrowWidth", "SVStrokeEffectObject.width",
          "SVMaskEffectObject.width", "SVSettings.width", "SVMapObject.lineWidth"})
        EXPECT_TRUE(met.contains(QLatin1String(where))) << where;
}

// What the user meets in an effect's fractions and lengths: the stored number as it is, with the traits'
// unit, and any number in range taken.
TEST(EditorRowTraits, AnEffectsFractionsAndLengthsShowAndTakeTheirDecimals)
{
    struct Case {
        const char *effect;
        const char *key;
        double stored;
        const char *shown;
        const char *typed;
        double taken;
    };
    const Case cases[] = {
        {"effectVignette", "radius", 1.2, "1.2", "0.75", 0.75},
        {"effectLensDistortion", "radius", 0.75, "0.75", "1.5", 1.5},
        {"effectBlur", "radius", 2.5, "2.5 px", "12.25 px", 12.25},
        {"effectMask", "feather", 8, "8 px", "0.5", 0.5},
        {"effectBackground", "spikeLength", 40, "40 px", "40.5", 40.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.effect) + "." + c.key);
        Rows show;
        const auto effect = sveditor::childAs<SVModelObject>(*show.image, QString::fromLatin1(c.effect));
        ASSERT_TRUE(effect);
        const QString key = QString::fromLatin1(c.key);
        effect->setValue(c.stored, key);
        show.undo().removeAllActions();
        SVObjectEditView view(effect, sveditors::effect(), show.state);
        auto *field = namedOrFail<QLineEdit>(&view, key);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        type(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(effect->value(key).toDouble(), c.taken);
        EXPECT_TRUE(show.undo().canUndo());
    }
}

} // namespace editor_row_traits_tests
