/*
 * Holds the transition types to one table of expected values and checks the behaviour a single row
 * can't show. Each row goes through fromRawValue() and is compared with the type's name, used
 * properties, fractions and place in allTypes(). Other tests cover raw values at and beyond the
 * limits, icon names, titles with and without a string table, and the random picker. The
 * candidates and the localization settings are shared by the whole process, so tests that change
 * them must put them back.
 */
#include "slideshow/SVTransitionType.h"

#include "platform/foundation/Localization.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

// One expected row. The used list is compared whole, so the order of its entries counts as well as
// their presence.
struct TypeCase {
    int raw;
    const char *name;
    int place; // 1-based position in the display order, 0 when not listed
    QStringList used;
    double incoming;
    double outgoing;
};

const QStringList d{"duration"};

const std::vector<TypeCase> &typeCases()
{
    // Rows follow the raw values, while place follows the display order: blur has raw value 21 but
    // place 4, which moves linearWipe, raw value 3, to place 5. The last three rows are pseudo
    // types, which have a name but no place.
    static const std::vector<TypeCase> cases{
        {0, "cut", 1, {}, 0, 0},
        {1, "fade", 2, {"duration", "option", "color"}, 0.5, 0.5},
        {2, "dissolve", 3, d, 0, 1},
        {3, "linearWipe", 5, {"duration", "softness", "angle"}, 0, 1},
        {4, "slide", 8, {"duration", "angle", "option"}, 0, 1},
        {5, "push", 9, {"duration", "angle", "option"}, 0, 1},
        {6, "flip", 11, {"duration", "amount", "angle"}, 0, 1},
        {7, "cube", 13, {"duration", "angle"}, 0, 1},
        {8, "circularWipe", 6, {"duration", "softness", "direction"}, 0, 1},
        {9, "angularWipe", 7, {"duration", "direction"}, 0, 1},
        {10, "twirl", 10, {"duration", "direction"}, 0.5, 0.5},
        {11, "zoom", 19, {"duration", "amount", "direction"}, 0, 1},
        {12, "aperture", 20, d, 0.5, 0.5},
        {13, "shuffle", 14, {"duration", "direction", "option"}, 0, 1},
        {14, "topple", 15, d, 0, 1},
        {15, "thumbThrough", 16, {"duration", "direction", "option"}, 0, 1},
        {16, "flash", 21, d, 0.5, 0.5},
        {17, "pixelate", 22, {"duration", "amount"}, 0.5, 0.5},
        {18, "blinds", 12, {"duration", "amount", "softness", "angle"}, 0, 1},
        {19, "brokenTube", 23, d, 0.7, 0.7},
        {20, "barnDoor", 17, {"duration", "option"}, 0, 1},
        {21, "blur", 4, {"duration", "amount"}, 0, 1},
        {22, "pageCurl", 18, {"duration", "direction"}, 0, 1},
        {23, "count", 0, {}, 0, 1},
        {-2, "random", 0, {}, 0, 1},
        {-1, "multiple", 0, {}, 0, 1},
    };
    return cases;
}

// The process-wide candidates are put back after each test.
class TransitionRandomPick : public ::testing::Test {
protected:
    // Without this, StartsWithEveryRealTypeAndDropsPseudoTypes, which reads the candidates before
    // it sets any, would see what an earlier test left.
    void TearDown() override
    {
        SVTransitionType::setRandomCanditates(
            {SVTransitionType::allTypes().begin(), SVTransitionType::allTypes().end()});
    }
};

} // namespace

TEST(TransitionType, EveryCaseHasItsNameOrderPropertiesAndFractions)
{
    const auto &all = SVTransitionType::allTypes();
    for (const TypeCase &c : typeCases()) {
        SCOPED_TRACE(c.name);
        const std::optional<SVTransitionType> type = SVTransitionType::fromRawValue(c.raw);
        // Fatal, because the lines below dereference the optional.
        ASSERT_TRUE(type);
        EXPECT_EQ(type->rawValue(), c.raw);
        EXPECT_EQ(type->id(), c.raw);
        EXPECT_EQ(type->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(type->usedProperties(), c.used);
        EXPECT_DOUBLE_EQ(type->incomingStartFraction(), c.incoming);
        EXPECT_DOUBLE_EQ(type->outgoingEndFraction(), c.outgoing);
        const auto found = std::find(all.begin(), all.end(), *type);
        // Turns the iterator into a place counted from 1: blur at index 3 gives 4. A type that
        // isn't listed gives 0, which is what the pseudo rows expect.
        const int place = found == all.end() ? 0 : static_cast<int>(found - all.begin()) + 1;
        EXPECT_EQ(place, c.place);
    }
}

TEST(TransitionType, RawValuesOutsideTheRangeNameNoType)
{
    // The accepted range runs from -2 to 23, so -3 and 24 are the nearest values on either side
    // that must be refused.
    for (const long long raw : {-3LL, 24LL, 1000LL, -100LL})
        EXPECT_FALSE(SVTransitionType::fromRawValue(raw)) << raw;
    // Pseudo types convert as well, so a successful conversion does not prove that the type can be
    // displayed.
    EXPECT_EQ(*SVTransitionType::fromRawValue(-2), SVTransitionType::random);
    EXPECT_EQ(*SVTransitionType::fromRawValue(-1), SVTransitionType::multiple);
    EXPECT_EQ(*SVTransitionType::fromRawValue(23), SVTransitionType::count);
}

TEST(TransitionType, DisplayOrderHoldsEveryRealTypeOnceWithBlurFourth)
{
    const auto &all = SVTransitionType::allTypes();
    // Fatal, since the lines below index up to 22.
    ASSERT_EQ(all.size(), 23u);
    EXPECT_EQ(all[3], SVTransitionType::blur);
    std::vector<int> raws;
    for (SVTransitionType type : all)
        raws.push_back(type.rawValue());
    // Once sorted, 23 values that equal their own index leave no room for a gap or a duplicate: if
    // 5 stood twice and 6 were missing, index 6 would hold 5.
    std::sort(raws.begin(), raws.end());
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(raws[static_cast<size_t>(i)], i);
}

TEST(TransitionType, IconNamesFollowTheCaseName)
{
    const SVTransitionType zoom = SVTransitionType::zoom;
    EXPECT_EQ(zoom.deselectedIconName(), QStringLiteral("SVTransitionObject.deselected.zoom"));
    EXPECT_EQ(zoom.selectedIconName(), QStringLiteral("SVTransitionObject.selected.zoom"));
    // Pseudo types have no icon in either state.
    EXPECT_FALSE(SVTransitionType(SVTransitionType::count).selectedIcon());
    EXPECT_FALSE(SVTransitionType(SVTransitionType::multiple).deselectedIcon());
}

TEST_F(TransitionRandomPick, TwoCandidatesAlternate)
{
    SVTransitionType::setRandomCanditates({SVTransitionType::fade, SVTransitionType::zoom});
    // The first pick may be either type. After it, each pick must differ from the one before,
    // which leaves a single choice out of two, so the order has to alternate.
    SVTransitionType previous = SVTransitionType::pickRandomCanditate();
    for (int i = 0; i < 20; ++i) {
        const SVTransitionType next = SVTransitionType::pickRandomCanditate();
        EXPECT_NE(next, previous);
        EXPECT_TRUE(next == SVTransitionType::fade || next == SVTransitionType::zoom);
        previous = next;
    }
}

TEST_F(TransitionRandomPick, NoOtherCandidateRepeatsInsteadOfHanging)
{
    // A picker that drew again until the type changed would never return here, since push is the
    // only choice.
    SVTransitionType::setRandomCanditates({SVTransitionType::push});
    EXPECT_EQ(SVTransitionType::pickRandomCanditate(), SVTransitionType::push);
    EXPECT_EQ(SVTransitionType::pickRandomCanditate(), SVTransitionType::push);
    // With no candidates at all the picker falls back to dissolve, and may repeat that too.
    SVTransitionType::setRandomCanditates({});
    EXPECT_EQ(SVTransitionType::pickRandomCanditate(), SVTransitionType::dissolve);
    EXPECT_EQ(SVTransitionType::pickRandomCanditate(), SVTransitionType::dissolve);
}

TEST_F(TransitionRandomPick, StartsWithEveryRealTypeAndDropsPseudoTypes)
{
    const auto &all = SVTransitionType::allTypes();
    EXPECT_EQ(SVTransitionType::randomCanditates(), std::vector<SVTransitionType>(all.begin(), all.end()));
    // Four types go in and only cube is kept.
    SVTransitionType::setRandomCanditates(
        {SVTransitionType::random, SVTransitionType::cube, SVTransitionType::count, SVTransitionType::multiple});
    EXPECT_EQ(SVTransitionType::randomCanditates(), std::vector<SVTransitionType>{SVTransitionType::cube});
}

TEST(TransitionType, UsersReadTitlesWhereNoStringTableNamesTheType)
{
    const struct {
        SVTransitionType::Value type;
        const char *title;
    } titles[] = {
        {SVTransitionType::cut, "Cut"},
        {SVTransitionType::linearWipe, "Linear Wipe"},
        {SVTransitionType::thumbThrough, "Thumb-Through"},
        {SVTransitionType::brokenTube, "Broken Tube"},
        {SVTransitionType::pageCurl, "Page Curl"},
        {SVTransitionType::random, "Random"},
    };
    for (const auto &row : titles)
        EXPECT_EQ(SVTransitionType(row.type).displayName(), QString::fromUtf8(row.title));
    // No identifier shows through: every title starts upper-case and has no capital inside a word.
    for (const SVTransitionType type : SVTransitionType::allTypes()) {
        const QString title = type.displayName();
        SCOPED_TRACE(title.toStdString());
        ASSERT_FALSE(title.isEmpty());
        EXPECT_TRUE(title.front().isUpper());
        // Looks for a capital right after a small letter. "linearWipe" would fail at "rW", while
        // "Linear Wipe" and "Thumb-Through" pass because a space or hyphen stands between.
        for (qsizetype i = 1; i < title.size(); ++i)
            EXPECT_FALSE(title[i].isUpper() && title[i - 1].isLower());
    }
}

TEST(TransitionType, AStringTableStillNamesTheTypeInTheUsersLanguage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Tables are looked up in a folder per language below the search path.
    QDir(folder.path()).mkpath(QStringLiteral("de"));
    QFile table(folder.path() + QStringLiteral("/de/SVTransitionObject.strings"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("\"pageCurl\" = \"Eselsohr\";\n");
    // Closing writes out buffered text before the lookup reads the file.
    table.close();
    auto &localization = platform::Localization::shared();
    const QStringList paths = localization.searchPaths();
    localization.setSearchPaths({folder.path()});
    localization.setLanguages({QStringLiteral("de")});
    EXPECT_EQ(SVTransitionType(SVTransitionType::pageCurl).displayName(), QStringLiteral("Eselsohr"));
    // The table has no entry for linearWipe, so its English title is used even with German set.
    EXPECT_EQ(SVTransitionType(SVTransitionType::linearWipe).displayName(), QStringLiteral("Linear Wipe"));
    // The checks above don't stop the test when they fail, so this runs either way. The temporary
    // folder goes at the end of the test, and a path left behind would lead nowhere.
    localization.setSearchPaths(paths);
    localization.setLanguages({});
}
