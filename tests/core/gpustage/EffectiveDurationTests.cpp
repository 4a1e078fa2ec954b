/*
 * Checks when a slide's effective duration comes from the document's checkpoint times and when its
 * stored duration stands. One shared document with four slides serves the table of cases, which
 * sets a continue type and reads the duration back. Two further slides, one absent from the
 * document's list and one with no document, show that the stored value is the fallback.
 */
#include "document/SVDocument.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/HVDoubleLinkedListElement.h"

#include <gtest/gtest.h>

using ContinueType = SVSlideObject::Values::ContinueType;

namespace {

// `count` slides of 4 seconds in a document's list, linked as after reading, with checkpoint times
// 0, 3, 7.5 and 9.
std::vector<std::shared_ptr<SVSlideObject>> slidesOf(const std::shared_ptr<SVDocument> &document, int count)
{
    for (int i = 0; i < count; ++i) {
        auto slide = SVModelObject::make<SVSlideObject>(document, document);
        slide->setDocument(document);
        slide->setDuration(4.0);
        document->slideObjects().push_back(slide);
    }
    generateLinkedList(document->slideObjects());
    document->setCheckpointTimes({{0.0, true}, {3.0, true}, {7.5, true}, {9.0, true}});
    return document->slideObjects();
}

} // namespace

TEST(EffectiveDuration, OnlyAnAudioMarkerSlideInsideTheCheckpointsFollowsThem)
{
    const auto document = std::make_shared<SVDocument>();
    const auto slides = slidesOf(document, 4);
    struct Case {
        int index;
        ContinueType continueType;
        double expected;
    };
    // Slide 1 runs from checkpoint 3 to 7.5, hence 4.5, and slide 0 from 0 to 3. Slide 3 starts at
    // the last checkpoint, 9, with none after it, so its stored 4 seconds stand.
    for (const Case &c : {Case{1, ContinueType::audioMarker, 4.5}, Case{0, ContinueType::audioMarker, 3.0},
                          Case{3, ContinueType::audioMarker, 4.0}, Case{1, ContinueType::userEvent, 4.0},
                          Case{1, ContinueType::networkEvent, 4.0}, Case{1, ContinueType::slideDuration, 4.0}}) {
        slides[std::size_t(c.index)]->setContinueType(c.continueType);
        // Exact comparison works because 3, 7.5 and 4.5 have exact binary forms.
        EXPECT_EQ(slides[std::size_t(c.index)]->effectiveDuration(), c.expected)
            << c.index << " " << int(c.continueType);
    }
    // Attached to the document but not in its list: no index, the stored duration.
    auto outside = SVModelObject::make<SVSlideObject>(document, document);
    outside->setDocument(document);
    outside->setDuration(6.0);
    outside->setContinueType(ContinueType::audioMarker);
    EXPECT_EQ(outside->effectiveDuration(), 6.0);
    // Without a document, whatever the continue type.
    const auto loose = SVModelObject::make<SVSlideObject>();
    loose->setDuration(2.0);
    loose->setContinueType(ContinueType::audioMarker);
    EXPECT_EQ(loose->effectiveDuration(), 2.0);
}
