/*
 * Checks what the colour picker keeps between starts, its style and its favourite colours, and the
 * colour columns of its grid. Most tests write to a defaults store in a folder of its own; those
 * about persistence sync it and open the same path with a second object, so the answer comes from
 * storage and not from memory. Stored data of the wrong type or content is expected to read as the
 * default, the grid or the three standard favourites. Changes are also counted through the
 * publishers, to show that an edit without effect stays silent.
 */
#include "optionsviews/HVColorFavorites.h"
#include "optionsviews/SVColorPickerConfig.h"

#include "model/SVColor.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Style = SVColorPickerConfig::Style;

// A user-defaults file of its own in a fresh folder.
QString defaultsFile()
{
    // Two calls give two different files, so a test that reopens its file has to keep the path or
    // ask the defaults for it.
    return QDir(testsupport::temporaryFolder()).filePath(QStringLiteral("Slidovia.ini"));
}

// Copies the values out so that lists can be compared by content; shared pointers would compare by
// address. The entries must not be null.
std::vector<SVColor::Values> valuesOf(const std::vector<std::shared_ptr<SVColor>> &colors)
{
    std::vector<SVColor::Values> values;
    for (const auto &color : colors)
        values.push_back(color->values());
    return values;
}

std::vector<SVColor::Values> defaultFavorites()
{
    return {{0, 0, 0, 1}, {0.5, 0.5, 0.5, 1}, {1, 1, 1, 1}};
}

TEST(ColorPickerConfig, TheStoredStyleReadsAsItsStyleAndAnythingElseAsTheGrid)
{
    struct Case {
        const char *what;
        QVariant stored;
        Style style;
    };
    // An integer from 0 to 3 counts in either width, int or qint64. A text or a real that could be
    // converted to 2 still reads as the grid, as do integers outside the range.
    const std::vector<Case> cases = {
        {"nothing", QVariant(), Style::grid},
        {"0", QVariant(0), Style::grid},
        {"1", QVariant(1), Style::spectrum},
        {"2", QVariant(qint64(2)), Style::rgb},
        {"3", QVariant(3), Style::hsl},
        {"99", QVariant(99), Style::grid},
        {"-1", QVariant(-1), Style::grid},
        {"the text 2", QVariant(QStringLiteral("2")), Style::grid},
        {"corrupt bytes", QVariant(QByteArray("\x00\xff\x13", 3)), Style::grid},
        {"a real", QVariant(2.0), Style::grid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::UserDefaults defaults(defaultsFile());
        // An invalid variant stands for a key that was never written, so nothing is stored in that
        // case.
        if (c.stored.isValid())
            defaults.setValue(QString::fromLatin1(SVColorPickerConfig::styleKey), c.stored);
        // Read back through the file, as at the next start.
        defaults.sync();
        platform::UserDefaults reopened(defaults.filePath());
        EXPECT_EQ(SVColorPickerConfig(&reopened).style(), c.style);
    }
}

TEST(ColorPickerConfig, ANewStyleIsAnnouncedOnceAfterItIsStoredAndTheSameOneNotAtAll)
{
    platform::UserDefaults defaults(defaultsFile());
    SVColorPickerConfig config(&defaults);
    std::vector<Style> heard;
    auto token = config.stylePublisher().sink([&](Style style) {
        EXPECT_EQ(config.style(), style) << "announced after it can be read back";
        heard.push_back(style);
    });
    // Nothing is stored yet and the style already reads as the grid, so setting the grid is no
    // change.
    config.setStyle(Style::grid);
    EXPECT_TRUE(heard.empty());
    config.setStyle(Style::hsl);
    config.setStyle(Style::hsl);
    EXPECT_EQ(heard, std::vector<Style>{Style::hsl});
    EXPECT_EQ(SVColorPickerConfig(&defaults).style(), Style::hsl) << "every instance reads the same value";
}

TEST(ColorPickerConfig, AnIntegerStyleOutsideTheFourSelectsTheGrid)
{
    platform::UserDefaults defaults(defaultsFile());
    SVColorPickerConfig config(&defaults);
    // The order matters: 4 follows rgb and -1 follows spectrum, so a value that was merely ignored
    // would leave the earlier style and fail the check.
    for (const auto &[raw, style] : std::vector<std::pair<qint64, Style>>{
             {2, Style::rgb}, {4, Style::grid}, {1, Style::spectrum}, {-1, Style::grid}, {3, Style::hsl}}) {
        config.setIntStyle(raw);
        EXPECT_EQ(config.style(), style) << raw;
        // After 4 this gives the grid's own integer, not the 4 that was passed in.
        EXPECT_EQ(config.intStyle(), SVColorPickerConfig::toRaw(style));
    }
}

TEST(ColorPickerConfig, TheStyleMenuOffersTheFourStylesByTheirIntegers)
{
    const HVMenuItemSpecs items = SVColorPickerConfig::styleMenuItems();
    // Stops the test before the loop could index past a shorter list.
    ASSERT_EQ(items.size(), 4u);
    const QStringList titles{"Grid", "Spectrum", "RGB", "HSL"};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(items[index].title, titles[index]);
        EXPECT_EQ(items[index].value, index);
        EXPECT_FALSE(items[index].action);
    }
}

TEST(ColorPickerConfig, AColumnRunsFromItsLightestToItsDarkestColour)
{
    // Without saturation the column reaches both ends: eleven levels from 1 down to 0 in steps of
    // 0.1.
    const auto greys = SVColorPickerConfig::colors(0, 0, 11);
    ASSERT_EQ(greys.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        const double level = 1.0 - i / 10.0;
        EXPECT_NEAR(greys[i]->r(), level, 1e-9);
        EXPECT_NEAR(greys[i]->g(), level, 1e-9);
        EXPECT_NEAR(greys[i]->b(), level, 1e-9);
        EXPECT_EQ(greys[i]->a(), 1.0);
    }
    // A saturated column stops short of white and black, where its hue would be lost: it starts at
    // lightness 10/11, about 0.91, and ends at 1/11, about 0.09.
    const auto reds = SVColorPickerConfig::colors(0, 1, 11);
    ASSERT_EQ(reds.size(), 11u);
    EXPECT_NEAR(SVColor::rgb2hsl(reds.front()->r(), reds.front()->g(), reds.front()->b()).l, 10.0 / 11, 1e-9);
    EXPECT_NEAR(SVColor::rgb2hsl(reds.back()->r(), reds.back()->g(), reds.back()->b()).l, 1.0 / 11, 1e-9);
    // A count of zero or less gives an empty column and no error.
    EXPECT_TRUE(SVColorPickerConfig::colors(0.3, 1, 0).empty());
    EXPECT_TRUE(SVColorPickerConfig::colors(0.3, 1, -4).empty());
    ASSERT_EQ(SVColorPickerConfig::colors(0.3, 1, 1).size(), 1u) << "one colour, not a division by zero";
    EXPECT_TRUE(std::isfinite(SVColorPickerConfig::colors(0.3, 1, 1).front()->r()));

    // Column 0 holds the greys from white to black, and column 1 is the red one, with the same end
    // points as the column made by hand above.
    const auto &grid = SVColorPickerConfig::gridColors();
    ASSERT_EQ(grid.size(), 18u);
    for (const auto &column : grid)
        EXPECT_EQ(column.size(), 11u);
    EXPECT_EQ(grid[0].front()->values(), (SVColor::Values{1, 1, 1, 1}));
    EXPECT_EQ(grid[0].back()->values(), (SVColor::Values{0, 0, 0, 1}));
    const SVColor &red = *grid[1].front();
    // At full saturation the largest channel is lightness + (1 - lightness) for lightness of one
    // half or more, so red stays at 1 even in the lightest shade.
    EXPECT_NEAR(red.r(), 1.0, 1e-9);
    EXPECT_NEAR(SVColor::rgb2hsl(red.r(), red.g(), red.b()).l, 10.0 / 11, 1e-9);
    EXPECT_NEAR(SVColor::rgb2hsl(grid[1].back()->r(), grid[1].back()->g(), grid[1].back()->b()).l, 1.0 / 11, 1e-9);
}

TEST(ColorFavorites, AFreshInstallationHasBlackGreyAndWhite)
{
    platform::UserDefaults defaults(defaultsFile());
    EXPECT_EQ(valuesOf(HVColorFavorites(&defaults).colors()), defaultFavorites());
}

TEST(ColorFavorites, ColoursAreTheSameWhenTheyAgreeInThousandths)
{
    struct Case {
        double red;
        bool added;
    };
    // The grey among the defaults has red 0.5, or 500 thousandths. 0.5004 is cut to 500 and
    // refused, while 0.4996 is cut to 499 and 0.501 gives 501, so both are added.
    for (const Case &c : {Case{0.5004, false}, Case{0.5, false}, Case{0.4996, true}, Case{0.501, true}}) {
        SCOPED_TRACE(c.red);
        platform::UserDefaults defaults(defaultsFile());
        HVColorFavorites favorites(&defaults);
        int announcements = 0;
        auto token = favorites.objectWillChange().sink([&] { ++announcements; });
        favorites.add(std::make_shared<SVColor>(c.red, 0.5, 0.5, 1.0));
        EXPECT_EQ(favorites.colors().size(), c.added ? 4u : 3u);
        // Refusing a colour must not announce a change, or listeners would update for nothing.
        EXPECT_EQ(announcements, c.added ? 1 : 0);
    }
}

TEST(ColorFavorites, AddedAndRemovedColoursAreKeptForTheNextStart)
{
    const QString file = defaultsFile();
    auto added = std::make_shared<SVColor>(0.2, 0.4, 0.6, 0.8);
    {
        platform::UserDefaults defaults(file);
        HVColorFavorites favorites(&defaults);
        // The new colour goes to the end of the list, after the three defaults.
        favorites.add(added);
        // Null is accepted by both calls and changes nothing.
        favorites.add(nullptr);
        favorites.remove(nullptr);
        // Removal goes by value: this new object takes out the default grey.
        favorites.remove(std::make_shared<SVColor>(0.5, 0.5, 0.5, 1.0));
        // The favourite is a copy: a later edit of the added colour does not reach it.
        added->setValues({0.9, 0.9, 0.9, 1});
        // Writes the changes out before the block ends and the path is opened again below.
        defaults.sync();
    }
    platform::UserDefaults reopened(file);
    // Black and white keep their places, the grey is gone, and the added colour has its values
    // from before the later edit.
    const std::vector<SVColor::Values> expected = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0.2, 0.4, 0.6, 0.8}};
    EXPECT_EQ(valuesOf(HVColorFavorites(&reopened).colors()), expected);
}

TEST(ColorFavorites, RemovingAColourRemovesEveryEntryOfItWithAnAnnouncementForEach)
{
    platform::UserDefaults defaults(defaultsFile());
    HVColorFavorites favorites(&defaults);
    const auto twice = std::make_shared<SVColor>(0.1, 0.2, 0.3, 1.0);
    // The first and third entries match the colour to be removed, since 0.1004 and 0.1 both give
    // 100 thousandths. White between them has to survive.
    favorites.setColors({std::make_shared<SVColor>(twice->values()), SVColor::white(),
                         std::make_shared<SVColor>(0.1004, 0.2, 0.3, 1.0)});
    int announcements = 0;
    auto token = favorites.objectWillChange().sink([&] { ++announcements; });
    favorites.remove(twice);
    EXPECT_EQ(announcements, 2);
    EXPECT_EQ(valuesOf(favorites.colors()), (std::vector<SVColor::Values>{{1, 1, 1, 1}}));
    favorites.remove(twice);
    EXPECT_EQ(announcements, 2) << "a colour not in the list changes nothing";
}

TEST(ColorFavorites, AnUnreadableStoredListReadsAsTheDefaults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::shared_ptr<SVColor>> huge;
    // The bound is inclusive, so the list gets one entry more than may be stored. Dividing the
    // index by 2000 gives the entries different reds.
    for (qsizetype index = 0; index <= HVColorFavorites::maximumStoredCount; ++index)
        huge.push_back(std::make_shared<SVColor>(index / 2000.0, 0, 0, 1));
    struct Case {
        const char *what;
        QVariant stored;
    };
    // One entry that cannot be used discards the whole list: in the NaN case the valid white is
    // not kept either, and the defaults come back. encode writes such colours without complaint,
    // so the check belongs to reading.
    const std::vector<Case> cases = {
        {"a text", QVariant(QStringLiteral("black"))},
        {"a number", QVariant(99)},
        {"corrupt bytes", QVariant(QByteArray("bplist00\x01\x02garbage", 18))},
        {"a dictionary", QVariant(QByteArray("<?xml version=\"1.0\"?><plist><dict/></plist>"))},
        {"an entry that is no colour",
         QVariant(QByteArray("<?xml version=\"1.0\"?><plist><array><string>x</string></array></plist>"))},
        {"a NaN colour",
         QVariant(HVColorFavorites::encode({SVColor::white(), std::make_shared<SVColor>(nan, 0, 0, 1)}))},
        {"an infinite alpha", QVariant(HVColorFavorites::encode({std::make_shared<SVColor>(0, 0, 0, HUGE_VAL)}))},
        {"a huge list", QVariant(HVColorFavorites::encode(huge))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::UserDefaults defaults(defaultsFile());
        // Writes under the key directly, past HVColorFavorites, because its own calls take colours
        // and could not store a text or a number.
        defaults.setValue(QString::fromLatin1(HVColorFavorites::colorsKey), c.stored);
        defaults.sync();
        platform::UserDefaults reopened(defaults.filePath());
        EXPECT_EQ(valuesOf(HVColorFavorites(&reopened).colors()), defaultFavorites());
    }
    // Drops the one surplus entry, which leaves exactly the maximum and tests the limit from its
    // permitted side.
    huge.pop_back();
    EXPECT_EQ(HVColorFavorites::decode(HVColorFavorites::encode(huge)).size(), huge.size())
        << "the longest list the program keeps reads back";
}

} // namespace
