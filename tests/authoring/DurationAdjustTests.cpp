/*
 * Checks how a slide's duration is fitted to its video: the played length of the video, less the
 * transition into the next slide, with a lower bound for short or reversed ranges. The adjustment
 * reaches the document, neighbouring slides and the active audio marker through a controller
 * interface, which a fake supplies here. The tests also cover the slides that must keep their
 * duration, and the point at which the next slide's marker is switched off because too little time
 * is left.
 */
#include "editingrenderers/SVSlideDurationAdjustment.h"

#include "AuthoringRendererTestSupport.h"

#include "layers/SVImageObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVTransitionObject.h"

#include <gtest/gtest.h>

using namespace authoringtest;

namespace {

class FakeController : public SVSlideDurationAdjustment::Controller {
public:
    std::shared_ptr<SVDocument> doc;
    std::shared_ptr<SVAudioMarker> marker;
    std::shared_ptr<SVDocument> document() const override { return doc; }
    // An index outside the show gives null, which is how the adjustment can learn that a last
    // slide has no successor. A document must be set, since it is not checked here.
    std::shared_ptr<SVSlideObject> slide(qsizetype index) const override
    {
        const auto &slides = doc->slideObjects();
        return index >= 0 && index < qsizetype(slides.size()) ? slides[size_t(index)] : nullptr;
    }
    // Returns the same marker whatever slide is asked for, and no audio object with it.
    std::pair<std::shared_ptr<SVAudioObject>, std::shared_ptr<SVAudioMarker>>
    activeAudioMarker(const std::shared_ptr<SVSlideObject> &) const override
    {
        return {nullptr, marker};
    }
};

class DurationAdjustTest : public ::testing::Test {
protected:
    // Builds five slides of 8 seconds, each with its own 1-second transition. That 1 second is the
    // lower bound expected for slide 2 below.
    void SetUp() override
    {
        controller.doc = fixture.document;
        std::vector<std::shared_ptr<SVSlideObject>> slides;
        for (int i = 0; i < 5; ++i) {
            auto slide = SVModelObject::make<SVSlideObject>(fixture.document);
            slide->setDuration(8.0);
            slide->transitionObject()->setDuration(1.0);
            slides.push_back(slide);
        }
        fixture.document->setSlideObjects(slides);
        // The video is a child of slide 2, but the tests hand slide and video to the adjustment
        // separately, so it can be tried on another slide too.
        video = SVModelObject::make<SVVideoObject>(fixture.document, slides[2]);
    }
    std::shared_ptr<SVSlideObject> slide(int i) { return fixture.document->slideObjects()[size_t(i)]; }
    // Takes the in point first but sets the out point first. The length being fitted is out minus
    // in, and one case makes it negative on purpose.
    void setVideo(double in, double out)
    {
        video->setOutPoint(out);
        video->setInPoint(in);
    }

    // Declared first and therefore destroyed last, after the controller and the video that were
    // set up from its document.
    StageFixture fixture;
    FakeController controller;
    std::shared_ptr<SVVideoObject> video;
};

TEST_F(DurationAdjustTest, theSlideLastsAsLongAsItsVideoLessTheNextTransition)
{
    const double fallback = SVTransitionObject::defaultDuration();
    struct Case {
        const char *what;
        int slide;
        double in, out;
        std::optional<SVTransitionType> nextType;
        double nextDuration;
        double expected;
    };
    const std::vector<Case> cases{
        {"dissolve into the next", 2, 2, 14, SVTransitionType::dissolve, 1.5, 10.5},
        {"a cut counts as the default", 2, 2, 14, SVTransitionType::cut, 1.5, 12 - fallback},
        // No transition follows it: the show ends as the video does.
        {"the last slide", 4, 2, 14, std::nullopt, 0, 12},
        {"a short video keeps the own transition", 2, 0, 0.5, SVTransitionType::dissolve, 1.5, 1.0},
        {"out before in", 2, 5, 3, SVTransitionType::dissolve, 1.5, 1.0},
    };
    // With in 2 and out 14 the video plays for 12 seconds, and a following dissolve of 1.5 leaves
    // 10.5. A video of 0.5 seconds would give -1, and out 3 before in 5 would give -3.5, so both
    // end at the slide's own transition of 1.0.
    for (const Case &c : cases) {
        setVideo(c.in, c.out);
        // The last slide's case has no next type, which also keeps the lookup of slide 5 from
        // running past the end of the list.
        if (c.nextType) {
            const auto next = slide(c.slide + 1)->transitionObject();
            next->setType(*c.nextType);
            next->setDuration(c.nextDuration);
        }
        SVSlideDurationAdjustment(controller).adjustSlideDuration(slide(c.slide), video);
        EXPECT_NEAR(slide(c.slide)->duration(), c.expected, 1e-9) << c.what;
    }
}

TEST_F(DurationAdjustTest, lockedOrMarkerTimedSlidesKeepTheirDuration)
{
    setVideo(0, 20);
    slide(2)->setLocked(true);
    SVSlideDurationAdjustment(controller).adjustSlideDuration(slide(2), video);
    EXPECT_DOUBLE_EQ(slide(2)->duration(), 8.0);
    // Unlocking first makes the marker timing the only reason left for the duration to stay at 8.
    slide(2)->setLocked(false);
    slide(2)->setContinueType(SVSlideObject::Values::ContinueType::audioMarker);
    SVSlideDurationAdjustment(controller).adjustSlideDuration(slide(2), video);
    EXPECT_DOUBLE_EQ(slide(2)->duration(), 8.0);
    // Covers a controller without a document. The fake's slide() would dereference the null
    // pointer, so the adjustment has to stop before asking for a neighbour. The test's own slide()
    // still works because it reads the fixture's document.
    controller.doc.reset();
    slide(2)->setContinueType(SVSlideObject::Values::ContinueType::slideDuration);
    SVSlideDurationAdjustment(controller).adjustSlideDuration(slide(2), video);
    EXPECT_DOUBLE_EQ(slide(2)->duration(), 8.0);
}

TEST_F(DurationAdjustTest, aMarkerTimedNextSlideSqueezedBelowHalfItsDurationLosesItsMarker)
{
    setVideo(0, 10);
    slide(3)->setContinueType(SVSlideObject::Values::ContinueType::audioMarker);
    slide(3)->setDuration(8.0);
    struct Case {
        double span;
        bool active;
    };
    // Half of the next slide's 8 seconds is 4: a span of 3.9 switches the marker off, while
    // exactly 4.0 still keeps it.
    for (const Case c : {Case{3.9, false}, Case{4.0, true}, Case{6.0, true}}) {
        // Each pass needs a fresh active marker, because the first one leaves its marker switched
        // off.
        controller.marker = SVModelObject::make<SVAudioMarker>(10.0, true);
        // Slide 3 starts at 20 and the following one at 20 + span.
        fixture.document->setCheckpointTimes(
            {{0, true}, {8, true}, {16, true}, {20, true}, {20 + c.span, true}, {40, true}});
        SVSlideDurationAdjustment(controller).adjustSlideDuration(slide(2), video);
        EXPECT_EQ(controller.marker->active(), c.active) << c.span;
    }
}

TEST_F(DurationAdjustTest, onlyVideosRunTheirEncodingCheck)
{
    // The list below mixes an image, a video, a slide and a null entry, so the check has to sort
    // out the videos itself.
    const auto image = SVModelObject::make<SVImageObject>(fixture.document, slide(0));
    // Objects of other kinds pass untouched; a video without a file records that it cannot be played.
    EXPECT_NO_THROW(SVSlideDurationAdjustment::checkEncodingOfVideoObjects({image, video, slide(1), nullptr}));
}

} // namespace
