#include "AudioFixtures.h"

#include "layers/SVTextObject.h"
#include "text/SVAttributedString.h"

#include "platform/foundation/LogCategories.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using audiofixtures::AudioShow;
using DeleteMode = SVAuthoringSlideshowController::DeleteMode;

// Selects the slides at the indexes, with their layers, and deletes them as the user does.
void deleteSlides(AudioShow &show, std::initializer_list<qsizetype> indexes)
{
    show.undo().removeAllActions();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    for (const qsizetype index : indexes) {
        slides.push_back(show.slide(index));
        const auto &own = show.slide(index)->visualObjects();
        layers.insert(layers.end(), own.begin(), own.end());
    }
    show.controller->select(slides, layers, {}, false);
    show.step([&] { show.controller->deleteSelection(DeleteMode::unlockedOnly); });
}

TEST(AudioStashTest, UnlinkedMusicKeepsItsPlaceWhenItsSlideIsDeleted)
{
    AudioShow show({5, 5, 5, 5, 5, 5});
    show.withLayers();
    const auto music = show.addAudio(3, 0, 3);
    const auto next = show.addAudio(5, 0, 1);
    music->setLinkedToSlides(false);
    const auto deleted = show.slide(3);
    deleteSlides(show, {3});
    EXPECT_EQ(show.count(), 5);
    EXPECT_EQ(music->incomingSlideIndex(), 3);
    // The linked item on the last slide stays on it.
    EXPECT_EQ(next->incomingSlideIndex(), 4);
    EXPECT_FALSE(next->incomingSlideObject()->transient());
    // Cut before the next slide that starts music, now at index 4.
    EXPECT_EQ(music->lifetime(), 1);
    EXPECT_FALSE(music->isStashed());
    EXPECT_FALSE(show.controller->stashedAudioObjects());

    EXPECT_EQ(show.undoAll(), 1);
    EXPECT_EQ(show.count(), 6);
    EXPECT_EQ(music->incomingSlideObject(), deleted);
    EXPECT_EQ(music->lifetime(), 3);
    EXPECT_EQ(show.redoAll(), 1);
    EXPECT_EQ(music->incomingSlideIndex(), 3);
}

TEST(AudioStashTest, LinkedMusicFollowsItsSlidesAndGetsATransientSlideWhenTheyAllGo)
{
    AudioShow show({5, 5, 5, 5});
    show.withLayers();
    const auto music = show.addAudio(0, 0, 2);
    deleteSlides(show, {0, 1});
    ASSERT_TRUE(music->incomingSlideObject());
    EXPECT_EQ(music->incomingSlideIndex(), 1);
    EXPECT_TRUE(music->incomingSlideObject()->transient());
    EXPECT_TRUE(music->incomingSlideObject()->isBlankSlide());
}

// Its slides all gone, linked music goes behind the last slide still there of those that came before it:
// each item of a stash remembers the slides before its own, however many.
TEST(AudioStashTest, LinkedMusicWhoseSlidesAllGoFollowsTheSlidesBeforeIt)
{
    AudioShow show({5, 5, 5, 5, 5});
    show.withLayers();
    const auto first = show.addAudio(0, 0, 1);
    const auto music = show.addAudio(2, 1, 2);
    deleteSlides(show, {2, 3});
    ASSERT_TRUE(music->incomingSlideObject());
    EXPECT_EQ(music->incomingSlideIndex(), 2);
    EXPECT_TRUE(music->incomingSlideObject()->transient());
    EXPECT_EQ(first->incomingSlideIndex(), 0);
}

TEST(AudioStashTest, ASecondStashIsRefusedAndOneRestoreEndsIt)
{
    AudioShow show({5, 5});
    const auto music = show.addAudio(0, 0, 1);
    testsupport::LogCapture log(platform::logAuthoring());
    show.controller->stashAudioObjects();
    EXPECT_TRUE(music->isStashed());
    show.controller->stashAudioObjects();
    EXPECT_EQ(log.linesContaining(QStringLiteral("we already have a stash, call restore first")).size(), 1);
    ASSERT_TRUE(show.controller->stashedAudioObjects());
    EXPECT_EQ(show.controller->stashedAudioObjects()->size(), 1u);
    show.controller->restoreStashedAudioObjects();
    EXPECT_FALSE(show.controller->stashedAudioObjects());
    EXPECT_FALSE(music->isStashed());
    EXPECT_EQ(music->incomingSlideIndex(), 0);
}

// Layers deleted without their slides move no audio item: the show's items are neither stashed nor placed
// again, which in a show of thousands walks every one of them for one layer.
TEST(AudioStashTest, DeletingLayersAloneStashesNoAudioItem)
{
    AudioShow show({5, 5, 5, 5, 5, 5});
    show.withLayers();
    const auto music = show.addAudio(1, 0, 3);
    const auto effect = show.addAudio(4, 1, 2);
    music->setLinkedToSlides(false);
    show.undo().removeAllActions();
    show.controller->select({}, {show.slide(2)->objectInVisualObjectsAtIndex(0)}, {}, false);
    testsupport::LogCapture log(platform::logAuthoring());
    show.step([&] { show.controller->deleteSelection(DeleteMode::unlockedOnly); });
    EXPECT_EQ(log.linesContaining(QStringLiteral(".stashAudioObjects()")).join(u'\n').toStdString(), "");
    EXPECT_EQ(log.linesContaining(QStringLiteral(".restoreStashedAudioObjects()")).join(u'\n').toStdString(), "");
    EXPECT_EQ(show.slide(2)->countOfVisualObjects(), 0);
    EXPECT_EQ(show.count(), 6);
    EXPECT_EQ(music->incomingSlideIndex(), 1);
    EXPECT_EQ(music->lifetime(), 3);
    EXPECT_EQ(effect->incomingSlideIndex(), 4);
    EXPECT_EQ(effect->lifetime(), 2);

    EXPECT_EQ(show.undoAll(), 1);
    EXPECT_EQ(show.slide(2)->countOfVisualObjects(), 1);
    // A slide deleted with its layers still has the items stashed and placed again.
    log.clear();
    deleteSlides(show, {2});
    EXPECT_EQ(log.linesContaining(QStringLiteral(".stashAudioObjects()")).size(), 1);
    EXPECT_EQ(show.count(), 5);
}

// A transient blank slide kept at the end for the layer on it goes with that layer, as the end of the show
// is made good after a deletion that moved audio items.
TEST(AudioStashTest, ATransientSlideLeftBlankAtTheEndGoesWithItsLastLayer)
{
    AudioShow show({5, 5, 5});
    const auto music = show.addAudio(0, 0, 2);
    const auto last = show.slide(2);
    show.undo().makeChangesWithoutUndoRegistration([&] {
        last->setTransient(true);
        last->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
    });
    show.controller->select({}, {last->objectInVisualObjectsAtIndex(0)}, {}, false);
    show.step([&] { show.controller->deleteSelection(DeleteMode::unlockedOnly); });
    EXPECT_EQ(show.count(), 2);
    EXPECT_EQ(music->lifetime(), 2);
    EXPECT_EQ(show.undoAll(), 1);
    EXPECT_EQ(show.count(), 3);
    EXPECT_EQ(last->countOfVisualObjects(), 1);
}

// The restore finds the slides an item played over by their identities, through places it keeps for the
// whole restore: it answers as asking every slide would, as the list changes under it and where the
// document's record of identities no longer names a slide.
TEST(AudioStashTest, TheSlidesOfAnItemAreFoundByIdentityAsTheListChanges)
{
    AudioShow show({5, 5, 5, 5, 5});
    const auto &controller = *show.controller;
    const auto uuidOf = [&](qsizetype index) { return show.slide(index)->uuid(); };
    // What asking every slide answers.
    const auto asked = [&](const QStringList &uuids) {
        std::vector<qsizetype> indexes;
        for (qsizetype index = 0; index < show.count(); ++index) {
            if (uuids.contains(uuidOf(index)))
                indexes.push_back(index);
        }
        return indexes;
    };
    SVAuthoringSlideshowController::SlidePlaces places;
    const QStringList spanned{uuidOf(3), uuidOf(1), uuidOf(2)};
    EXPECT_EQ(controller.slideIndexes(spanned, places), (std::vector<qsizetype>{1, 2, 3}));

    // A slide put in before them moves them on; the places are made again.
    show.undo().makeChangesWithoutUndoRegistration(
        [&] { show.controller->insert(SVModelObject::make<SVSlideObject>(), 0); });
    EXPECT_EQ(controller.slideIndexes(spanned, places), (std::vector<qsizetype>{2, 3, 4}));
    EXPECT_EQ(controller.slideIndexes(spanned, places), asked(spanned));

    struct Case {
        const char *name;
        QStringList uuids;
    };
    const auto taken = show.slide(5);
    const QString takenUUID = taken->uuid();
    show.undo().makeChangesWithoutUndoRegistration([&] { show.controller->removeObjectFromSlideObjectsAtIndex(5); });
    // An identity given after the slide was registered: the record names the slide under its old one.
    const QString before = uuidOf(1);
    show.slide(1)->setUUID(SVModelObject::newUUIDString());
    const Case cases[] = {
        {"slides still in the show", {uuidOf(4), uuidOf(2)}},
        {"a slide taken out", {uuidOf(2), takenUUID}},
        {"an identity that names no object", {SVModelObject::newUUIDString()}},
        {"the old identity of a slide whose identity changed", {before, uuidOf(3)}},
        {"the new identity of that slide", {uuidOf(1), uuidOf(3)}},
        {"one identity twice", {uuidOf(3), uuidOf(3)}},
        {"none", {}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(controller.slideIndexes(row.uuids, places), asked(row.uuids));
        SVAuthoringSlideshowController::SlidePlaces fresh;
        EXPECT_EQ(controller.slideIndexes(row.uuids, fresh), asked(row.uuids));
    }
}

TEST(AudioCreditsTest, OnlyTheLastCreditsTitleAndTitlesThatAreNotDiscardableStay)
{
    AudioShow show({5, 5, 5});
    std::vector<std::shared_ptr<SVTextObject>> titles;
    show.undo().makeChangesWithoutUndoRegistration([&] {
        for (qsizetype index = 0; index < 3; ++index) {
            auto title = SVModelObject::make<SVTextObject>(nullptr, nullptr);
            title->setText(SVAttributedString(QStringLiteral("Music: <AUDIO-CREDITS>")));
            title->setDiscardable(index < 2);
            show.slide(index)->insertObjectInVisualObjects(title, 0);
            titles.push_back(title);
        }
    });
    EXPECT_TRUE(show.controller->hasAudioCredits());
    EXPECT_EQ(show.controller->audioCreditsText(), std::nullopt);
    EXPECT_TRUE(show.controller->removeDuplicateAudioCredits());
    EXPECT_EQ(show.slide(0)->countOfVisualObjects(), 0);
    EXPECT_EQ(show.slide(1)->countOfVisualObjects(), 0);
    EXPECT_EQ(show.slide(2)->objectInVisualObjectsAtIndex(0), titles[2]);
    EXPECT_FALSE(show.controller->removeDuplicateAudioCredits());
}

TEST(MusicSnippetTest, SnippetMergesOntoTheSlidesFromTheDropOn)
{
    AudioShow show({5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    std::vector<std::shared_ptr<SVSlideObject>> snippet;
    for (int index = 0; index < 4; ++index) {
        auto slide = SVModelObject::make<SVSlideObject>();
        slide->insertObjectInVisualObjects(SVModelObject::make<SVImageObject>(nullptr, nullptr), 0);
        snippet.push_back(slide);
    }
    const auto music = audiofixtures::audioItem(0, 4);
    snippet.front()->insertObjectInAudioObjects(music, 0);
    show.undo().removeAllActions();

    const auto inserted = show.step(
        [&] { return show.controller->insertMusicSnippet(snippet, 2, 0, SVAuthoringSlideshowController::Options()); });
    EXPECT_EQ(show.count(), 10);
    EXPECT_EQ(music->incomingSlideObject(), show.slide(2));
    EXPECT_EQ(music->lifetime(), 4);
    for (const qsizetype index : {2, 3, 4, 5})
        EXPECT_EQ(show.slide(index)->countOfVisualObjects(), 1) << index;
    EXPECT_FALSE(inserted.empty());
    EXPECT_EQ(show.undoAll(), 1);
    EXPECT_EQ(show.slide(2)->countOfAudioObjects(), 0);
    EXPECT_EQ(show.slide(3)->countOfVisualObjects(), 0);
}

} // namespace
