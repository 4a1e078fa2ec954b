// The plain settings and transition records the renderers are made from: read once from the model's
// objects, and untouched by what happens to those objects afterwards.

#include "document/SVMediaFileRef.h"
#include "engine/SVStageSettingsValues.h"
#include "engine/SVStageTransitionValues.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVTransitionObject.h"

#include <gtest/gtest.h>

namespace {

// The model holds its colour, transform and guides as shared objects. The test fills them, makes
// the record, changes the objects and then expects the old values, which would fail if the record
// kept the pointers.
TEST(StagePlainValuesTest, theSettingsRecordKeepsWhatTheObjectsHeldWhenItWasMade)
{
    SVSettings::Values model;
    model.width = 1920;
    model.height = 1080;
    model.resizeBehavior = SVSettings::ResizeBehavior::letterbox;
    model.backgroundColor = SVModelObject::make<SVColor>(0.25, 0.5, 0.75, 1.0);
    model.backgroundFile = SVMediaFileRef::make(QUrl::fromLocalFile(QStringLiteral("/pictures/back.png")));
    model.backgroundTransform = SVModelObject::make<SVTransform>(10.0, 20.0, 2.0, 0.0);
    model.backgroundOpacity = 0.5;
    model.foregroundHidden = true;
    // The null in the middle is dropped during conversion, so three entries become two numbers in
    // their original order. Positions in the plain list therefore need not match those in the
    // model's list.
    model.customHorizontalGuides = {SVModelObject::make<SVCustomGuide>(100.0), nullptr,
                                    SVModelObject::make<SVCustomGuide>(-40.0)};

    // The conversion reads everything at this point; the three setters below come after it on
    // purpose.
    const SVStageSettingsValues plain = model;
    model.backgroundColor->setR(1.0);
    model.backgroundTransform->setX(-5.0);
    model.customHorizontalGuides.front()->setValue(7.0);

    EXPECT_EQ(plain.width, 1920);
    EXPECT_EQ(plain.height, 1080);
    EXPECT_EQ(plain.resizeBehavior, SVSettings::ResizeBehavior::letterbox);
    EXPECT_EQ(plain.backgroundColor, (SVColor::Values{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(plain.background.file, QUrl::fromLocalFile(QStringLiteral("/pictures/back.png")));
    EXPECT_EQ(plain.background.transform, (SVTransform::Values{10.0, 20.0, 2.0, 0.0}));
    EXPECT_DOUBLE_EQ(plain.background.opacity, 0.5);
    // Only the foreground was hidden, so this and the next check show that the two pictures' flags
    // are not mixed up.
    EXPECT_FALSE(plain.background.hidden);
    EXPECT_TRUE(plain.foreground.hidden);
    EXPECT_EQ(plain.customHorizontalGuides, (std::vector<double>{100.0, -40.0})) << "a guide that is gone is left out";
    EXPECT_TRUE(plain.customVerticalGuides.empty());
}

// Null objects are legal in the model and must not be dereferenced by the conversion. Colour and
// transform fall back to their default values, so a renderer needs no null checks for them,
// whereas a missing file stays recognisable as an empty optional.
TEST(StagePlainValuesTest, missingObjectsGiveBlackNoFileAndTheNeutralTransform)
{
    SVSettings::Values model;
    model.backgroundColor = nullptr;
    model.foregroundFile = nullptr;
    model.foregroundTransform = nullptr;
    const SVStageSettingsValues plain = model;
    EXPECT_EQ(plain.backgroundColor, SVColor::Values{});
    EXPECT_FALSE(plain.foreground.file);
    EXPECT_EQ(plain.foreground.transform, SVTransform::Values{});
}

// Both colours are optional here: a present one is copied by value, and a null one stays empty
// instead of turning into a default as the stage's background colour does. A reader must therefore
// test for it before dereferencing.
TEST(StagePlainValuesTest, theTransitionRecordCopiesItsColours)
{
    SVTransitionObject::Values model;
    model.type = SVTransitionType::fade;
    model.duration = 2.5;
    model.option = 1000;
    model.color = SVModelObject::make<SVColor>(1.0, 0.0, 0.0, 1.0);
    model.pageCurlBacksideColor = nullptr;

    const SVStageTransitionValues plain = model;
    // Changes the shared colour after the copy; the record must still hold a red of 1.0.
    model.color->setR(0.0);

    EXPECT_EQ(plain.type, SVTransitionType::fade);
    EXPECT_DOUBLE_EQ(plain.duration, 2.5);
    EXPECT_EQ(plain.option, 1000);
    ASSERT_TRUE(plain.color);
    EXPECT_EQ(*plain.color, (SVColor::Values{1.0, 0.0, 0.0, 1.0}));
    EXPECT_FALSE(plain.pageCurlBacksideColor);
}

} // namespace
