/*
 * Checks the film effect's strengths: the setters keep numbers as given, even negative ones, undo
 * takes changes back one at a time, and the description ends with the five strengths.
 */
#include "EffectTestSupport.h"

#include "effects/SVFilmEffectObject.h"

TEST(OldFilmTest, StrengthsAreStoredAsGiven)
{
    effecttests::Attached<SVFilmEffectObject> attached;
    attached.effect->setGrain(2.0);
    attached.effect->setScratches(-1.0);
    EXPECT_EQ(attached.effect->grain(), 2.0);
    EXPECT_EQ(attached.effect->scratches(), -1.0);
    // Only the later change is undone: scratches goes from -1.0 back to 0.5, while grain keeps its
    // 2.0.
    attached.undo().undo();
    EXPECT_EQ(attached.effect->scratches(), 0.5);
    EXPECT_EQ(attached.effect->grain(), 2.0);
}

TEST(OldFilmTest, BlotchesOfTheWrongKindKeepTheStartingValue)
{
    const platform::PlistDictionary plist = SVFilmEffectObject().plist();
    // Text is not converted to a number: "0.9" reads as 0.5, just as an empty value does.
    for (const platform::PlistValue &stored : {platform::PlistValue(), platform::PlistValue("0.9")}) {
        const auto read =
            SVModelObject::make<SVFilmEffectObject>(valuetests::with(plist, "blotches", stored), nullptr, nullptr);
        EXPECT_EQ(read->blotches(), 0.5);
    }
}

TEST(OldFilmTest, DescriptionEndsWithTheFiveStrengths)
{
    EXPECT_TRUE(SVFilmEffectObject().description().endsWith("\n    grain = 0.5\n    scratches = 0.5\n    blotches = "
                                                            "0.5\n    jitter = 0.5\n    flicker = 0.5\n}\n"));
}
