/*
 * Gives each animation test a fresh document, controller and slide, plus helpers that add layers
 * and read keyframes. SetUp clears the preferences before it builds the slide and attaches the
 * controller, and TearDown clears them again, because they are shared by the whole process while
 * the objects belong to one test.
 */
#pragma once

#include "animation/SVSlideshowAnimationController.h"
#include "document/SVDocument.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVImageObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <memory>

// A document with a 1920 × 1080 stage, one animated slide of 5 seconds, the registered animation defaults
// and no stored preferences; the controller is registered with the document.
class AnimationFixture : public ::testing::Test {
protected:
    using Controller = SVSlideshowAnimationController;
    using Key = Controller::PrefsKey;

    void SetUp() override
    {
        Controller::registerDefaultAnimationPrefs();
        // Walks the keys by number, so it relies on their values running without gaps up to
        // textZoomDirection; a key placed after that one would not be cleared.
        for (int key = 0; key <= static_cast<int>(Key::textZoomDirection); ++key)
            platform::prefs().removeObject(Controller::toString(static_cast<Key>(key)));
        document->settings()->setWidth(1920);
        document->settings()->setHeight(1080);
        slide = newSlide();
        controller->setDocument(document);
    }
    // Runs after failed checks too, so a preference that a test set does not reach the next one.
    void TearDown() override
    {
        for (int key = 0; key <= static_cast<int>(Key::textZoomDirection); ++key)
            platform::prefs().removeObject(Controller::toString(static_cast<Key>(key)));
    }

    std::shared_ptr<SVSlideObject> newSlide(double duration = 5.0, bool animated = true)
    {
        auto made = SVModelObject::make<SVSlideObject>(document, document);
        made->setDuration(duration);
        made->setAnimated(animated);
        // The list is changed as a copy and handed back through the setter; without that call the
        // document would not hold the new slide.
        auto slides = document->slideObjects();
        slides.push_back(made);
        document->setSlideObjects(slides);
        return made;
    }

    std::shared_ptr<SVImageObject> image(double width, double height, std::shared_ptr<SVSlideObject> on = {})
    {
        // A member cannot be a default argument, so an empty pointer stands for the fixture's
        // slide.
        if (!on)
            on = slide;
        auto layer = SVModelObject::make<SVImageObject>(document, on);
        layer->setImageValues(SVImageObject::ImageValues{QSizeF(width, height), 1});
        // Inserting at the current count appends, so layers keep the order in which a test makes
        // them.
        on->insertObjectInVisualObjects(layer, on->countOfVisualObjects());
        return layer;
    }

    std::shared_ptr<SVVideoObject> video(double width, double height, std::shared_ptr<SVSlideObject> on = {})
    {
        if (!on)
            on = slide;
        auto layer = SVModelObject::make<SVVideoObject>(document, on);
        SVVideoObject::VideoValues values;
        values.duration = 10.0;
        values.size = QSizeF(width, height);
        values.orientation = 1;
        layer->setVideoValues(values);
        on->insertObjectInVisualObjects(layer, on->countOfVisualObjects());
        return layer;
    }

    // Returns a copy, so values read before a call can be compared with those after it.
    static SVTransform::Values at(const SVVisualObject &layer, qsizetype index)
    {
        return layer.objectInTransformsAtIndex(index)->values();
    }

    // Whether the next alternating zoom of the process resolves to "in"; probing advances the state, so it
    // is advanced once more to leave it as it was.
    bool nextAlternatingZoomIsIn()
    {
        // Direction 2 asks for the alternating zoom, and an answer of 0 means in.
        const bool in = controller->toggleZoomDirection(2) == 0;
        controller->toggleZoomDirection(2);
        return in;
    }

    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    // Stays null until SetUp, since a slide needs the document first.
    std::shared_ptr<SVSlideObject> slide;
};
