/*
 * Builds the common ground for controller tests: an undo manager, a document that uses it, and a
 * slideshow controller registered in that document. Helpers create slides and append them without
 * leaving undo steps, so a test starts with an empty undo history. Derived fixtures that override
 * the set-up must call this one first.
 */
#pragma once

#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

// A document with an undo manager (one step per registration) and its registered slideshow controller.
class ControllerTestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        undoManager = std::make_shared<platform::UndoManager>();
        undoManager->setGroupsByEvent(false);
        document = std::make_shared<SVDocument>();
        document->setUndoManager(undoManager);
        controller = std::make_shared<SVSlideshowController>(document);
        // Creating the controller with the document does not register it, so it has to be added
        // explicitly.
        document->addController(controller);
    }

    // The slide does not belong to the slideshow until the caller inserts it.
    std::shared_ptr<SVSlideObject>
    makeSlide(double duration = 5.0,
              SVSlideObject::ContinueType continueType = SVSlideObject::ContinueType::slideDuration)
    {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setDuration(duration);
        slide->setContinueType(continueType);
        return slide;
    }

    // Appends slides of the given durations through the controller, without undo steps.
    void appendSlides(std::initializer_list<double> durations)
    {
        // Disabling and enabling must stay paired, or later steps in the test would go unrecorded.
        undoManager->disableUndoRegistration();
        for (const double duration : durations)
            controller->insertObject(makeSlide(duration), controller->countOfSlideObjects());
        undoManager->enableUndoRegistration();
    }

    std::shared_ptr<SVSlideObject> slide(qsizetype index) const
    {
        return controller->objectInSlideObjectsAtIndex(index);
    }

    std::shared_ptr<platform::UndoManager> undoManager;
    std::shared_ptr<SVDocument> document;
    std::shared_ptr<SVSlideshowController> controller;
};
