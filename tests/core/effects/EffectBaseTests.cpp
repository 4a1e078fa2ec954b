/*
 * Checks what effects have in common, with the sepia effect as the example, and the type names
 * that tell effects apart. The type tests cover the text form, strict and lenient lookup and the
 * choice of icon. The effect tests follow a property change from the setter through the owner's
 * notice and update requests to undo, and set it against assigning the whole record, which
 * triggers none of these. The others deal with stored forms, the links between effect and
 * children, the description and deep copies.
 */
#include "EffectTestSupport.h"

#include "effects/SVEffectType.h"
#include "effects/SVSepiaEffectObject.h"

#include "platform/coding/CodingError.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

using effecttests::Attached;
using effecttests::RecordingOwner;

namespace {

const SVUpdateOptions previewAndThumbnail{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                          SVUpdateOptions::thumbnailImage};

} // namespace

TEST(EffectTypeTest, RawValuesInDeclarationOrder)
{
    // The texts are written out in full because they are also what is stored for a type. A
    // renamed, added or reordered case fails here.
    const QStringList expected{"none",
                               "mask",
                               "background",
                               "stroke",
                               "shadow",
                               "chromaKey",
                               "lensDistortion",
                               "colorCorrection",
                               "grayscale",
                               "sepia",
                               "vignette",
                               "posterize",
                               "film",
                               "video",
                               "comic",
                               "watercolor",
                               "etching",
                               "woodcut",
                               "blur",
                               "blendMode",
                               "backgroundRemoval"};
    QStringList names;
    for (const SVEffectType type : SVEffectType::allCases()) {
        names.append(type.rawValue());
        EXPECT_EQ(type.name(), type.rawValue());
        // Going back from the text must give the same type, which also shows that no two types
        // share a text.
        EXPECT_EQ(SVEffectType::fromRawValue(type.rawValue()), type);
    }
    EXPECT_EQ(names, expected);
}

TEST(EffectTypeTest, StrictAndLenientConstructionFromText)
{
    // Unknown text gives no value from fromRawValue but the type none from create. Both match
    // exactly: the capital letter in "ChromaKey" or the blank at the end of "sepia " is enough to
    // miss.
    struct Case {
        const char *text;
        std::optional<SVEffectType> strict;
        SVEffectType lenient;
    };
    const Case cases[] = {
        {"chromaKey", SVEffectType::chromaKey, SVEffectType::chromaKey},
        {"ChromaKey", std::nullopt, SVEffectType::none},
        {"posterize", SVEffectType::posterize, SVEffectType::posterize},
        {"", std::nullopt, SVEffectType::none},
        {"sepia ", std::nullopt, SVEffectType::none},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SVEffectType::fromRawValue(QString::fromUtf8(c.text)), c.strict) << c.text;
        EXPECT_EQ(SVEffectType::create(QString::fromUtf8(c.text)), c.lenient) << c.text;
    }
}

TEST(EffectTypeTest, IconFollowsTheThemeDefault)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SVEffectType type = SVEffectType::blur;
    // The two images differ in width, 2 against 3 pixels, so the width of the loaded icon tells
    // which one was chosen.
    QImage dark(2, 2, QImage::Format_ARGB32);
    dark.fill(Qt::black);
    QImage classic(3, 3, QImage::Format_ARGB32);
    classic.fill(Qt::white);
    ASSERT_TRUE(dark.save(folder.filePath(type.darkIconName() + ".png")));
    ASSERT_TRUE(classic.save(folder.filePath(type.classicIconName() + ".png")));
    // The image folder and the theme outlive this test, so their earlier values are kept and put
    // back at the end. Otherwise later code would look for icons in a temporary folder that has
    // been removed.
    const QString previousFolder = SVEffectType::imageFolder();
    SVEffectType::setImageFolder(folder.path());

    const QString theme = QStringLiteral("SVThemeType");
    const QVariant previousTheme = platform::prefs().value(theme);
    struct Case {
        QVariant theme;
        int width;
    };
    // Only theme 1 selects the dark icon; 0, 2 and a theme that is not set give the classic one.
    for (const Case &c : {Case{1, 2}, Case{0, 3}, Case{2, 3}, Case{QVariant(), 3}}) {
        platform::prefs().setValue(theme, c.theme);
        const std::optional<QImage> icon = type.icon();
        ASSERT_TRUE(icon.has_value()) << c.theme.toString().toStdString();
        EXPECT_EQ(icon->width(), c.width) << c.theme.toString().toStdString();
    }
    // No sepia image was saved in the folder, and a missing file gives no value instead of an
    // empty image.
    EXPECT_FALSE(SVEffectType(SVEffectType::sepia).darkIcon().has_value());

    platform::prefs().setValue(theme, previousTheme);
    SVEffectType::setImageFolder(previousFolder);
}

TEST(EffectObjectTest, EffectsAreEqualExactlyWhenTheirTypesAre)
{
    const auto a = SVModelObject::make<SVSepiaEffectObject>();
    const auto b = SVModelObject::make<SVSepiaEffectObject>();
    // Equality looks at the type and not at the settings, so b still equals a after its tone
    // changes. The hashes must then agree as well, or equal effects would be lost in hashed
    // containers.
    b->setTone(0.9);
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(a->hash(), b->hash());

    // Changing the type is enough to make the two unequal, although b is still an object of the
    // same class.
    b->setType(SVEffectType::blur);
    EXPECT_FALSE(a->isEqual(*b));
    EXPECT_FALSE(a->isEqual(*SVEnvelope::constant()));
}

TEST(EffectObjectTest, ChangeTellsOwnerAndRequestsPreviewsBeforeKindUpdates)
{
    Attached<SVSepiaEffectObject> attached;
    int ownWillChange = 0;
    const platform::Cancellable token = attached.effect->objectWillChange().sink([&] { ++ownWillChange; });
    attached.owner->reset();

    attached.effect->setTone(0.8);

    EXPECT_EQ(ownWillChange, 1);
    EXPECT_EQ(attached.owner->willChangeCount, 1);
    ASSERT_EQ(attached.owner->requests.size(), 2u);
    // The first request goes with the change announcement and the second with the tone. For the
    // tone both include the thumbnail, unlike the blend mode, whose second request leaves it out.
    EXPECT_EQ(attached.owner->requests[0], previewAndThumbnail);
    EXPECT_EQ(attached.owner->requests[1], previewAndThumbnail);
}

TEST(EffectObjectTest, UnchangedValueAndLockedObjectDoNothing)
{
    Attached<SVSepiaEffectObject> attached;
    attached.owner->reset();
    // The three calls pass what a new effect already holds: tone 0.5, disabled and a constant
    // amount. The envelope passed is a new object, so it has to be compared by value to count as
    // unchanged.
    attached.effect->setTone(0.5);
    attached.effect->setEnabled(false);
    attached.effect->setAmount(SVEnvelope::constant());
    EXPECT_FALSE(attached.undo().canUndo());
    EXPECT_TRUE(attached.owner->requests.empty());
    EXPECT_EQ(attached.owner->willChangeCount, 0);

    attached.effect->setLocked(true);
    // Cleared after the lock is set, so that only the two refused calls could leave a trace in the
    // checks below.
    attached.undo().removeAllActions();
    attached.owner->reset();
    attached.effect->setTone(0.1);
    attached.effect->setEnabled(true);
    EXPECT_EQ(attached.effect->tone(), 0.5);
    EXPECT_FALSE(attached.effect->enabled());
    EXPECT_FALSE(attached.undo().canUndo());
    EXPECT_TRUE(attached.owner->requests.empty());
}

TEST(EffectObjectTest, AssigningTheRecordIsSilent)
{
    Attached<SVSepiaEffectObject> attached;
    attached.owner->reset();
    SVSepiaEffectObject::Values values = attached.effect->values();
    values.tone = 0.1;
    values.enabled = true;
    // Exchanges the whole record without going through the setters, so there is no notice, no undo
    // step and no request. A change that has to be undoable must be made with a setter such as
    // setTone.
    attached.effect->setValues(values);
    EXPECT_EQ(attached.effect->tone(), 0.1);
    EXPECT_TRUE(attached.effect->enabled());
    EXPECT_FALSE(attached.undo().canUndo());
    EXPECT_TRUE(attached.owner->requests.empty());
    EXPECT_EQ(attached.owner->willChangeCount, 0);
}

TEST(EffectObjectTest, UndoRestoresByKeyAndRedoes)
{
    Attached<SVSepiaEffectObject> attached;
    attached.effect->setTone(0.75);
    // The step bears the key of the property. Undo takes the tone from 0.75 back to 0.5, and redo
    // sets 0.75 again.
    EXPECT_EQ(attached.undo().undoStepNames(), QStringList{"tone"});
    attached.undo().undo();
    EXPECT_EQ(attached.effect->tone(), 0.5);
    attached.undo().redo();
    EXPECT_EQ(attached.effect->tone(), 0.75);
}

TEST(EffectObjectTest, KeyPathAccessReachesTheRecord)
{
    Attached<SVSepiaEffectObject> attached;
    attached.effect->setValue(0.25, QStringLiteral("tone"));
    attached.effect->setValue(true, QStringLiteral("enabled"));
    EXPECT_EQ(attached.effect->tone(), 0.25);
    EXPECT_EQ(attached.effect->value(QStringLiteral("enabled")), QVariant(true));
    // A dotted path goes on into a child object: the value start is read from the envelope held
    // under amount.
    EXPECT_EQ(attached.effect->value(QStringLiteral("amount.start")).toDouble(), 0.0);
}

TEST(EffectObjectTest, StructuredReadRejectsUnknownTypeWhilePropertyListReadsNone)
{
    const auto effect = SVModelObject::make<SVSepiaEffectObject>();
    // The inner braces hold the part common to effects, enabled and amount, and 0.3 is the tone.
    // Enabled and tone differ from their defaults, so that the property list read below can show
    // that they were kept.
    effect->setValues({{true, SVEnvelope::constant()}, 0.3});
    const platform::PlistDictionary tree =
        valuetests::with(valuetests::structuredTree(*effect), QStringLiteral("type"), QStringLiteral("Sepia"));
    // The error is caught by hand because its content matters too: the coding path has to end in
    // the key that could not be read.
    try {
        valuetests::decodeStructured<SVSepiaEffectObject>(tree);
        FAIL() << "an unknown type must not decode";
    } catch (const platform::CodingError &error) {
        EXPECT_EQ(error.kind(), platform::CodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.codingPath().last(), QStringLiteral("type"));
    }

    const platform::PlistDictionary plist =
        valuetests::with(effect->plist(), QStringLiteral("type"), QStringLiteral("Sepia"));
    const auto read = SVModelObject::make<SVSepiaEffectObject>(plist, nullptr, nullptr);
    // Here the unknown text becomes none and the other fields are still read, so one bad value
    // does not cost the whole effect.
    EXPECT_EQ(read->type(), SVEffectType::none);
    EXPECT_TRUE(read->enabled());
    EXPECT_EQ(read->tone(), 0.3);
}

TEST(EffectObjectTest, StoredFormWithoutTypeGivesTypeNone)
{
    const auto effect = SVModelObject::make<SVSepiaEffectObject>();
    // A missing type is accepted even by the structured read, which throws on an unknown one. The
    // null value passed to with() leaves the key out.
    const auto structured = valuetests::decodeStructured<SVSepiaEffectObject>(
        valuetests::with(valuetests::structuredTree(*effect), QStringLiteral("type"), platform::PlistValue()));
    const auto plist = SVModelObject::make<SVSepiaEffectObject>(
        valuetests::with(effect->plist(), QStringLiteral("type"), platform::PlistValue()), nullptr, nullptr);
    const auto archived = effecttests::unarchive<SVSepiaEffectObject>(
        effecttests::archivedWithout(effect, {QStringLiteral("type")}), QStringLiteral("SVSepiaEffectObject"));
    for (const auto &read : {structured, plist, archived}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->type(), SVEffectType::none);
        EXPECT_FALSE(read->isEqual(*effect));
    }
    // Equality follows the type that was read: the result no longer equals the sepia original, but
    // it does equal another effect whose type is none.
    const auto other = SVModelObject::make<SVSepiaEffectObject>();
    other->setType(SVEffectType::none);
    EXPECT_TRUE(structured->isEqual(*other));
}

TEST(EffectObjectTest, PropertyListChildrenGetTheEffectAsParentAtOnce)
{
    const auto effect = effecttests::plistRoundTrip(*SVModelObject::make<SVSepiaEffectObject>());
    // Reading a property list links the amount to its effect at once, so no further call is needed
    // before using the parent.
    EXPECT_EQ(effect->amount()->parent(), effect);
    const auto decoded = effecttests::structuredRoundTrip(*effect);
    // A structured read leaves the amount without a parent. The setParent call below makes the
    // link, so code that needs the child's parent has to set the effect's owner first.
    EXPECT_EQ(decoded->amount()->parent(), nullptr);
    const auto owner = std::make_shared<RecordingOwner>();
    decoded->setParent(owner);
    EXPECT_EQ(decoded->amount()->parent(), decoded);
    EXPECT_EQ(decoded->parent(), owner);
}

TEST(EffectObjectTest, ChildrenLinkWhenDocumentOrParentIsSetAgain)
{
    const auto document = valuetests::documentWithUndo();
    const auto owner = std::make_shared<RecordingOwner>();
    const auto effect = std::make_shared<SVSepiaEffectObject>(document, owner);
    EXPECT_EQ(effect->document(), document);
    // The constructor stores document and owner but does not link the amount to either the effect
    // or the document. This is why both are set a second time below, although their values do not
    // change: setParent links the child to the effect and setDocument hands the document on, null
    // included.
    EXPECT_EQ(effect->amount()->parent(), nullptr);
    EXPECT_EQ(effect->amount()->document(), nullptr);

    effect->setParent(owner);
    EXPECT_EQ(effect->amount()->parent(), effect);
    effect->setDocument(document);
    EXPECT_EQ(effect->amount()->document(), document);
    effect->setDocument(nullptr);
    EXPECT_EQ(effect->amount()->document(), nullptr);
}

TEST(EffectObjectTest, ReplacingAChildDetachesTheOldAndAttachesTheNew)
{
    Attached<SVSepiaEffectObject> attached;
    const std::shared_ptr<SVEnvelope> old = attached.effect->amount();
    // Without this check the test could pass for an envelope that was never attached.
    ASSERT_EQ(old->parent(), attached.effect);
    const auto replacement = std::make_shared<SVEnvelope>();
    attached.effect->setAmount(replacement);
    EXPECT_EQ(attached.effect->amount(), replacement);
    EXPECT_EQ(replacement->parent(), attached.effect);
    EXPECT_EQ(replacement->document(), attached.document);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(old->document(), nullptr);

    // Null is ignored, so the effect keeps the amount set before and is not left without one.
    attached.effect->setAmount(nullptr);
    EXPECT_EQ(attached.effect->amount(), replacement);
}

TEST(EffectObjectTest, DescriptionListsTheValuesIndentedUnderTheOwner)
{
    const auto effect = SVModelObject::make<SVSepiaEffectObject>();
    const QString envelope = effect->amount()->description();
    // The heading names SVEffectObject even though the object is a sepia effect, and the tone is
    // printed before the amount.
    EXPECT_EQ(effect->description(), QStringLiteral("SVEffectObject\n{\n    type = sepia\n    enabled = false\n"
                                                    "    tone = 0.5\n    amount = ") +
                                         envelope + QStringLiteral("\n}\n"));

    const auto owner = std::make_shared<RecordingOwner>();
    // With an owner the lines move in by one tab, while the four blanks inside the braces stay.
    effect->setParent(owner);
    EXPECT_TRUE(effect->description().startsWith(QStringLiteral("\tSVEffectObject\n\t{\n\t    type = sepia\n")));
}

TEST(EffectObjectTest, DeepCopyKeepsValuesWithFreshIdentity)
{
    const auto effect = SVModelObject::make<SVSepiaEffectObject>();
    effect->setTone(0.9);
    const auto copy = effect->deepCopyAs<SVSepiaEffectObject>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->tone(), 0.9);
    EXPECT_EQ(copy->type(), SVEffectType::sepia);
    // The copy must have an identity and an envelope of its own; with a shared envelope, editing
    // the copy's amount would change the original too.
    EXPECT_NE(copy->uuid(), effect->uuid());
    EXPECT_NE(copy->amount(), effect->amount());
}
