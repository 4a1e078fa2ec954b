/*
 * Checks the opacity group of the options column in a real document window: which sections carry
 * it, and what its action menu does to the selected photo's envelope. The fixture builds the
 * document, shows the Options tab and drains the main queue before a test begins. The fade test
 * drives the widgets with synthetic mouse events and answers the popup menu through a replaced
 * exec function. It then follows the edit through the layer, the envelope view and the undo
 * manager, draining the queue before it compares them.
 */
#include "AppFixtures.h"

#include "optionsviews/SVMacOpacityInspector.h"
#include "optionsviews/SVMacOptionsContainerViewController.h"
#include "optionsviews/SVMacOptionsView.h"
#include "optionsviews/SVMultiValueEnvelopeView.h"
#include "sidebar/SVMacSidebarViewController.h"

#include "SVAuthoringSlideshowController.h"

#include "controllers/SVImageObjectsController.h"
#include "layers/SVImageObject.h"
#include "model/SVEnvelope.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVPopupMenu.h"
#include "slideshow/SVSlideObject.h"
#include "theme/SVMacActionPopup.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace opacity_section_tests {

namespace {

using Tab = SVMacSidebarViewController::Tab;
using Kind = SVMacOptionsSectionView::Kind;

void click(QWidget *widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event: the left button is held after the
        // press, and none is after the release.
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so the stack event outlives its handling and the widget's
        // handlers have run when click returns.
        QApplication::sendEvent(widget, &event);
    }
}

// A shown document window of two slides with a photo each, on the Options tab.
struct Window {
    std::shared_ptr<SVMacAuthoringDocument> document = appfixtures::documentWithWindow();
    std::shared_ptr<SVAuthoringSlideshowController> controller;

    Window()
    {
        document->setSlideObjects(authoringfixtures::slidesWithLayers({1, 1}));
        document->attachModelAfterReading();
        controller = authoringSlideshowController(*document);
        auto *window = document->windowController()->window();
        window->resize(1280, 800);
        window->show();
        document->windowController()->sidebarViewController()->setSelectedTab(Tab::options);
        testsupport::drainMainQueue();
    }
    // Runs even when a failed ASSERT leaves the test early, and before the members release the
    // document.
    ~Window() { appfixtures::closeWithoutAsking(*document); }

    SVMacOptionsSectionView *section(Kind kind) const
    {
        return document->windowController()
            ->sidebarViewController()
            ->optionsContainerViewController()
            ->hostingView()
            ->section(kind);
    }
    // Null when the slide's first visual object is not an image; the index must be 0 or 1, as
    // there are two slides.
    std::shared_ptr<SVImageObject> photo(int slide) const
    {
        return std::dynamic_pointer_cast<SVImageObject>(document->slideObjects()[slide]->visualObjects()[0]);
    }
};

TEST(OpacitySection, TheLayersSectionsHoldTheOpacityGroup)
{
    Window w;
    for (const Kind kind : SVMacOptionsSectionView::allKinds) {
        const bool layers = kind == Kind::image || kind == Kind::video || kind == Kind::text || kind == Kind::map;
        EXPECT_EQ(w.section(kind)->opacityInspector() != nullptr, layers) << static_cast<int>(kind);
    }
}

TEST(OpacitySection, FadeInOnTheSelectedPhotoIsOneUndoStepOpacity)
{
    Window w;
    w.controller->select({w.document->slideObjects()[0]}, {w.photo(0)}, {}, false);
    testsupport::drainMainQueue();
    SVMacOpacityInspector *opacity = w.section(Kind::image)->opacityInspector();
    ASSERT_TRUE(opacity->isVisible());
    EXPECT_FALSE(opacity->isExpanded());
    click(opacity->disclosureButton());
    testsupport::drainMainQueue();
    ASSERT_TRUE(opacity->isExpanded());
    EXPECT_TRUE(opacity->envelopeView()->isVisible());
    ASSERT_TRUE(opacity->actionPopup()->isVisible());
    EXPECT_EQ(opacity->envelopeView()->uniqueEnvelope(), w.photo(0)->opacityEnvelope());

    // Stands in for the modal menu: the click below would otherwise wait for a user. It must be
    // set before that click.
    hvpopupmenu::setExec([](QMenu &menu, const QPoint &) {
        for (QAction *action : menu.actions()) {
            if (action->text() == QStringLiteral("Fade in"))
                action->trigger();
        }
    });
    click(opacity->actionPopup());
    // Clears the replacement so that it does not stay installed for later tests.
    hvpopupmenu::setExec({});
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(w.photo(0)->opacityEnvelope()->curve().y(0.0), 0.0);
    EXPECT_EQ(w.photo(0)->opacityEnvelope()->countOfPoints(), 4);
    // Read from the layer again, so this holds whether the edit changed the envelope in place or
    // put another in its place.
    EXPECT_EQ(opacity->envelopeView()->uniqueEnvelope(), w.photo(0)->opacityEnvelope());
    auto &undo = *w.document->undoManager();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Opacity"));
    // A single undo takes the start value from 0 back to 1, so the whole fade was one step.
    undo.undo();
    testsupport::drainMainQueue();
    EXPECT_DOUBLE_EQ(w.photo(0)->opacityEnvelope()->curve().y(0.0), 1.0);
    EXPECT_EQ(opacity->envelopeView()->uniqueEnvelope(), w.photo(0)->opacityEnvelope());
}

} // namespace

} // namespace opacity_section_tests
