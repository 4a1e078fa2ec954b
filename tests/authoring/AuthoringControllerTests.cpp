// The authoring controller as the document owns it: registration, delegates, the playhead and what the
// controller keeps in the document.

#include "AuthoringFixtures.h"

#include "SVSlideshowChapterController.h"
#include "SVSlideshowCommandGroups.h"
#include "SVSlideshowSelectionController.h"

#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "model/SVColor.h"
#include "slideshow/SVChapterObject.h"

#include "platform/foundation/KeyValueObservation.h"

#include <QDir>

using namespace authoringfixtures;

// The registry is keyed by class name strings, so the keys stay SVSlideshowController even though
// the object registered there is the authoring subclass. Pointer comparisons show that the
// document and the controller share the same helper objects instead of each holding a copy.
TEST(AuthoringController, TheDocumentOwnsOneControllerWithItsHelpers)
{
    Show show;
    ASSERT_TRUE(show.controller);
    EXPECT_EQ(show.document->controllers().value(QStringLiteral("SVSlideshowController")), show.controller);
    EXPECT_EQ(authoringSlideshowController(*show.document), show.controller);
    EXPECT_EQ(show.document->controllers().value(QStringLiteral("SVSlideshowSelectionController")),
              show.controller->selectionController());
    EXPECT_EQ(show.document->controllers().value(QStringLiteral("SVSlideshowChapterController")),
              show.controller->chapterController());
    EXPECT_DOUBLE_EQ(show.controller->selectionController()->multipleModeDeselectDelay(), 0.5);
    EXPECT_EQ(show.controller->selectionController()->document(), show.document);

    // A plain document has no authoring controller.
    const auto plain = SVMacDocument::create();
    EXPECT_FALSE(authoringSlideshowController(*plain));
}

TEST(AuthoringController, ItsCommandGroupsAreReachedFromTheDocumentOnlyWhileItIsTheSlideshowController)
{
    Show show;
    // Converting to the interface type first lets the pointers be compared with what
    // slideshowCommands answers. It compiles only because the authoring controller derives from
    // both command groups.
    const std::shared_ptr<SVSlideshowEditingCommands> editing = show.controller;
    const std::shared_ptr<SVSlideshowAudioCommands> audio = show.controller;
    EXPECT_EQ(slideshowCommands<SVSlideshowEditingCommands>(show.document.get()), editing);
    EXPECT_EQ(slideshowCommands<SVSlideshowAudioCommands>(show.document.get()), audio);
    EXPECT_FALSE(slideshowCommands<SVSlideshowEditingCommands>(nullptr));

    // A document whose slideshow controller is a plain one has no command groups.
    const auto plain = std::make_shared<SVDocument>();
    plain->addController(std::make_shared<SVSlideshowController>(plain));
    // This guards the two checks below. The document does have a slideshow controller, so the
    // empty answers come from that controller lacking the command interfaces and not from a
    // missing registration.
    ASSERT_TRUE(plain->slideshowController());
    EXPECT_FALSE(slideshowCommands<SVSlideshowEditingCommands>(plain.get()));
    EXPECT_FALSE(slideshowCommands<SVSlideshowAudioCommands>(plain.get()));
}

TEST(AuthoringControllerDelegates, ForwardInOrderSkippingTheGoneAndTheRemoved)
{
    SVAuthoringSlideshowControllerDelegates list;
    list.didChangeSlideshow(); // nobody to tell
    auto first = std::make_shared<RecordingDelegate>();
    auto second = std::make_shared<RecordingDelegate>();
    auto gone = std::make_shared<RecordingDelegate>();
    list.add(first);
    list.add(gone);
    list.add(second);
    // Adding the same delegate again makes a second entry, it is not merged. The list is now
    // first, gone, second, first, so one notification reaches first twice and second once.
    list.add(first);
    // The list holds weak references, so dropping the last owner leaves an expired entry that the
    // next notification has to step over.
    gone.reset();
    list.didChangeSlideshow();
    EXPECT_EQ(first->calls, QStringList({"slideshow", "slideshow"}));
    EXPECT_EQ(second->calls, QStringList({"slideshow"}));

    // Both entries of first go in one call. Of the four entries the expired one and second are
    // left, which gives the 2 below, and compact() then drops the expired one to leave 1.
    list.remove(first.get());
    EXPECT_EQ(list.delegates().size(), 2u) << "remove() keeps the entry that went away";
    list.compact();
    ASSERT_EQ(list.delegates().size(), 1u);
    EXPECT_EQ(list.delegates().front().weakRef.lock(), second);

    // A delegate that removes itself during a notification still hears it once, then nothing.
    struct SelfRemoving : RecordingDelegate {
        SVAuthoringSlideshowControllerDelegates *list = nullptr;
        void didChangeSlideshow() override
        {
            RecordingDelegate::didChangeSlideshow();
            list->remove(this);
        }
    };
    auto removing = std::make_shared<SelfRemoving>();
    removing->list = &list;
    list.add(removing);
    list.didChangeSlideshow();
    list.didChangeSlideshow();
    EXPECT_EQ(removing->calls, QStringList({"slideshow"}));
    // One call from the first notification plus two from this part make 3, so a neighbour removing
    // itself does not cost second a notification.
    EXPECT_EQ(second->calls.size(), 3);
}

TEST(AuthoringController, SetPlayheadClipsAndUndoes)
{
    Show show;
    show.build({1, 0, 2, 1});
    // Four slides allow playheads from 0 to 4, where 4 is the place after the last slide. The
    // request for 10 is therefore clipped to 4, and undo and redo move between 0 and the clipped
    // value.
    show.step([&] { show.controller->setPlayhead(10, false, true); });
    EXPECT_EQ(show.controller->playhead(), 4);
    show.undo().undo();
    EXPECT_EQ(show.controller->playhead(), 0);
    show.undo().redo();
    EXPECT_EQ(show.controller->playhead(), 4);

    // Unchanged and not forced: nothing registered. Forced: announced and undoable to the same value.
    show.undo().removeAllActions();
    show.controller->setPlayhead(4, false, true);
    EXPECT_FALSE(show.undo().canUndo());
    int announced = 0;
    auto observation = show.controller->playheadDidChange([&](qint64) { ++announced; });
    // The baseline is read after subscribing, so a call made by the subscription itself would not
    // be mistaken for the announcement of the forced change.
    const int before = announced;
    show.step([&] { show.controller->setPlayhead(4, true, true); });
    EXPECT_GT(announced, before);
    EXPECT_TRUE(show.undo().canUndo());

    // The lower end is clipped as well, from -3 to 0.
    show.controller->setPlayhead(-3, false, false);
    EXPECT_EQ(show.controller->playhead(), 0);
    EXPECT_EQ(show.controller->lastSlideIndexWithLayers(), 3);
}

TEST(AuthoringController, LastSlideWithLayersAndSyncingTheSelection)
{
    Show show;
    // The last two slides are empty, so the search passes over indexes 4 and 3 and stops at 2, the
    // slide with one layer. The empty slide at index 1 plays no part.
    show.build({2, 0, 1, 0, 0});
    EXPECT_EQ(show.controller->lastSlideIndexWithLayers(), 2);

    // Slide 1 has no layers, so syncing falls back to selecting the slide itself and leaves the
    // layer selection empty.
    show.controller->setPlayhead(1, false, false);
    show.controller->syncSelectionToPlayhead();
    EXPECT_EQ(show.controller->slideObjectsController()->selectedObjects(), platform::ObjectList({show.slide(1)}));
    EXPECT_EQ(show.controller->visualObjectsController()->selectedObjectCount(), 0);

    // Slide 0 has two layers, and syncing picks the one at index 0 instead of the slide.
    show.controller->setPlayhead(0, false, false);
    show.controller->syncSelectionToPlayhead();
    EXPECT_EQ(show.controller->visualObjectsController()->selectedObjects(),
              platform::ObjectList({show.slide(0)->objectInVisualObjectsAtIndex(0)}));

    // With five slides, 5 is the place after the last one. There is no slide to select there, so
    // the earlier selection is cleared and not kept.
    show.controller->setPlayhead(5, false, false);
    show.controller->syncSelectionToPlayhead();
    EXPECT_EQ(show.controller->slideObjectsController()->selectedObjectCount(), 0);

    // A selection of several slides is left alone. Slides 0 and 2 stay selected although the
    // playhead stands on slide 1, so syncing must not collapse what the user picked to a single
    // slide.
    show.controller->select({show.slide(0), show.slide(2)}, {}, {}, false);
    show.controller->setPlayhead(1, false, false);
    show.controller->syncSelectionToPlayhead();
    EXPECT_EQ(show.controller->slideObjectsController()->selectedObjectCount(), 2);

    // Having no slides and having slides without layers are treated alike: neither yields an
    // index.
    Show empty;
    EXPECT_FALSE(empty.controller->lastSlideIndexWithLayers());
    empty.build({0, 0});
    EXPECT_FALSE(empty.controller->lastSlideIndexWithLayers());
}

TEST(AuthoringController, ThePlayheadComesBackWithTheDocument)
{
    const QString folder = testsupport::temporaryFolder();
    // One row of the table: the playhead written, the number of slides, the playhead expected
    // after opening, and whether a slide is selected then.
    struct Case {
        qint64 saved;
        int slides;
        qint64 restored;
        bool slideSelected;
    };
    // A saved 1 lies within the three slides and comes back unchanged with its slide selected. A
    // saved 7 is clipped to 3, the place after the last slide, where nothing can be selected.
    for (const Case &c : {Case{1, 3, 1, true}, Case{7, 3, 3, false}}) {
        Show show;
        std::initializer_list<int> three{1, 0, 1};
        show.build(three);
        // The stored value goes in as a number beyond the slides, as another copy of the program may write it.
        platform::PlistDictionary entry;
        entry.insert(QStringLiteral("playhead"), c.saved);
        // An unrelated key is added to the existing optional data to check that saving the
        // controller's own entry does not replace its neighbours. It is looked for again after
        // reopening.
        platform::PlistDictionary optional = show.document->optionalData();
        optional.insert(QStringLiteral("other"), QStringLiteral("kept"));
        show.document->setOptionalData(optional);
        // The qualified call runs the base class version and bypasses the authoring one with its
        // clipping, so a value beyond the slides can get into the saved package.
        show.controller->SVSlideshowController::setPlayhead(c.saved);
        const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/Show%1.svs").arg(c.saved));
        ASSERT_FALSE(saveAndWait(*show.document, url).error);
        const platform::PlistValue *stored =
            show.document->optionalData().find(QStringLiteral("SVSlideshowController"));
        // The save itself writes the entry. It must be a dictionary under the controller's name,
        // the shape that loading expects.
        ASSERT_TRUE(stored && stored->dictionaryIf());

        const auto reopened = reopen(url);
        const auto controller = reopened->authoringController();
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->countOfSlideObjects(), c.slides);
        EXPECT_EQ(controller->playhead(), c.restored);
        EXPECT_EQ(controller->slideObjectsController()->selectedObjectCount(), c.slideSelected ? 1 : 0);
        EXPECT_FALSE(reopened->undoManager()->canUndo()) << "restoring the selection is no edit";
        EXPECT_TRUE(reopened->optionalData().find(QStringLiteral("other")));
    }
}

TEST(AuthoringController, MalformedStoredPlayheadsAreIgnored)
{
    Show show;
    show.build({0, 0, 0, 0});
    // Each call puts the playhead back to 1 before loading, so an answer of 1 means that the
    // stored value was refused. The build above has four slides, which makes 2 and 3 valid
    // positions that clipping would leave as they are.
    const auto load = [&](platform::PlistValue value) {
        show.controller->SVSlideshowController::setPlayhead(1);
        platform::PlistDictionary entry;
        entry.insert(QStringLiteral("playhead"), std::move(value));
        platform::PlistDictionary optional;
        optional.insert(QStringLiteral("SVSlideshowController"), entry);
        show.document->setOptionalData(optional);
        show.controller->loadOptionalData();
        return show.controller->playhead();
    };
    // A fraction is cut off, not rounded: 2.9 gives 2, where rounding would give 3.
    EXPECT_EQ(load(2.9), 2);
    // 3 would be a valid position, so the 1 shows that a string is not converted even when it
    // spells a number.
    EXPECT_EQ(load(QStringLiteral("3")), 1);
    // Neither NaN nor 1.0e300 can be represented as a 64-bit integer, and converting them in C++
    // is undefined. They have to be rejected before the conversion, which leaves the playhead at
    // 1.
    EXPECT_EQ(load(std::nan("")), 1);
    EXPECT_EQ(load(1.0e300), 1);
    // Here the entry itself has the wrong type, one level above the playhead. The 1 expected
    // afterwards is the value left by the last load.
    show.document->setOptionalData({{QStringLiteral("SVSlideshowController"), QStringLiteral("not a map")}});
    show.controller->loadOptionalData();
    EXPECT_EQ(show.controller->playhead(), 1);
}

TEST(AuthoringController, ChapterAndColourCopies)
{
    auto source = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    source->setName(QStringLiteral("Day two"));
    source->setExpanded(false);
    source->setColor(SVModelObject::make<SVColor>(0.2, 0.4, 0.6, 1.0));
    auto target = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    auto locked = SVModelObject::make<SVChapterObject>(nullptr, nullptr);
    locked->setLocked(true);

    SVAuthoringSlideshowController::copyChapter(source.get(), locked.get());
    // A locked chapter takes nothing from the copy, so its name stays different from the source's.
    EXPECT_NE(locked->name(), source->name());
    SVAuthoringSlideshowController::copyChapter(source.get(), target.get());
    EXPECT_EQ(target->name(), QStringLiteral("Day two"));
    EXPECT_FALSE(target->expanded());
    ASSERT_TRUE(target->color());
    // The colour is duplicated and not shared: the pointers differ while the green component
    // matches. The new colour has the target as its parent, so editing one chapter's colour cannot
    // change the other's.
    EXPECT_NE(target->color(), source->color());
    EXPECT_DOUBLE_EQ(target->color()->g(), 0.4);
    EXPECT_EQ(target->color()->parent(), target);
    // A missing source is accepted and does nothing. The check is simply that the call returns.
    SVAuthoringSlideshowController::copyChapter(nullptr, target.get());
}

TEST(AuthoringController, TextFormattingGoesThroughTheTextController)
{
    Show show;
    ASSERT_TRUE(show.controller->textController());
    EXPECT_EQ(show.document->controllers().value(QStringLiteral("SVSlideshowTextController")),
              show.controller->textController());
    // A font that is not installed has no display name to look up, so the name passed in comes
    // back unchanged.
    EXPECT_EQ(show.controller->fontDisplayName(QStringLiteral("NoSuchFont-Regular")),
              QStringLiteral("NoSuchFont-Regular"));

    const std::optional<QString> family = show.controller->fontFamily();
    int announced = 0;
    // The token has to stay in scope, since the subscription lasts only as long as it does.
    auto token = show.controller->objectWillChange().sink([&] { ++announced; });
    // An empty list of values leaves the family as it was but is still announced, exactly once.
    show.controller->setFontFamilyValues({});
    EXPECT_EQ(show.controller->fontFamily(), family);
    EXPECT_EQ(announced, 1);

    // The default size is static and outlives this test, so the earlier value is read first and
    // put back at the end. Without that, later tests would start from 48.
    const double size = SVAuthoringSlideshowController::defaultFontSize();
    SVAuthoringSlideshowController::setDefaultFontSize(48.0);
    EXPECT_DOUBLE_EQ(SVAuthoringSlideshowController::defaultFontSize(), 48.0);
    SVAuthoringSlideshowController::setDefaultFontSize(size);
}
