/*
 * Checks what settings look like after being written and read again, through the structured coder,
 * the plist constructor and the keyed archiver. Most tests encode the fixture's settings to a
 * dictionary, change single keys in it and decode the result, which shows how the reader treats
 * older forms, wrong types and absent keys. Encoding for a file also changes the settings, because
 * it raises the snippet revision.
 */
#include "SettingsTestFixture.h"

#include "model/SVCustomGuide.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

namespace {

using SettingsEncoderTests = SettingsTestFixture;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;

// The purpose travels in the coder's user info. With the default, fileIO, each call adds one to
// the snippet revision of the settings passed in, so calls are not free of side effects.
PlistDictionary encoded(const std::shared_ptr<SVSettings> &settings,
                        SVModelObject::CodingPurpose purpose = SVModelObject::CodingPurpose::fileIO)
{
    return platform::StructuredEncoder::encodeToValue(settings, SVModelObject::codingUserInfo(purpose)).toDictionary();
}

// Throws platform::CodingError when the reader refuses a value. Linking the children to their
// settings is a separate call, made once the decoded object exists.
std::shared_ptr<SVSettings> decoded(const PlistDictionary &tree)
{
    auto settings = platform::StructuredDecoder(PlistValue(tree), SVModelObject::codingUserInfo(SVModelObject::move))
                        .decode<std::shared_ptr<SVSettings>>();
    settings->setParentOfChildObjects();
    return settings;
}

// Works on its own copy of the tree, so one encoded tree can serve several cases. A null value
// removes the key, which is why {} in the calls below means "absent".
PlistDictionary with(PlistDictionary tree, const QString &key, const PlistValue &value)
{
    if (value.isNull())
        tree.remove(key);
    else
        tree.insert(key, value);
    return tree;
}

TEST_F(SettingsEncoderTests, RoundTripKeepsEverythingButTheBackgroundRemoval)
{
    settings->setPlaybackVariant(QStringLiteral("B"));
    settings->setDisplayInfo(true);
    settings->setCameraLayerSize(QSizeF(1280, 720));
    settings->setCustomHorizontalGuides({std::make_shared<SVCustomGuide>(120.0)});
    settings->setCustomVerticalGuides({std::make_shared<SVCustomGuide>(-4.0), std::make_shared<SVCustomGuide>(8.0)});
    settings->setWatermarkString(QStringLiteral("draft"));
    // Kept to compare by pointer at the end: the read settings must not hold this same effect
    // object.
    const auto removal = settings->cameraLayerBackgroundRemovalEffect();

    const PlistDictionary tree = encoded(settings);
    // A size is stored as an array with the width first and the height second.
    EXPECT_EQ(tree.value("cameraLayerSize"), PlistValue(PlistArray{1280.0, 720.0}));
    const auto read = decoded(tree);
    EXPECT_TRUE(*read == *settings);
    EXPECT_EQ(read->playbackVariant(), QStringLiteral("B"));
    EXPECT_TRUE(read->displayInfo());
    ASSERT_EQ(read->countOfCustomVerticalGuides(), 2);
    EXPECT_EQ(read->objectInCustomVerticalGuides(1)->value(), 8.0);
    EXPECT_EQ(read->objectInCustomVerticalGuides(1)->parent(), read);
    EXPECT_NE(read->cameraLayerBackgroundRemovalEffect(), removal);
}

// Two saves take a revision of n to n + 2. The deep copy then leaves the original at n + 2, and
// the copy starts with that same number.
TEST_F(SettingsEncoderTests, SavesRaiseTheSnippetRevisionButDeepCopiesDoNot)
{
    const qint64 before = settings->snippetInfo()->revision();
    // The returned trees are dropped because this test needs just the effect on the revision.
    encoded(settings);
    encoded(settings);
    EXPECT_EQ(settings->snippetInfo()->revision(), before + 2);
    const auto copy = settings->deepCopyAs<SVSettings>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(settings->snippetInfo()->revision(), before + 2);
    EXPECT_EQ(copy->snippetInfo()->revision(), before + 2);
}

// Unlike user defaults, which fall back to built-in values, these stored values make decoding
// throw. The cases cover a number out of range, text for a number, a number for text, and text
// where the old snippet key needs bytes.
TEST_F(SettingsEncoderTests, BadValuesFailTheReader)
{
    const PlistDictionary tree = encoded(settings);
    const std::pair<const char *, PlistValue> cases[] = {
        {"resizeBehavior", qint64(3)},
        {"width", "wide"},
        {"title", qint64(1)},
        {"snippetInfo", "not data"},
    };
    // The old snippet key is looked at only when the new one is absent.
    const PlistDictionary withoutNewSnippet = with(tree, "snippetInfoNew", {});
    for (const auto &[key, value] : cases)
        EXPECT_THROW(decoded(with(withoutNewSnippet, key, value)), platform::CodingError) << key;
    EXPECT_NO_THROW(decoded(with(tree, "snippetInfo", "not data")));
}

// Plain numbers become guide objects in the order of the array. A value that is no array, such as
// the string "120", gives an empty list and does not throw.
TEST_F(SettingsEncoderTests, GuidesAsNumbersAreReadAndOtherShapesDropped)
{
    const PlistDictionary tree = encoded(settings);
    const auto numbers = decoded(with(tree, "customHorizontalGuides", PlistArray{120.0, 480.0}));
    ASSERT_EQ(numbers->countOfCustomHorizontalGuides(), 2);
    EXPECT_EQ(numbers->objectInCustomHorizontalGuides(0)->value(), 120.0);
    EXPECT_EQ(numbers->objectInCustomHorizontalGuides(1)->value(), 480.0);
    const auto text = decoded(with(tree, "customVerticalGuides", "120"));
    EXPECT_EQ(text->countOfCustomVerticalGuides(), 0);
}

// With both keys present the new form wins; with the old key alone its archive is read. Bytes that
// are no archive give a snippet with an empty identifier and no exception, whereas text under the
// same key throws.
TEST_F(SettingsEncoderTests, OldSnippetArchiveIsReadOnlyWithoutTheNewForm)
{
    auto old = std::make_shared<SVSnippetInfo>();
    old->setIdentifier("old");
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(old);
    const QByteArray data = archiver.encodedData();

    // Differs from the archived identifier, so the result shows which of the two forms was read.
    settings->snippetInfo()->setIdentifier("new");
    const PlistDictionary tree = with(encoded(settings), "snippetInfo", data);
    EXPECT_EQ(decoded(tree)->snippetInfo()->identifier(), "new");
    EXPECT_EQ(decoded(with(tree, "snippetInfoNew", {}))->snippetInfo()->identifier(), "old");
    EXPECT_EQ(
        decoded(with(with(tree, "snippetInfoNew", {}), "snippetInfo", QByteArray("junk")))->snippetInfo()->identifier(),
        "");
    // The plist constructor follows the same rule for the old key, and it sets the snippet's
    // parent without a further call.
    const PlistDictionary oldPlist = with(with(settings->plist(), "snippetInfoNew", {}), "snippetInfo", data);
    const auto fromPlist = SVModelObject::make<SVSettings>(oldPlist, document, nullptr);
    EXPECT_EQ(fromPlist->snippetInfo()->identifier(), "old");
    EXPECT_EQ(fromPlist->snippetInfo()->parent(), fromPlist);
}

} // namespace

namespace {

// The width of 1000 is not in the keyed archive, so the object read back has the built-in 3840.
// Code that needs the values has to use the structured coder or the plist.
TEST_F(SettingsEncoderTests, ArchivesCarryOnlyTheIdentity)
{
    settings->setWidth(1000);
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(settings);
    const QVariant root = platform::KeyedUnarchiver::unarchivedObject(archiver.encodedData(), {"SVSettings"});
    // The cast gives null for an object of another class, and the assertion then stops the test
    // before the pointer is used.
    const auto read = std::dynamic_pointer_cast<SVSettings>(platform::KeyedUnarchiver::codingObject(root));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->width(), 3840);
}

} // namespace
