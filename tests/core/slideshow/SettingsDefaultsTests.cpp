/*
 * Checks where new settings get their values and what copying one settings object onto another may
 * touch. The first tests put user defaults into the preference store, make a fresh SVSettings and
 * read its properties back, so a default has to be stored before the object is made. The later
 * tests run SVSettings::copy onto the fixture's settings and compare values, object identity,
 * parents and documents. The fixture's undo manager and preview counter show which of these
 * operations count as edits.
 */
#include "SettingsTestFixture.h"

#include "document/SVMediaFileRef.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"

#include <QVariantMap>

namespace {

using SettingsDefaultsTests = SettingsTestFixture;

TEST_F(SettingsDefaultsTests, WithoutUserDefaultsTheBuiltInOnesApply)
{
    const auto fresh = SVModelObject::make<SVSettings>();
    EXPECT_EQ(fresh->width(), 3840);
    EXPECT_EQ(fresh->height(), 2160);
    EXPECT_EQ(fresh->values().resizeBehavior, SVSettings::ResizeBehavior::crop);
    EXPECT_FALSE(fresh->loops());
    EXPECT_EQ(fresh->backgroundColor()->values(), SVColor(0.0, 0.0, 0.0, 1.0).values());
    // Compared with the call and not with a literal, because the name depends on the user running
    // the tests.
    EXPECT_EQ(fresh->author(), SVSettings::currentUserFullName());
    EXPECT_TRUE(fresh->title().isEmpty());
    EXPECT_TRUE(fresh->url().isEmpty());
}

// One default is stored per row, and a refused one shows up as the built-in value. The string
// "1920" leaves the width at 3840, a resize behavior of 5 falls back to 1, and the integer 1 is
// not taken for a bool, so loops stays false. An empty author is a valid default and replaces the
// user's full name.
TEST_F(SettingsDefaultsTests, UserDefaultsOfTheWrongFormAreIgnored)
{
    struct Case {
        const char *key;
        QVariant stored;
        // Wrapping the result in a QVariant lets one table compare numbers, bools and strings.
        std::function<QVariant(const SVSettings &)> read;
        QVariant expected;
    };
    const Case cases[] = {
        {"width", qint64(1920), [](const SVSettings &s) { return QVariant(s.width()); }, qint64(1920)},
        {"width", QStringLiteral("1920"), [](const SVSettings &s) { return QVariant(s.width()); }, qint64(3840)},
        {"resizeBehavior", qint64(2), [](const SVSettings &s) { return QVariant(s.resizeBehavior()); }, qint64(2)},
        {"resizeBehavior", qint64(5), [](const SVSettings &s) { return QVariant(s.resizeBehavior()); }, qint64(1)},
        {"loops", true, [](const SVSettings &s) { return QVariant(s.loops()); }, true},
        {"loops", qint64(1), [](const SVSettings &s) { return QVariant(s.loops()); }, false},
        {"author", QString(), [](const SVSettings &s) { return QVariant(s.author()); }, QString()},
        {"URL", QStringLiteral("https://x.example"), [](const SVSettings &s) { return QVariant(s.url()); },
         QStringLiteral("https://x.example")},
    };
    for (const Case &c : cases) {
        // Rows must not see defaults left by earlier rows, so the store is emptied before the next
        // value goes in.
        clearDefaults();
        SVSettings::setDefaultValue(c.stored, c.key);
        const auto fresh = SVModelObject::make<SVSettings>();
        EXPECT_EQ(c.read(*fresh), c.expected) << c.key << " " << c.stored.toString().toStdString();
    }
}

// The stored key is the class name, a hyphen and the field's key. A key with nothing stored gives
// nullopt, which differs from a stored empty value.
TEST_F(SettingsDefaultsTests, DefaultKeysAndValues)
{
    EXPECT_EQ(SVSettings::defaultKey("URL"), "SVSettings-URL");
    EXPECT_EQ(SVSettings::defaultValue("title"), std::nullopt);
    SVSettings::setDefaultValue(QStringLiteral("Holiday"), "title");
    // Reading the preferences directly proves the full key; the next check goes through the class
    // and would also pass if both sides used another prefix.
    EXPECT_EQ(platform::prefs().value("SVSettings-title"), QStringLiteral("Holiday"));
    EXPECT_EQ(SVSettings::defaultValue("title"), QVariant(QStringLiteral("Holiday")));
}

// A color default is stored as a map of components. White is used because the built-in color is
// black, so a default that was ignored would be noticed. The color built from the map must have
// the new settings as its parent.
TEST_F(SettingsDefaultsTests, BackgroundColorDefaultBelongsToTheSettings)
{
    SVSettings::setDefaultValue(QVariantMap{{"red", 1.0}, {"green", 1.0}, {"blue", 1.0}, {"alpha", 1.0}},
                                "backgroundColor");
    const auto fresh = SVModelObject::make<SVSettings>(document);
    EXPECT_EQ(fresh->backgroundColor()->values(), SVColor(1.0, 1.0, 1.0, 1.0).values());
    EXPECT_EQ(fresh->backgroundColor()->parent(), fresh);
}

// Applying defaults is not an edit: it must leave nothing to undo and must not make the slides
// redraw their previews.
TEST_F(SettingsDefaultsTests, DefaultsRegisterNoUndoAndRegenerateNothing)
{
    settings->setDefaultValues();
    EXPECT_FALSE(undoManager->canUndo());
    EXPECT_EQ(previewUpdates(), 0);
}

// Copying fills the destination's existing color with the source's components and does not swap
// the object. The camera layer's visibility and the playback variant are left out, so both keep
// the destination's values although the source sets them. The identifier is copied too, so both
// sides end up with the same one.
TEST_F(SettingsDefaultsTests, CopyTakesValuesButKeepsTheDestinationsOwnObjects)
{
    const auto source = SVModelObject::make<SVSettings>();
    source->setForegroundHidden(true);
    source->setTitle("Source");
    source->setBackgroundColor(std::make_shared<SVColor>(0.2, 0.4, 0.6, 1.0));
    source->setBackgroundTransform(std::make_shared<SVTransform>(10.0, 20.0));
    source->setCameraLayerVisible(true);
    source->setPlaybackVariant(QStringLiteral("A"));
    source->setCustomHorizontalGuides({std::make_shared<SVCustomGuide>(120.0)});
    source->setBackgroundFile(std::make_shared<SVMediaFileRef>(SVMediaFileRef::Values{QUrl("file:///a.jpg"), {}, {}}));
    source->snippetInfo()->setIdentifier("snippet");
    // Held from before the copy, so that the pointer comparison below can tell a refilled color
    // from a replaced one.
    const auto ownColor = settings->backgroundColor();

    SVSettings::copy(source, settings);

    EXPECT_TRUE(settings->foregroundHidden());
    EXPECT_EQ(settings->title(), "Source");
    EXPECT_EQ(settings->identifier(), source->identifier());
    EXPECT_EQ(settings->backgroundColor(), ownColor);
    EXPECT_EQ(ownColor->values(), source->backgroundColor()->values());
    EXPECT_FALSE(settings->cameraLayerVisible());
    EXPECT_EQ(settings->playbackVariant(), std::nullopt);
    EXPECT_EQ(settings->snippetInfo()->identifier(), "snippet");
    ASSERT_EQ(settings->countOfCustomHorizontalGuides(), 1);
    EXPECT_EQ(settings->objectInCustomHorizontalGuides(0)->value(), 120.0);
}

// The copy must not hand the source's own objects over: they would end up re-parented to the
// destination while the source still holds them.
TEST_F(SettingsDefaultsTests, CopySharesNoModelObjectWithTheSource)
{
    // The source lives in a document of its own; with a shared document the document checks in the
    // loop could not tell the two sides apart.
    const auto sourceDocument = std::make_shared<SVDocument>();
    sourceDocument->setSettings(SVModelObject::make<SVSettings>(sourceDocument));
    const auto src = sourceDocument->settings();
    src->setBackgroundTransform(std::make_shared<SVTransform>(10.0, 20.0));
    src->setForegroundFile(std::make_shared<SVMediaFileRef>(SVMediaFileRef::Values{QUrl("file:///f.png"), {}, {}}));
    src->setCustomVerticalGuides({std::make_shared<SVCustomGuide>(3.0)});
    src->setSnippetInfo(std::make_shared<SVSnippetInfo>());
    src->snippetInfo()->setIdentifier("shared?");

    SVSettings::copy(src, settings);

    // Pointers to the common base class let one loop check four different types.
    const std::pair<std::shared_ptr<SVModelObject>, std::shared_ptr<SVModelObject>> pairs[] = {
        {src->backgroundTransform(), settings->backgroundTransform()},
        {src->foregroundFile(), settings->foregroundFile()},
        {src->customVerticalGuides()[0], settings->customVerticalGuides()[0]},
        {src->snippetInfo(), settings->snippetInfo()},
    };
    for (const auto &[from, to] : pairs) {
        // Stops the test on a missing object, since the checks below dereference both.
        ASSERT_TRUE(from && to);
        EXPECT_NE(from, to);
        // The source's objects must still point to the source and its document after the copy,
        // while the copies point to the destination's.
        EXPECT_EQ(from->parent(), src);
        EXPECT_EQ(from->document(), sourceDocument);
        EXPECT_EQ(to->parent(), settings);
        EXPECT_EQ(to->document(), document);
    }
    EXPECT_EQ(settings->backgroundTransform()->x(), 10.0);
    EXPECT_EQ(settings->foregroundFile()->url(), QUrl("file:///f.png"));
    EXPECT_EQ(settings->snippetInfo()->identifier(), "shared?");
}

// The copy goes on record as ordinary edits. Changing the width accounts for both preview updates,
// the same number a direct width change gives, and the title adds none.
TEST_F(SettingsDefaultsTests, CopyIsUndoableStepByStep)
{
    const auto source = SVModelObject::make<SVSettings>();
    source->setWidth(1920);
    source->setTitle("T");
    SVSettings::copy(source, settings);
    EXPECT_EQ(previewUpdates(), 2);
    // Undoes until nothing is left, so the test does not depend on how many steps the copy
    // registered. The width then goes from 1920 back to 3840 and the title from "T" back to empty.
    while (undoManager->canUndo())
        undoManager->undo();
    EXPECT_EQ(settings->width(), 3840);
    EXPECT_TRUE(settings->title().isEmpty());
}

// A null source, a null destination and a copy onto itself must all return without registering an
// undo step.
TEST_F(SettingsDefaultsTests, CopyWithAMissingOrTheSameSideDoesNothing)
{
    SVSettings::copy(nullptr, settings);
    SVSettings::copy(settings, nullptr);
    SVSettings::copy(settings, settings);
    EXPECT_FALSE(undoManager->canUndo());
}

} // namespace
