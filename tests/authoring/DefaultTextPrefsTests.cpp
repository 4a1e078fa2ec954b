/*
 * Checks the default font, size, alignment and colour that the text controller keeps in the shared
 * preferences. Registered defaults answer until a value is stored, and stored values win until
 * they are removed or turn out to be unreadable. Alignment is stored as an integer code and colour
 * as archived data, so the tests also look at the raw entries under their preference keys.
 */
#include "TextFormattingFixture.h"

#include "text/SVAttributedStringArchive.h"

using Controller = SVSlideshowTextController;
using textformatting::TextFormattingTest;

using DefaultTextPrefsTest = TextFormattingTest;

TEST_F(DefaultTextPrefsTest, RegisteredDefaultsShowUntilTheUserStoresValues)
{
    Controller::registerDefaultTextPrefs();
    EXPECT_EQ(Controller::prefsKey(Controller::fontFamilyKey), QStringLiteral("default-text-fontFamily"));
    EXPECT_EQ(Controller::defaultFontFamily(), QStringLiteral("Gill Sans"));
    EXPECT_EQ(Controller::defaultFontFace(), QStringLiteral("Regular"));
    EXPECT_EQ(Controller::defaultFontSize(), 120.0);
    // alignmentFromCode returns an optional; dereferencing it relies on code 0 being a known
    // alignment, which the last test confirms.
    EXPECT_EQ(Controller::defaultTextAlignment(), *Controller::alignmentFromCode(0));
    EXPECT_EQ(Controller::defaultFontColor(), QColor(Qt::white));

    Controller::setDefaultFontFamily(QStringLiteral("DejaVu Serif"));
    Controller::setDefaultFontFace(QStringLiteral("Bold"));
    Controller::setDefaultFontSize(48.0);
    Controller::setDefaultTextAlignment(SVTextAttributes::Alignment::center);
    EXPECT_EQ(Controller::defaultFontFamily(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(Controller::defaultFontFace(), QStringLiteral("Bold"));
    EXPECT_EQ(Controller::defaultFontSize(), 48.0);
    EXPECT_EQ(Controller::defaultTextAlignment(), SVTextAttributes::Alignment::center);
    // The raw entry shows the stored form: center is written as 2. Renumbering the codes would
    // change the meaning of preferences already saved.
    EXPECT_EQ(platform::prefs().integerValue(QStringLiteral("default-text-alignment")), 2);
    // Storing 48 must leave the registered 120 in place, because removing a stored value falls
    // back to it.
    EXPECT_EQ(platform::prefs().registeredDefaults().value(QStringLiteral("default-text-fontSize")).toDouble(), 120.0);

    // Registering again leaves what the user stored.
    Controller::registerDefaultTextPrefs();
    EXPECT_EQ(Controller::defaultFontSize(), 48.0);

    // Passing nullopt withdraws the stored value, so the registered family and face become visible
    // again.
    Controller::setDefaultFontFamily(std::nullopt);
    Controller::setDefaultFontFace(std::nullopt);
    EXPECT_EQ(Controller::defaultFontFamily(), QStringLiteral("Gill Sans"));
    EXPECT_EQ(Controller::defaultFontFace(), QStringLiteral("Regular"));
}

TEST_F(DefaultTextPrefsTest, TheColourIsAKeyedArchiveThatTheNextLaunchReads)
{
    const auto layer = addLayer(SVAttributedString(QStringLiteral("A"), textformatting::fontAttributes("DejaVu Sans", 40)));
    select({layer});
    // Colouring the selected text also stores the colour as the new default, which is what the
    // rest of this test reads back.
    controller->setTextColor(QColor(Qt::red));
    // The values must reach the file first, because the second UserDefaults below reads the same
    // path as a new launch would.
    platform::prefs().sync();

    platform::UserDefaults nextLaunch(platform::prefs().filePath());
    const std::optional<QByteArray> data = nextLaunch.dataValue(QStringLiteral("default-text-fontColor"));
    ASSERT_TRUE(data);
    EXPECT_EQ(SVAttributedStringArchive::colorFromArchivedData(*data), QColor(Qt::red));

    // An invalid colour cannot be archived: the stored one stays.
    Controller::setDefaultFontColor(QColor());
    EXPECT_EQ(Controller::defaultFontColor(), QColor(Qt::red));
}

TEST_F(DefaultTextPrefsTest, UnreadableStoredValuesReadAsTheFallbacks)
{
    struct Case {
        const char *name;
        QString key;
        QVariant stored;
    };
    const Case cases[] = {
        {"colour data that is no archive", QStringLiteral("default-text-fontColor"), QByteArray("not an archive")},
        {"an archived text where a colour belongs", QStringLiteral("default-text-fontColor"),
         SVAttributedStringArchive::archivedData(SVAttributedString(QStringLiteral("red")))},
        {"a colour stored as text", QStringLiteral("default-text-fontColor"), QStringLiteral("red")},
        {"an alignment code without an alignment", QStringLiteral("default-text-alignment"), qint64(42)},
        {"a negative alignment code", QStringLiteral("default-text-alignment"), qint64(-1)},
    };
    // Both getters are checked in every case: one meets the bad value, and the other must be
    // unaffected by it. For example, alignment code 42 has to read as left while the colour stays
    // white.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::prefs().setValue(c.key, c.stored);
        EXPECT_EQ(Controller::defaultFontColor(), QColor(Qt::white));
        EXPECT_EQ(Controller::defaultTextAlignment(), SVTextAttributes::Alignment::left);
        // Removing the entry keeps one case's bad value from reaching the next, which may test a
        // different key.
        platform::prefs().removeObject(c.key);
    }
}

TEST_F(DefaultTextPrefsTest, AlignmentCodesAreStableAndKnowTheirRange)
{
    // Each code from 0 to 4 must survive the round trip through the enum; the neighbours 5 and -1
    // must give no alignment.
    for (int code = 0; code <= 4; ++code) {
        const auto alignment = Controller::alignmentFromCode(code);
        ASSERT_TRUE(alignment) << code;
        EXPECT_EQ(Controller::alignmentCode(*alignment), code);
    }
    EXPECT_EQ(Controller::alignmentFromCode(0), SVTextAttributes::Alignment::left);
    EXPECT_FALSE(Controller::alignmentFromCode(5));
    EXPECT_FALSE(Controller::alignmentFromCode(-1));
}
