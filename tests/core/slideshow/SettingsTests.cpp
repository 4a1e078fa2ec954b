/*
 * Changes SVSettings through its setters and guide list accessors, then checks what can be seen
 * from outside: the value read back, the undo stack, the parent links and the update counters of
 * the two slides. Most tests run on the shared fixture, whose document, undo manager and slides
 * are built anew for each test. The undo manager takes one step per registration, so a single
 * undo() reverses only the latest registered change. A test that expects an empty undo stack must
 * therefore clear it first if its own setup may have registered something.
 */
#include "SettingsTestFixture.h"

#include "document/SVMediaFileRef.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVSnippetInfo.h"
#include "model/SVTransform.h"

#include "platform/foundation/KVO.h"

#include <QRegularExpression>

namespace {

using SettingsPropertyTests = SettingsTestFixture;

// The pattern is anchored at both ends and takes only uppercase hex digits in the 8-4-4-4-12
// grouping of a UUID. The braced lowercase text that QUuid::toString() gives by default would not
// match.
TEST(SettingsValues, EveryNewRecordGetsItsOwnIdentifier)
{
    const SVSettings::Values a;
    const SVSettings::Values b;
    EXPECT_NE(a.identifier, b.identifier);
    const QRegularExpression form(
        QStringLiteral("^com\\.halvorn\\.slidovia\\.[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(form.match(a.identifier).hasMatch()) << a.identifier.toStdString();
    EXPECT_EQ(a.allVariants, QStringList({"A", "B", "C"}));
}

TEST(SettingsKeys, StoredNamesAndLookup)
{
    // Stored names can differ from the enumerators: url is kept as "URL" and snippetInfoOld as
    // "snippetInfo". Lookup goes by the stored spelling and minds case, which is why "url" finds
    // nothing below.
    EXPECT_EQ(toString(SVSettings::Key::url), "URL");
    EXPECT_EQ(toString(SVSettings::Key::snippetInfoOld), "snippetInfo");
    EXPECT_EQ(SVSettings::keyFromString("snippetInfoNew"), SVSettings::Key::snippetInfoNew);
    EXPECT_EQ(SVSettings::keyFromString("url"), std::nullopt);
    // allVariants is a member of Values, yet its name leads to no key.
    EXPECT_EQ(SVSettings::keyFromString("allVariants"), std::nullopt);
}

TEST_F(SettingsPropertyTests, StageSizeRegeneratesPreviewsOnlyWhenItChanges)
{
    // Writing back the present value must be a complete no-op, with neither a preview request nor
    // an undo step.
    settings->setWidth(settings->width());
    EXPECT_EQ(previewUpdates(), 0);
    EXPECT_FALSE(undoManager->canUndo());

    settings->setWidth(1280);
    EXPECT_EQ(slides[0]->updates_, 1);
    EXPECT_EQ(slides[1]->updates_, 1);
    // lastUpdates keeps only the latest request, so this one request has to ask for both the
    // preview image and the preview file.
    EXPECT_TRUE(slides[0]->lastUpdates.contains(SVUpdateOptions::previewImage));
    EXPECT_TRUE(slides[0]->lastUpdates.contains(SVUpdateOptions::previewFile));
    undoManager->undo();
    EXPECT_EQ(settings->width(), 3840);
}

TEST_F(SettingsPropertyTests, OnlyVisibleBackgroundChangesRegeneratePreviews)
{
    struct Case {
        const char *name;
        std::function<void(SVSettings &)> change;
        // Summed over both slides, so 2 means one request for each slide.
        int updates;
    };
    const Case cases[] = {
        {"backgroundHidden", [](SVSettings &s) { s.setBackgroundHidden(true); }, 0},
        {"foregroundLocked", [](SVSettings &s) { s.setForegroundLocked(true); }, 0},
        {"title", [](SVSettings &s) { s.setTitle("Trip"); }, 0},
        {"backgroundOpacity", [](SVSettings &s) { s.setBackgroundOpacity(0.5); }, 2},
        {"foregroundTransform", [](SVSettings &s) { s.setForegroundTransform(std::make_shared<SVTransform>(5.0)); }, 2},
    };
    for (const Case &c : cases) {
        // Only the counters start again for each case. The settings keep the earlier changes, so
        // the opacity case runs with the background already hidden and still expects 2.
        for (const auto &slide : slides)
            slide->updates_ = 0;
        c.change(*settings);
        EXPECT_EQ(previewUpdates(), c.updates) << c.name;
    }
}

TEST_F(SettingsPropertyTests, ResizeBehaviorIgnoresUnknownValuesAndUndoes)
{
    // The setter takes a raw number, where 1 is crop and 2 is letterbox. 7 matches no case, so the
    // value stays at the 1 it started with.
    settings->setResizeBehavior(7);
    EXPECT_EQ(settings->resizeBehavior(), 1);
    settings->setResizeBehavior(2);
    EXPECT_EQ(settings->values().resizeBehavior, SVSettings::ResizeBehavior::letterbox);
    undoManager->undo();
    EXPECT_EQ(settings->values().resizeBehavior, SVSettings::ResizeBehavior::crop);
    undoManager->redo();
    EXPECT_EQ(settings->resizeBehavior(), 2);
}

TEST_F(SettingsPropertyTests, LockedSettingsStillTakeThePlaybackVariant)
{
    settings->setLocked(true);
    // Cleared after locking, so that the canUndo() check at the end speaks only for the three
    // setters that follow.
    undoManager->removeAllActions();
    settings->setPlaybackVariant(QStringLiteral("B"));
    settings->setWidth(100);
    settings->setResizeBehavior(0);
    // The playback variant gets past the lock but leaves no undo step, while width and resize
    // behaviour keep their starting values.
    EXPECT_EQ(settings->playbackVariant(), QStringLiteral("B"));
    EXPECT_EQ(settings->width(), 3840);
    EXPECT_EQ(settings->resizeBehavior(), 1);
    EXPECT_FALSE(undoManager->canUndo());
}

TEST_F(SettingsPropertyTests, NewFileReferenceDetachesThePreviousOne)
{
    const auto first = std::make_shared<SVMediaFileRef>(SVMediaFileRef::Values{QUrl("file:///a.jpg"), {}, {}});
    const auto second = std::make_shared<SVMediaFileRef>(SVMediaFileRef::Values{QUrl("file:///b.jpg"), {}, {}});
    settings->setBackgroundFile(first);
    EXPECT_EQ(first->parent(), settings);
    EXPECT_EQ(first->document(), document);
    settings->setBackgroundFile(second);
    // Replacing a reference must cut both of its links, to the parent and to the document. The
    // local pointer keeps the old reference alive so that this can be seen.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->document(), nullptr);
    EXPECT_EQ(second->parent(), settings);
    EXPECT_EQ(settings->backgroundFile(), second);
}

TEST_F(SettingsPropertyTests, ChildrenAreDistinctAndLinkedToTheSettings)
{
    // Each transform needs an object of its own, because a shared one would carry a change of one
    // layer over to another.
    EXPECT_NE(settings->cameraLayerTransform(), settings->foregroundTransform());
    EXPECT_NE(settings->backgroundTransform(), settings->foregroundTransform());
    for (const auto &child : settings->childObjects()) {
        EXPECT_EQ(child->parent(), settings);
        EXPECT_EQ(child->document(), document);
    }
    EXPECT_EQ(settings->snippetInfo()->parent(), settings);
}

TEST_F(SettingsPropertyTests, GuideAccessOutsideTheListChangesNothing)
{
    settings->insertObjectInCustomVerticalGuides(std::make_shared<SVCustomGuide>(10.0), 0);
    settings->insertObjectInCustomVerticalGuides(std::make_shared<SVCustomGuide>(20.0), 1);
    // An index past the end gives an unattached guide of value 0.0, not null, so the result can be
    // read without a check.
    const auto outside = settings->objectInCustomVerticalGuides(5);
    EXPECT_EQ(outside->value(), 0.0);
    EXPECT_EQ(outside->parent(), nullptr);
    // With two guides in the list, 2 is the first index past the end and -1 lies before the start.
    for (const qsizetype index : {qsizetype(2), qsizetype(-1)}) {
        settings->removeObjectFromCustomVerticalGuidesAtIndex(index);
        EXPECT_EQ(settings->countOfCustomVerticalGuides(), 2) << index;
    }
    EXPECT_EQ(settings->objectInCustomVerticalGuides(1)->value(), 20.0);
}

TEST_F(SettingsPropertyTests, GuideInsertionUndoesAndRedoesWithTheSameObject)
{
    const auto guide = std::make_shared<SVCustomGuide>(120.0);
    settings->insertObjectInCustomHorizontalGuides(guide, 0);
    EXPECT_EQ(guide->parent(), settings);
    // Undo has to drop the parent link together with the list entry. Redo must bring back the same
    // guide, not an equal copy, which is why pointers are compared below.
    undoManager->undo();
    EXPECT_EQ(settings->countOfCustomHorizontalGuides(), 0);
    EXPECT_EQ(guide->parent(), nullptr);
    undoManager->redo();
    ASSERT_EQ(settings->countOfCustomHorizontalGuides(), 1);
    EXPECT_EQ(settings->objectInCustomHorizontalGuides(0), guide);
    EXPECT_EQ(guide->parent(), settings);
}

TEST_F(SettingsPropertyTests, GuideListChangesReportTheirIndexes)
{
    using Kind = platform::KeyValueChange::Kind;
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        const QString key =
            horizontal ? QStringLiteral("customHorizontalGuides") : QStringLiteral("customVerticalGuides");
        const auto insert = [&](double value, qsizetype index) {
            const auto guide = std::make_shared<SVCustomGuide>(value);
            if (horizontal)
                settings->insertObjectInCustomHorizontalGuides(guide, index);
            else
                settings->insertObjectInCustomVerticalGuides(guide, index);
        };
        const auto remove = [&](qsizetype index) {
            if (horizontal)
                settings->removeObjectFromCustomHorizontalGuidesAtIndex(index);
            else
                settings->removeObjectFromCustomVerticalGuidesAtIndex(index);
        };
        // Declared before the observer that writes into it, so that it is destroyed after it. Each
        // round of the loop has its own pair.
        std::vector<platform::KeyValueChange> changes;
        const platform::KVO token(
            settings, key, platform::KVO::Option::newValue,
            [&](platform::Object &, const platform::KeyValueChange &change) { changes.push_back(change); });
        // Inserting 10 and then 20 at index 0 gives [20, 10], and remove(1) leaves [20]. remove(3)
        // is out of range and must report nothing, nor register a step, so undo() puts 10 back at
        // index 1. That makes four changes from five calls.
        insert(10.0, 0);
        insert(20.0, 0);
        remove(1);
        remove(3);
        undoManager->undo();
        ASSERT_EQ(changes.size(), 4u);
        const std::pair<Kind, qsizetype> expected[] = {
            {Kind::insertion, 0}, {Kind::insertion, 0}, {Kind::removal, 1}, {Kind::insertion, 1}};
        for (std::size_t step = 0; step < changes.size(); ++step) {
            EXPECT_EQ(changes[step].kind, expected[step].first) << step;
            EXPECT_EQ(changes[step].indexes, std::vector<qsizetype>{expected[step].second}) << step;
        }
    }
}

TEST_F(SettingsPropertyTests, SnippetInfoReplacementDetachesAndUndoes)
{
    const auto original = settings->snippetInfo();
    // Setting the object already held registers no undo step.
    settings->setSnippetInfo(original);
    EXPECT_FALSE(undoManager->canUndo());

    const auto replacement = std::make_shared<SVSnippetInfo>();
    settings->setSnippetInfo(replacement);
    EXPECT_EQ(original->parent(), nullptr);
    EXPECT_EQ(replacement->parent(), settings);
    // Undo must restore both the original object and its parent link, which the replacement had
    // cut.
    undoManager->undo();
    EXPECT_EQ(settings->snippetInfo(), original);
    EXPECT_EQ(original->parent(), settings);
}

TEST_F(SettingsPropertyTests, ChildrenFollowTheDocument)
{
    // Taking the document away must reach the children, and giving it back must reach them again.
    settings->setDocument(nullptr);
    for (const auto &child : settings->childObjects())
        EXPECT_EQ(child->document(), nullptr);
    settings->setDocument(document);
    EXPECT_EQ(settings->backgroundColor()->document(), document);
}

TEST(SettingsParent, AnythingButADocumentIsAProgrammingError)
{
    const auto settings = SVModelObject::make<SVSettings>();
    // A transform is a model object too, but not a document. The refused call must leave the
    // parent unset.
    const auto notADocument = std::make_shared<SVTransform>();
    EXPECT_THROW(settings->setParent(notADocument), SVModelObject::Error);
    EXPECT_EQ(settings->parent(), nullptr);
}

} // namespace
