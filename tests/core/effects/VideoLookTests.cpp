/*
 * Checks that a video effect object read back from a stored property list keeps its starting
 * flicker and line width where an entry is unusable, and that its description closes with its
 * three numbers.
 */
#include "EffectTestSupport.h"

#include "effects/SVVideoEffectObject.h"

TEST(VideoLookTest, PropertyListEntriesOfTheWrongKindKeepTheStartingValue)
{
    const platform::PlistDictionary plist = SVVideoEffectObject().plist();
    struct Case {
        const char *what;
        platform::PlistDictionary stored;
        double flicker;
        double lineWidth;
    };
    // Each case alters one entry of a default object's list, so the other value must stay at its
    // default; the integer 4 still counts as a number and reads as 4.0.
    const Case cases[] = {
        {"no flicker", valuetests::with(plist, "flicker", platform::PlistValue()), 0.25, 1.5},
        {"flicker a string", valuetests::with(plist, "flicker", platform::PlistValue("0.9")), 0.25, 1.5},
        {"line width an integer", valuetests::with(plist, "lineWidth", platform::PlistValue(4)), 0.25, 4.0},
    };
    for (const Case &c : cases) {
        const auto read = SVModelObject::make<SVVideoEffectObject>(c.stored, nullptr, nullptr);
        EXPECT_EQ(read->flicker(), c.flicker) << c.what;
        EXPECT_EQ(read->lineWidth(), c.lineWidth) << c.what;
    }
}

TEST(VideoLookTest, DescriptionEndsWithTheThreeNumbers)
{
    EXPECT_TRUE(SVVideoEffectObject().description().endsWith(
        "\n    lineWidth = 1.5\n    lineContrast = 0.5\n    flicker = 0.25\n}\n"));
}
