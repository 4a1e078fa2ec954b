#pragma once

#include "AuthoringFixtures.h"
#include "AppFixtures.h"

#include "SVAuthoringSlideshowController.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "controllers/SVVisualObjectsController.h"

#include "layers/SVImageObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/UndoManager.h"

#include <QAction>
#include <gtest/gtest.h>

namespace commandfixtures {

// A document with its window and a show of slides holding the given numbers of image layers, put in place
// without undo as a read document is. Problems the commands report are collected instead of shown.
struct CommandShow {
    std::shared_ptr<SVMacAuthoringDocument> document;
    std::shared_ptr<SVAuthoringSlideshowController> controller;
    QStringList problems;

    explicit CommandShow(std::initializer_list<int> layerCounts = {})
    {
        document = SVMacDocument::create<SVMacAuthoringDocument>();
        document->didOpen(nullptr);
        testsupport::drainMainQueue();
        controller = document->authoringController();
        if (const auto slides = authoringfixtures::slidesWithLayers(layerCounts); !slides.empty()) {
            document->setSlideObjects(slides);
            document->attachModelAfterReading();
        }
        // The window comes after the show, as it does for a document read from disk.
        document->makeWindowControllers();
        testsupport::drainMainQueue();
        undo().setGroupsByEvent(false);
        undo().removeAllActions();
        document->reportCommandProblem = [this](const QString &message) { problems << message; };
    }
    ~CommandShow() { appfixtures::closeWithoutAsking(*document); }

    platform::UndoManager &undo() const { return *document->undoManager(); }
    std::shared_ptr<SVSlideObject> slide(qsizetype index) const
    {
        return controller->objectInSlideObjectsAtIndex(index);
    }
    std::shared_ptr<SVVisualObject> layer(qsizetype slideIndex, qsizetype index) const
    {
        return slide(slideIndex)->visualObjects().at(size_t(index));
    }
    // Selects without an undo step, so that the command's step is the only one.
    void selectLayers(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const
    {
        controller->select({}, layers, {}, false);
        undo().removeAllActions();
    }
    void selectSlides(const std::vector<std::shared_ptr<SVSlideObject>> &slides) const
    {
        controller->select(slides, {}, {}, false);
        undo().removeAllActions();
    }
    // Undoes the one step the command made; fails when there was none or more than one.
    void undoTheOneStep(const QString &name) const
    {
        ASSERT_TRUE(undo().canUndo());
        EXPECT_EQ(undo().undoActionName(), name);
        undo().undo();
        EXPECT_FALSE(undo().canUndo()) << "the command left more than one undo step";
    }
};

// A menu item as the menu bar makes it: the identifier as object name, the tag as data.
struct MenuItem {
    QAction action;
    MenuItem(const QString &identifier, int tag = 0)
    {
        action.setObjectName(identifier);
        action.setData(tag);
    }
};

inline const HVMenuItemHandler *handlerFor(const HVMenuItemHandlers &handlers, const QString &identifier)
{
    for (const auto &handler : handlers) {
        if (handler.serves(identifier))
            return &handler;
    }
    return nullptr;
}

inline bool isEnabled(const HVMenuItemHandlers &handlers, const QString &identifier, int tag = 0)
{
    const auto *handler = handlerFor(handlers, identifier);
    EXPECT_TRUE(handler) << identifier.toStdString();
    MenuItem item(identifier, tag);
    return handler && (!handler->isEnabled || handler->isEnabled(item.action));
}

inline HVMenuItemHandler::State stateOf(const HVMenuItemHandlers &handlers, const QString &identifier, int tag = 0)
{
    const auto *handler = handlerFor(handlers, identifier);
    EXPECT_TRUE(handler) << identifier.toStdString();
    MenuItem item(identifier, tag);
    return handler && handler->state ? handler->state(item.action) : HVMenuItemHandler::State::off;
}

inline std::optional<QString> titleOf(const HVMenuItemHandlers &handlers, const QString &identifier, int tag = 0)
{
    const auto *handler = handlerFor(handlers, identifier);
    MenuItem item(identifier, tag);
    return handler && handler->title ? handler->title(item.action) : std::nullopt;
}

inline void choose(const HVMenuItemHandlers &handlers, const QString &identifier, int tag = 0)
{
    const auto *handler = handlerFor(handlers, identifier);
    ASSERT_TRUE(handler) << identifier.toStdString();
    MenuItem item(identifier, tag);
    handler->action(item.action);
}

} // namespace commandfixtures
