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

// Steps of the controller on a show of 8 numbered slides, with or without an index asked for between them
// (a storyboard asks after each change it hears of; a paste asks only when it is done).
TEST_F(SlideNavigationTest, EverySlideKnowsItsPlaceAfterAnyRunOfInsertsRemovalsAndReplacements)
{
    enum class Step { insert, remove, replace };
    struct Case {
        const char *name;
        std::vector<std::pair<Step, qsizetype>> steps;
    };
    const Case cases[] = {
        {"many put in at one place", {{Step::insert, 3}, {Step::insert, 3}, {Step::insert, 4}, {Step::insert, 3}}},
        {"put in at the front, then at the end", {{Step::insert, 0}, {Step::insert, 0}, {Step::insert, 10}}},
        {"a later step before an earlier one", {{Step::insert, 6}, {Step::insert, 1}, {Step::remove, 7}}},
        {"taken out from the front and the end", {{Step::remove, 0}, {Step::remove, 6}, {Step::remove, 0}}},
        {"replaced, then put in before it", {{Step::replace, 5}, {Step::insert, 5}, {Step::replace, 0}}},
        {"put in and taken out again", {{Step::insert, 2}, {Step::remove, 2}, {Step::insert, 8}, {Step::remove, 0}}},
    };
    for (const Case &item : cases) {
        for (const bool askBetween : {false, true}) {
            SCOPED_TRACE(std::string(item.name) + (askBetween ? ", asked between" : ", asked at the end"));
            document = std::make_shared<SVDocument>();
            const auto slides = slideList(8);
            slides.front()->updateCachedIndex(0);
            for (const auto &slide : slides)
                slide->index();
            const auto controller = std::make_shared<SVSlideshowController>(document);
            std::vector<std::shared_ptr<SVSlideObject>> expected = slides;
            for (const auto &[step, at] : item.steps) {
                if (step == Step::insert) {
                    const auto added = attachedSlide();
                    controller->insertObject(added, at);
                    expected.insert(expected.begin() + at, added);
                } else if (step == Step::remove) {
                    controller->removeObjectFromSlideObjectsAtIndex(at);
                    EXPECT_FALSE(expected[std::size_t(at)]->index());
                    expected.erase(expected.begin() + at);
                } else {
                    const auto added = attachedSlide();
                    controller->replaceObject(added, at);
                    expected[std::size_t(at)] = added;
                }
                if (askBetween)
                    expected.back()->index();
            }
            ASSERT_EQ(document->slideObjects(), expected);
            // Asked from the first slide to the last and back, or the other way round: each answer is the
            // slide's place, whichever slide is asked first.
            for (int pass = 0; pass < 2; ++pass) {
                const bool forward = (pass == 0) != askBetween;
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    const std::size_t at = forward ? i : expected.size() - 1 - i;
                    EXPECT_EQ(expected[at]->index(), qint64(at)) << at;
                    EXPECT_EQ(expected[at]->cachedIndex(), qint64(at)) << at;
                }
            }
        }
    }
}

// The chapter of a slide after slides were put in before it, while its own cached index is out of date.
TEST_F(SlideNavigationTest, ChaptersAreFoundFromAnIndexLeftBehindByInserts)
{
    const auto slides = slideList(4);
    const auto first = chapter();
    slides[2]->setChapterObject(first);
    for (const auto &slide : slides)
        slide->index();
    const auto controller = std::make_shared<SVSlideshowController>(document);
    // Two slides in front of the chapter's start: the slide at 3 moves to 5, its cache still says 3.
    controller->insertObject(attachedSlide(), 1);
    controller->insertObject(attachedSlide(), 1);
    EXPECT_EQ(slides[3]->currentChapter(), first);
    EXPECT_EQ(slides[3]->index(), 5);
    EXPECT_FALSE(slides[1]->currentChapter());
    EXPECT_EQ(document->slideObjects()[2]->currentChapter(), nullptr);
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
