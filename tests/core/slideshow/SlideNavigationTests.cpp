#include "SlideTestSupport.h"

#include "controllers/SVSlideshowController.h"

namespace {

class SlideNavigationTest : public SlideTest {
protected:
    std::shared_ptr<SVChapterObject> chapter()
    {
        return SVModelObject::make<SVChapterObject>(std::shared_ptr<SVDocument>(), nullptr);
    }
};

} // namespace

TEST_F(SlideNavigationTest, IndexIsSearchedOnceThenTrustedFromTheCache)
{
    const auto slides = slideList(3);
    EXPECT_FALSE(slides[2]->cachedIndex());
    EXPECT_EQ(slides[2]->index(), 2);
    EXPECT_EQ(slides[2]->cachedIndex(), 2);
    // The cache is trusted: a list changed behind the slide's back is not searched again.
    std::swap(document->slideObjects()[0], document->slideObjects()[2]);
    EXPECT_EQ(slides[2]->index(), 2);

    slides[2]->setDocument(nullptr);
    EXPECT_FALSE(slides[2]->index());

    const auto outside = attachedSlide();
    EXPECT_FALSE(outside->index());
    EXPECT_FALSE(outside->cachedIndex());
}

TEST_F(SlideNavigationTest, RenumberingRunsAlongTheFollowingSlides)
{
    const auto slides = slideList(5);
    slides[0]->updateCachedIndex(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(slides[i]->cachedIndex(), i);
    slides[4]->updateCachedIndex(10);
    EXPECT_EQ(slides[3]->cachedIndex(), 3);
    EXPECT_EQ(slides[4]->cachedIndex(), 10);

    // Removing the slide at 2 through the controller renumbers those after it.
    slides[4]->updateCachedIndex(4);
    const auto controller = std::make_shared<SVSlideshowController>(document);
    controller->removeObjectFromSlideObjectsAtIndex(2);
    EXPECT_EQ(slides[3]->index(), 2);
    EXPECT_EQ(slides[4]->index(), 3);
    EXPECT_EQ(slides[1]->succ(), slides[3]);
}

TEST_F(SlideNavigationTest, ChaptersAreFoundAlongTheLinks)
{
    const auto slides = slideList(5);
    const auto first = chapter();
    const auto excluded = chapter();
    const auto last = chapter();
    slides[1]->setChapterObject(first);
    slides[2]->setChapterObject(excluded);
    slides[4]->setChapterObject(last);
    excluded->setIncluded(false, QStringLiteral("short"));

    EXPECT_FALSE(slides[0]->currentChapter());
    EXPECT_EQ(slides[1]->currentChapter(), first);
    EXPECT_EQ(slides[3]->currentChapter(), excluded);
    EXPECT_TRUE(slides[1]->isChapterStart());
    EXPECT_FALSE(slides[3]->isChapterStart());

    EXPECT_EQ(slides[1]->nextChapter(), excluded);
    EXPECT_EQ(slides[1]->nextChapter(QStringLiteral("short")), last);
    EXPECT_EQ(slides[0]->nextChapter(QStringLiteral("short")), first);
    EXPECT_FALSE(slides[4]->nextChapter());
}

TEST_F(SlideNavigationTest, ChaptersFollowTheShowThroughInsertsRemovalsAndAStaleIndex)
{
    const auto slides = slideList(6);
    const auto first = chapter();
    const auto second = chapter();
    slides[1]->setChapterObject(first);
    slides[3]->setChapterObject(second);
    const auto controller = std::make_shared<SVSlideshowController>(document);
    // Without cached indexes along the links, with them along the list, as a storyboard that has numbered
    // its tiles asks.
    EXPECT_EQ(slides[5]->currentChapter(), second);
    EXPECT_FALSE(slides[5]->cachedIndex());
    for (const auto &slide : slides)
        slide->index();
    EXPECT_EQ(slides[5]->currentChapter(), second);
    EXPECT_EQ(slides[2]->currentChapter(), first);
    EXPECT_FALSE(slides[0]->currentChapter());

    // The slide that starts the second chapter goes: the slides after it are in the first one.
    controller->removeObjectFromSlideObjectsAtIndex(3);
    EXPECT_EQ(slides[4]->currentChapter(), first);
    EXPECT_EQ(slides[5]->currentChapter(), first);
    // A slide put in front of the first chapter's start is in no chapter; those after it keep theirs.
    const auto front = attachedSlide();
    controller->insertObject(front, 0);
    EXPECT_FALSE(front->currentChapter());
    EXPECT_FALSE(slides[0]->currentChapter());
    EXPECT_EQ(slides[5]->currentChapter(), first);

    // A list changed behind the slides' backs leaves a cached index that names another slide: the links
    // still answer.
    std::swap(document->slideObjects()[0], document->slideObjects()[5]);
    EXPECT_EQ(slides[5]->currentChapter(), first);
}

TEST_F(SlideNavigationTest, NeighbouringLayersPassOverBlankSlides)
{
    const auto slides = slideList(4);
    const auto early = image();
    const auto late = image();
    slides[0]->insertObjectInVisualObjects(early, 0);
    slides[0]->insertObjectInVisualObjects(image(), 1);
    slides[3]->insertObjectInVisualObjects(late, 0);
    slides[2]->insertObjectInAudioObjects(audio(), 0);

    EXPECT_TRUE(slides[2]->isBlankSlide());
    EXPECT_FALSE(slides[3]->isBlankSlide());
    EXPECT_EQ(slides[2]->firstPrevVisualObject(), early);
    EXPECT_EQ(slides[1]->firstSuccVisualObject(), late);
    EXPECT_FALSE(slides[0]->firstPrevVisualObject());
    EXPECT_FALSE(slides[3]->firstSuccVisualObject());

    const auto fresh = SVModelObject::make<SVSlideObject>(std::vector<std::shared_ptr<SVVisualObject>>{});
    EXPECT_TRUE(fresh->isBlankSlide());
    const auto layers = std::vector<std::shared_ptr<SVVisualObject>>{image(), image()};
    const auto made = SVModelObject::make<SVSlideObject>(layers);
    EXPECT_EQ(made->visualObjects(), layers);
    EXPECT_EQ(layers[1]->parent(), made);
}

TEST_F(SlideNavigationTest, AudioByTrackAndUnstashed)
{
    const auto slide = attachedSlide();
    const auto narration = audio();
    narration->setTag(30);
    const auto firstMusic = audio();
    const auto secondMusic = audio();
    for (const auto &item : {narration, firstMusic, secondMusic}) {
        if (item != narration)
            item->setTag(10);
        slide->insertObjectInAudioObjects(item, slide->countOfAudioObjects());
    }
    firstMusic->setStashed(true);
    EXPECT_EQ(slide->audioObjectWithTrackIndex(0), firstMusic);
    EXPECT_EQ(slide->audioObjectWithTrackIndex(2), narration);
    EXPECT_FALSE(slide->audioObjectWithTrackIndex(1));
    EXPECT_EQ(slide->unstashedAudioObjects(), (std::vector<std::shared_ptr<SVAudioObject>>{narration, secondMusic}));
}
