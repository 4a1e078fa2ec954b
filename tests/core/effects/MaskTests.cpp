/*
 * Covers the mask effect: its shape, size, feather, opacity, picture reference and list of
 * transforms. Much of it turns on the size 0, which means unsized: enabling the mask replaces it
 * with the stage size, the setters raise it to 1, and setValues, undo and the readers keep it. The
 * transforms and the picture are children whose parent and document have to follow each edit and
 * its undo. The readers differ in strictness, and an older flat form packs the enabled state and
 * the shape into one number.
 */
#include "EffectTestSupport.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVMaskEffectObject.h"
#include "slideshow/SVSettings.h"

#include "platform/coding/CodingError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

using effecttests::Attached;
using Mask = SVMaskEffectObject;

// The mask is held by a shared pointer from the start, which lets the tests compare it with the
// parent() of its children.
std::shared_ptr<Mask> newMask()
{
    return SVModelObject::make<Mask>();
}

// An empty original leaves originalURL unset, while the working location is set in either case.
// The files need not exist, because fromLocalFile only builds a URL from the path.
std::shared_ptr<SVMediaFileRef> fileRef(const QString &original, const QString &working)
{
    SVMediaFileRef::Values values;
    if (!original.isEmpty())
        values.originalURL = QUrl::fromLocalFile(original);
    values.url = QUrl::fromLocalFile(working);
    return std::make_shared<SVMediaFileRef>(values);
}

std::shared_ptr<Mask> fromPlist(const platform::PlistDictionary &plist)
{
    return SVModelObject::make<Mask>(plist, nullptr, nullptr);
}

// These are the values of a transform nobody has changed. The x and y come first, and the third
// number is 1, not 0.
const SVTransform::Values identity{0.0, 0.0, 1.0, 0.0};

} // namespace

TEST(MaskTest, NewMaskHasItsStartingValuesAndTwoTransforms)
{
    const auto mask = newMask();
    EXPECT_FALSE(mask->enabled());
    EXPECT_EQ(mask->maskType(), 1);
    EXPECT_EQ(mask->size(), QSizeF(0, 0));
    EXPECT_EQ(mask->feather(), 2.0);
    EXPECT_EQ(mask->opacity(), 1.0);
    EXPECT_FALSE(mask->fileRef());
    EXPECT_FALSE(mask->filename());
    ASSERT_EQ(mask->countOfTransforms(), 2);
    EXPECT_EQ(mask->transformValues(), (std::vector<SVTransform::Values>{identity, identity}));
    // The two transforms have equal values but must be separate objects, or moving one would move
    // the other.
    EXPECT_NE(mask->transforms()[0], mask->transforms()[1]);
    EXPECT_EQ(mask->transforms()[0]->parent(), mask);
    EXPECT_EQ(Mask::allObservableKeys(), (QStringList{"enabled", "amount", "maskType", "fileRef", "width", "height",
                                                      "feather", "opacity", "transforms"}));
}

TEST(MaskTest, MaskTypeRawValues)
{
    // The value -1 is a real shape, so a negative number does not by itself mean unknown. The
    // values 4 and -2 lie just outside the known ones and give an empty result.
    EXPECT_EQ(SVMaskType::fromRawValue(-1), SVMaskType(SVMaskType::multiple));
    EXPECT_EQ(SVMaskType(SVMaskType::multiple).rawValue(), -1);
    EXPECT_FALSE(SVMaskType::fromRawValue(4));
    EXPECT_FALSE(SVMaskType::fromRawValue(-2));
    EXPECT_EQ(SVMaskType(SVMaskType::oval).name(), "oval");
    EXPECT_EQ(SVMaskType(SVMaskType::image).displayName(), "image");
}

TEST(MaskTest, EnablingAnUnsizedMaskGivesItTheStageSize)
{
    struct Case {
        const char *name;
        bool inDocument;
        qint64 width, height;
        QSizeF expected;
    };
    // Each side is filled on its own, and only if it is 0: 640 by 0 becomes 640 by 1080. Without a
    // document there is no stage to ask, and 3840 by 2160 is used.
    const Case cases[] = {
        {"document", true, 0, 0, QSizeF(1920, 1080)},
        {"no document", false, 0, 0, QSizeF(3840, 2160)},
        {"only the height", true, 640, 0, QSizeF(640, 1080)},
    };
    for (const Case &c : cases) {
        const auto document = valuetests::documentWithUndo();
        document->settings()->setWidth(1920);
        document->settings()->setHeight(1080);
        const auto mask = newMask();
        // The document has to be set before the mask is enabled, because enabling is the moment
        // when the stage size is taken.
        if (c.inDocument)
            mask->setDocument(document);
        // The zeros go in through setValues, which keeps them. setWidth(0) would store 1, and the
        // mask would then count as sized.
        Mask::Values values = mask->values();
        values.width = c.width;
        values.height = c.height;
        mask->setValues(values);
        mask->setEnabled(true);
        EXPECT_EQ(mask->size(), c.expected) << c.name;
    }
}

// Undo went through the size setters, whose lower bound turned the old size 0 into 1: after undoing, the
// mask no longer took the stage size when enabled again. Undo now restores the size as it was.
TEST(MaskTest, EachStageSizeStepIsUndoneOnItsOwn)
{
    Attached<Mask> attached;
    // Set without undo steps of its own, so that only the mask's steps are undone below.
    SVSettings::Values stage = attached.document->settings()->values();
    stage.width = 1920;
    stage.height = 1080;
    attached.document->settings()->setValues(stage);
    attached.effect->setEnabled(true);
    ASSERT_EQ(attached.effect->size(), QSizeF(1920, 1080));
    // Enabling sets the width and then the height, each as its own step, so undo takes them back
    // in reverse: 1920 by 1080, then 1920 by 0, then 0 by 0. The mask is still enabled after both.
    attached.undo().undo();
    EXPECT_EQ(attached.effect->size(), QSizeF(1920, 0));
    attached.undo().undo();
    EXPECT_EQ(attached.effect->size(), QSizeF(0, 0));
    EXPECT_TRUE(attached.effect->enabled());
}

TEST(MaskTest, SizeNeverGoesBelowOne)
{
    const auto mask = newMask();
    // Zero is raised to 1 just as -5 is, so these setters cannot make a mask unsized again.
    for (const qint64 width : {qint64(0), qint64(-5)}) {
        mask->setWidth(width);
        mask->setHeight(width);
        EXPECT_EQ(mask->size(), QSizeF(1, 1)) << width;
    }
}

TEST(MaskTest, MaskTypeSetterIgnoresUnknownShapesAndUndoes)
{
    Attached<Mask> attached;
    // Two of these are unknown shapes and the third is the current one. All three have to return
    // before anything is announced to the owner or registered for undo.
    for (const qint64 raw : {qint64(4), qint64(-2), qint64(1)}) {
        attached.effect->setMaskType(raw);
        EXPECT_EQ(attached.effect->maskType(), 1) << raw;
    }
    EXPECT_FALSE(attached.undo().canUndo());
    EXPECT_EQ(attached.owner->willChangeCount, 0);
    attached.effect->setMaskType(3);
    EXPECT_EQ(attached.effect->maskType(), 3);
    attached.undo().undo();
    EXPECT_EQ(attached.effect->maskType(), 1);
    attached.undo().redo();
    EXPECT_EQ(attached.effect->maskType(), 3);
}

TEST(MaskTest, UpdateOptionsOfTheSetters)
{
    const SVUpdateOptions preview{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile};
    const SVUpdateOptions willChange{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                     SVUpdateOptions::thumbnailImage};
    Attached<Mask> attached;
    attached.effect->setFeather(4.0);
    // The announcement asks for the thumbnail too, and the feather's own request that follows does
    // not. The order in the list is the order in which they were made.
    EXPECT_EQ(attached.owner->requests, (std::vector<SVUpdateOptions>{willChange, preview}));
    attached.owner->reset();
    attached.effect->setFileRef(fileRef("/a.png", "/b.png"));
    // Setting the picture makes only the announcement's request, with no second one after it.
    EXPECT_EQ(attached.owner->requests, (std::vector<SVUpdateOptions>{willChange}));
    EXPECT_EQ(attached.effect->fileRef()->parent(), attached.effect);
    EXPECT_EQ(attached.effect->fileRef()->document(), attached.document);
}

TEST(MaskTest, FilenamePrefersTheOriginalLocation)
{
    const auto mask = newMask();
    // The original name wins where there is one, so this gives a.png and not b.png. The second
    // reference has no original and falls back to the name of its working file.
    mask->setFileRef(fileRef("/x/a.png", "/y/b.png"));
    EXPECT_EQ(mask->filename(), QStringLiteral("a.png"));
    mask->setFileRef(fileRef(QString(), "/z/c.png"));
    EXPECT_EQ(mask->filename(), QStringLiteral("c.png"));
}

TEST(MaskTest, PropertyListAlwaysReadsAMask)
{
    const auto mask = newMask();
    const platform::PlistDictionary plist = mask->plist();
    // Unlike the look effects, a mask stores no type, and its reader does not heed one either:
    // "blur" below still gives a mask.
    EXPECT_FALSE(plist.contains("type"));
    // The first four keys are className, uuid, version and locked, which mid(4) skips. There is no
    // "fileRef" because this mask has no picture.
    EXPECT_EQ(plist.keys().mid(4),
              (QStringList{"enabled", "amount", "maskType", "width", "height", "feather", "opacity", "transforms"}));
    // Bad entries do not fail on this road. The unknown shape 7 reads as the starting shape 1, and
    // a number in place of the transform list leaves the two starting transforms.
    EXPECT_EQ(fromPlist(valuetests::with(plist, "maskType", platform::PlistValue(7)))->maskType(), 1);
    const auto blur = fromPlist(valuetests::with(plist, "type", platform::PlistValue("blur")));
    EXPECT_EQ(blur->type(), SVEffectType::mask);
    const auto notAList = fromPlist(valuetests::with(plist, "transforms", platform::PlistValue(3)));
    EXPECT_EQ(notAList->countOfTransforms(), 2);
}

TEST(MaskTest, TransformsAndFileSurviveEveryRoad)
{
    const auto mask = newMask();
    mask->setMaskType(3);
    mask->setFileRef(fileRef("/x/a.png", "/y/b.png"));
    // This transform is changed while it stands at index 1. The insert at the same index then
    // pushes it to index 2, which is why x = 120 is last in the expected list.
    mask->objectInTransformsAtIndex(1)->setX(120.0);
    mask->insertObjectInTransforms(std::make_shared<SVTransform>(5.0, 6.0, 2.0, 45.0), 1);
    const std::vector<SVTransform::Values> expected{identity, {5.0, 6.0, 2.0, 45.0}, {120.0, 0.0, 1.0, 0.0}};

    const std::pair<const char *, std::shared_ptr<Mask>> reads[] = {
        {"plist", fromPlist(mask->plist())},
        {"structured", valuetests::decodeStructured<Mask>(valuetests::structuredTree(*mask))},
        {"archive", effecttests::unarchive<Mask>(valuetests::archived(mask), "SVMaskEffectObject")},
        {"deep copy", mask->deepCopyAs<Mask>()},
    };
    for (const auto &[road, read] : reads) {
        ASSERT_TRUE(read) << road;
        EXPECT_EQ(read->maskType(), 3) << road;
        EXPECT_EQ(read->transformValues(), expected) << road;
        ASSERT_TRUE(read->fileRef()) << road;
        EXPECT_EQ(read->filename(), QStringLiteral("a.png")) << road;
        // Parents are compared on the other three roads only, so this test promises nothing about
        // them after a structured read.
        if (std::string(road) != "structured") {
            EXPECT_EQ(read->transforms()[2]->parent(), read) << road;
            EXPECT_EQ(read->fileRef()->parent(), read) << road;
        }
    }
}

TEST(MaskTest, StructuredFormNeedsTransformsAndAKnownShape)
{
    const platform::PlistDictionary tree = valuetests::structuredTree(*newMask());
    // The structured reader insists on the transforms and on a known shape. A missing shape is no
    // error, though, and reads as 1, so absent and unknown entries have to be kept apart.
    EXPECT_THROW(valuetests::decodeStructured<Mask>(valuetests::with(tree, "transforms", platform::PlistValue())),
                 platform::CodingError);
    EXPECT_THROW(valuetests::decodeStructured<Mask>(valuetests::with(tree, "maskType", platform::PlistValue(9))),
                 platform::CodingError);
    EXPECT_EQ(
        valuetests::decodeStructured<Mask>(valuetests::with(tree, "maskType", platform::PlistValue()))->maskType(), 1);
    // The structured reader makes a mask whatever the stored type.
    EXPECT_EQ(valuetests::decodeStructured<Mask>(valuetests::with(tree, "type", platform::PlistValue("blur")))->type(),
              SVEffectType::mask);
}

TEST(MaskTest, ArchiveWithoutShapeOrFeatherKeepsTheStartingValues)
{
    // The archive road forgives missing keys: the read still succeeds, and both values are those
    // of a new mask.
    const auto read = effecttests::unarchive<Mask>(effecttests::archivedWithout(newMask(), {"maskType", "feather"}),
                                                   "SVMaskEffectObject");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->maskType(), 1);
    EXPECT_EQ(read->feather(), 2.0);
}

TEST(MaskTest, StoredNegativeSizesReadAsTheSettersStoreThem)
{
    const platform::PlistDictionary plist = newMask()->plist();
    const auto read = fromPlist(valuetests::with(valuetests::with(plist, "width", platform::PlistValue(-40)), "height",
                                                 platform::PlistValue(0)));
    // The negative width becomes 1, as setWidth would store it, but the height stays 0 although
    // setHeight would raise it. Reading 0 as 1 would stop the mask from taking the stage height
    // when it is enabled.
    EXPECT_EQ(read->size(), QSizeF(1, 0));
}

TEST(MaskTest, LegacyFlatForm)
{
    struct Case {
        const char *name;
        bool enabled;
        qint64 maskType;
        double opacity;
        qint64 storedType;
        double storedOpacity;
    };
    // The flat form's "type" is 0 for a disabled mask, whatever its shape, and the raw shape
    // otherwise, so a disabled oval loses its 2. The opacity is stored as what is missing from 1:
    // 0.25 becomes 1 - 0.25 = 0.75, and a fully opaque mask stores 0.
    const Case cases[] = {
        {"disabled oval", false, 2, 1.0, 0, 0.0},
        {"enabled multiple", true, -1, 1.0, -1, 0.0},
        {"quarter opacity", true, 1, 0.25, 1, 0.75},
    };
    for (const Case &c : cases) {
        const auto mask = newMask();
        Mask::Values values = mask->values();
        values.enabled = c.enabled;
        // Reading through the result is valid only for a known shape, so a new case has to use
        // one.
        values.maskType = *SVMaskType::fromRawValue(c.maskType);
        values.opacity = c.opacity;
        mask->setValues(values);
        const platform::PlistDictionary legacy = mask->legacyPlist();
        EXPECT_EQ(legacy.value("type").toInteger(), c.storedType) << c.name;
        EXPECT_EQ(legacy.value("opacity").toReal(), c.storedOpacity) << c.name;
        // The flat form has no key of its own for the enabled state; it can be told only from
        // "type".
        EXPECT_FALSE(legacy.contains("enabled"));
        EXPECT_FALSE(legacy.contains("amount"));
    }
}

TEST(MaskTest, ReadingTheLegacyFlatForm)
{
    struct Case {
        const char *name;
        QString key;
        platform::PlistValue value;
        bool enabled;
        qint64 maskType;
        double opacity;
        qint64 width;
    };
    // Each case passes a single key, so the other columns show what a missing key leaves alone. A
    // type of 2 sets the shape and enables the mask, 0 disables it and is kept as the shape, and
    // the unknown 9 changes neither.
    const Case cases[] = {
        {"oval", "type", platform::PlistValue(2), true, 2, 1.0, 640},
        {"disabled", "type", platform::PlistValue(0), false, 0, 1.0, 640},
        {"unknown code", "type", platform::PlistValue(9), false, 1, 1.0, 640},
        {"opacity", "opacity", platform::PlistValue(0.3), false, 1, 0.7, 640},
        {"unsized", "width", platform::PlistValue(0), false, 1, 1.0, 0},
    };
    for (const Case &c : cases) {
        const auto mask = newMask();
        // The width of 640 stands for a value set earlier. It has to survive a form without
        // "width", while a stored 0 replaces it and is not raised to 1.
        mask->setWidth(640);
        mask->readFromLegacyPlist(platform::PlistDictionary{{c.key, c.value}});
        EXPECT_EQ(mask->enabled(), c.enabled) << c.name;
        EXPECT_EQ(mask->maskType(), c.maskType) << c.name;
        // 1 - 0.3 is not exact in binary, hence the tolerance. The writing test can compare
        // exactly because 0.25 and 0.75 are.
        EXPECT_NEAR(mask->opacity(), c.opacity, 1e-12) << c.name;
        EXPECT_EQ(mask->width(), c.width) << c.name;
        EXPECT_EQ(mask->type(), SVEffectType::mask);
    }
}

// The flat form names the mask's picture under "file". The "fileRef" that this program's flat form carries
// beside it copies the reference of the current entry, which a reader takes from there: read from the flat
// form, it would replace the stored reference with another.
TEST(MaskTest, LegacyImageIsReadUnderTheOlderKeyOnly)
{
    const auto written = newMask();
    written->setFileRef(fileRef("/x/a.png", "/y/b.png"));
    written->objectInTransformsAtIndex(0)->setY(33.0);
    const platform::PlistDictionary legacy = written->legacyPlist();
    // Without this key in the form, the check below that the kept reference stays would prove
    // nothing.
    ASSERT_TRUE(legacy.contains("fileRef"));

    Attached<Mask> attached;
    const auto kept = fileRef("/x/kept.png", "/y/kept.png");
    attached.effect->setFileRef(kept);
    attached.effect->readFromLegacyPlist(legacy);
    EXPECT_EQ(attached.effect->fileRef(), kept);
    // The moved transform shows that the rest of the form was read, although its picture was
    // passed over. The transforms belong to the reading mask's document; the mask that wrote the
    // form had none.
    EXPECT_EQ(attached.effect->transforms()[0]->y(), 33.0);
    EXPECT_EQ(attached.effect->transforms()[0]->document(), attached.document);

    Attached<Mask> older;
    // Both keys are given here with different references, so the name a.png can only have come
    // from "file".
    older.effect->readFromLegacyPlist(platform::PlistDictionary{
        {"file", legacy.value("fileRef")},
        {"fileRef", platform::PlistDictionary{{"className", "SVMediaFileRef"}, {"shadowFilename", "ignored.png"}}}});
    ASSERT_TRUE(older.effect->fileRef());
    EXPECT_EQ(older.effect->filename(), QStringLiteral("a.png"));
    EXPECT_EQ(older.effect->fileRef()->parent(), older.effect);
    EXPECT_EQ(older.effect->fileRef()->document(), older.document);
}

TEST(MaskTest, InsertAndUndoRestoresTheList)
{
    Attached<Mask> attached;
    // The copy holds the same transform objects, and comparing lists of pointers asks for
    // identity. Undo therefore has to put back the very transforms that were there, not equal
    // ones.
    const Mask::TransformList before = attached.effect->transforms();
    const auto inserted = std::make_shared<SVTransform>(1.0, 2.0);
    attached.effect->insertObjectInTransforms(inserted, 1);
    ASSERT_EQ(attached.effect->countOfTransforms(), 3);
    EXPECT_EQ(attached.effect->objectInTransformsAtIndex(1), inserted);
    EXPECT_EQ(inserted->parent(), attached.effect);
    EXPECT_EQ(inserted->document(), attached.document);
    attached.undo().undo();
    EXPECT_EQ(attached.effect->transforms(), before);
    // An undone insert takes the parent away again, yet the redo has to bring back this same
    // object.
    EXPECT_FALSE(inserted->parent());
    attached.undo().redo();
    EXPECT_EQ(attached.effect->objectInTransformsAtIndex(1), inserted);
}

TEST(MaskTest, RemoveAndReplaceAreUndoable)
{
    Attached<Mask> attached;
    const Mask::TransformList before = attached.effect->transforms();
    attached.effect->removeObjectFromTransformsAtIndex(0);
    EXPECT_EQ(attached.effect->countOfTransforms(), 1);
    EXPECT_FALSE(before[0]->parent());
    attached.undo().undo();
    EXPECT_EQ(attached.effect->transforms(), before);

    const auto replacement = std::make_shared<SVTransform>(9.0, 9.0);
    attached.effect->replaceObjectInTransformsAtIndex(1, replacement);
    EXPECT_EQ(attached.effect->objectInTransformsAtIndex(1), replacement);
    EXPECT_FALSE(before[1]->document());
    // A replacement is one undo step, not a removal and an insert. That single undo also gives the
    // old transform its parent again.
    attached.undo().undo();
    EXPECT_EQ(attached.effect->transforms(), before);
    EXPECT_EQ(before[1]->parent(), attached.effect);
}

// An insert at an index outside the list used to give the transform the mask's document and parent before
// failing; the index is checked first now, and nothing changes.
TEST(MaskTest, ListEditsOutsideTheListChangeNothing)
{
    Attached<Mask> attached;
    const Mask::TransformList before = attached.effect->transforms();
    const auto stray = std::make_shared<SVTransform>();
    // An insert may go at the end, so with two transforms index 2 is still valid and 3 is the
    // first outside. Removing and replacing need an existing transform, so for them 2 is already
    // outside.
    for (const qsizetype index : {qsizetype(-1), qsizetype(3)}) {
        attached.effect->insertObjectInTransforms(stray, index);
        EXPECT_FALSE(stray->parent()) << index;
        EXPECT_FALSE(stray->document()) << index;
    }
    for (const qsizetype index : {qsizetype(-1), qsizetype(2)}) {
        attached.effect->removeObjectFromTransformsAtIndex(index);
        attached.effect->replaceObjectInTransformsAtIndex(index, stray);
    }
    EXPECT_EQ(attached.effect->transforms(), before);
    EXPECT_FALSE(attached.undo().canUndo());
    // Reading outside the list gives an empty pointer, which a caller has to check before using
    // the transform.
    EXPECT_FALSE(attached.effect->objectInTransformsAtIndex(2));
    EXPECT_FALSE(attached.effect->objectInTransformsAtIndex(-1));
}

TEST(MaskTest, LockedMaskRefusesEveryChange)
{
    Attached<Mask> attached;
    attached.effect->setLocked(true);
    // Emptied after locking, so that any step found at the end must come from the refused calls.
    attached.undo().removeAllActions();
    attached.effect->setMaskType(2);
    attached.effect->setWidth(50);
    attached.effect->insertObjectInTransforms(std::make_shared<SVTransform>(), 0);
    attached.effect->removeObjectFromTransformsAtIndex(0);
    EXPECT_EQ(attached.effect->maskType(), 1);
    EXPECT_EQ(attached.effect->width(), 0);
    EXPECT_EQ(attached.effect->countOfTransforms(), 2);
    // An insert and a removal together would also leave two transforms, so it is the empty undo
    // stack that shows neither went through.
    EXPECT_FALSE(attached.undo().canUndo());
}

TEST(MaskTest, ChildrenFollowDocumentParentAndUpgrade)
{
    Attached<Mask> attached;
    // The starting transforms are made together with the mask, before it has a document, so
    // attaching the mask has to pass the document on to them and to the amount.
    for (const std::shared_ptr<SVTransform> &transform : attached.effect->transforms()) {
        EXPECT_EQ(transform->document(), attached.document);
        EXPECT_EQ(transform->parent(), attached.effect);
    }
    EXPECT_EQ(attached.effect->amount()->document(), attached.document);
    EXPECT_FALSE(attached.effect->upgrade(6, nullptr));
}

TEST(MaskTest, DescriptionListsShapeAndFile)
{
    const QString text = newMask()->description();
    // The shape is printed by name and a missing picture as nil. The closing brace follows the
    // opacity directly, so the transforms get no line although they are an observable key.
    EXPECT_TRUE(text.contains("\n    maskType = rect\n    fileRef = nil\n    width = 0\n    height = 0\n"
                              "    feather = 2.0\n    opacity = 1.0\n}\n"))
        << text.toStdString();
}
