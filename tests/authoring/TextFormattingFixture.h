/*
 * Provides the common ground of the text formatting tests: a recording host, a helper for font
 * attributes and a fixture. addLayer puts text layers on the slide, select makes some of them the
 * host's selection, and the controller then reads or changes that selection. Preferences outlast a
 * single test, so the keys from defaultKeys are cleared both before and after one.
 */
#pragma once

#include "SVSlideshowTextAuthoringHost.h"
#include "SVSlideshowTextBuffer.h"
#include "SVSlideshowTextController.h"

#include "controllers/SVSlideshowController.h"
#include "controllers/SVTextObjectsController.h"
#include "document/SVDocument.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"

#include "support/TestSupport.h"

#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <memory>
#include <vector>

namespace textformatting {

// A slideshow controller that stands in for the authoring one: it records the smart-group updates asked of it.
class AuthoringHost : public SVSlideshowController, public SVSlideshowTextAuthoringHost {
public:
    using SVSlideshowController::SVSlideshowController;
    std::vector<std::shared_ptr<SVVisualObject>>
    updateSmartGroupContentWithMasterVisualObject(const std::shared_ptr<SVVisualObject> &master,
                                                  bool adjustTransforms) override
    {
        masters.push_back(master);
        // Stays true once a call has asked for adjusted transforms, so a test can check a whole
        // run at its end.
        adjusted = adjusted || adjustTransforms;
        // The call is only recorded: no layer is touched and none is reported back.
        return {};
    }
    std::vector<std::shared_ptr<SVVisualObject>> masters;
    bool adjusted = false;
};

inline SVTextAttributes fontAttributes(const QString &family, double size, const QColor &color = QColor(Qt::white))
{
    SVTextAttributes attributes;
    // With both flags off the face reads as Regular. No paragraph style is set, so tests on
    // alignment add their own.
    attributes.font = SVTextFont{family, size, false, false};
    attributes.foregroundColor = color;
    return attributes;
}

inline const QStringList &defaultKeys()
{
    // Built on the first call and shared from then on. Tests also walk this list to check that no
    // default was written.
    static const QStringList keys{
        SVSlideshowTextController::prefsKey(SVSlideshowTextController::fontFamilyKey),
        SVSlideshowTextController::prefsKey(SVSlideshowTextController::fontFaceKey),
        SVSlideshowTextController::prefsKey(SVSlideshowTextController::fontSizeKey),
        SVSlideshowTextController::prefsKey(SVSlideshowTextController::fontColorKey),
        SVSlideshowTextController::prefsKey(SVSlideshowTextController::alignmentKey)};
    return keys;
}

// A document with an undo manager that makes one step per registration outside groups, an authoring host
// as its slideshow controller, one slide for the text layers and the text controller. The defaults for new
// text start out unset.
class TextFormattingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &key : defaultKeys())
            platform::prefs().removeObject(key);
        undoManager = std::make_shared<platform::UndoManager>();
        undoManager->setGroupsByEvent(false);
        document = std::make_shared<SVDocument>();
        document->setUndoManager(undoManager);
        document->setWorkingDirectoryURL(QUrl::fromLocalFile(testsupport::temporaryFolder()));
        host = std::make_shared<AuthoringHost>(document);
        // select works through this host's own text objects controller, so the host has to be the
        // one the document knows.
        document->addController(host);
        slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        document->slideObjects().push_back(slide);
        controller = std::make_shared<SVSlideshowTextController>();
        controller->setDocument(document);
    }

    // Renders still on their way must not outlive the test.
    void TearDown() override
    {
        layers.clear();
        // A finished job may post to another queue, so the main, serial and concurrent queues are
        // emptied in turn and more than once.
        for (int round = 0; round < 3; ++round) {
            testsupport::drainMainQueue();
            platform::SharedQueues::serial().sync([] {});
            platform::SharedQueues::concurrent().sync([] {});
        }
        // File work is tracked in the document's own group, so it is waited for separately while
        // the document still exists.
        testsupport::spinUntil([this] { return document->fileIOGroup().isEmpty(); });
        for (const QString &key : defaultKeys())
            platform::prefs().removeObject(key);
    }

    std::shared_ptr<SVTextObject> addLayer(const std::optional<SVAttributedString> &text)
    {
        auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
        // An absent text is allowed and gives a layer without text. The second value stays unset.
        layer->setTextValues({text, std::nullopt});
        layer->setDocument(document);
        layers.push_back(layer);
        // The slide takes pointers to the base type, so the whole list is rebuilt on each call, in
        // order of creation. Adding a layer must leave no undo step, because some tests expect an
        // empty undo stack right afterwards.
        std::vector<std::shared_ptr<SVVisualObject>> visual(layers.begin(), layers.end());
        slide->setVisualObjects(visual);
        return layer;
    }

    void select(const std::vector<std::shared_ptr<SVTextObject>> &selected)
    {
        // Order matters to callers: a layer without text changes the single-value reading when it
        // comes first. An empty list clears the selection.
        host->textObjectsController()->setSelectedObjects(platform::ObjectList(selected.begin(), selected.end()), false);
    }

    static bool defaultStored(const QString &keyName)
    {
        return platform::prefs().contains(SVSlideshowTextController::prefsKey(keyName));
    }

    std::shared_ptr<platform::UndoManager> undoManager;
    std::shared_ptr<SVDocument> document;
    std::shared_ptr<AuthoringHost> host;
    std::shared_ptr<SVSlideObject> slide;
    std::shared_ptr<SVSlideshowTextController> controller;
    std::vector<std::shared_ptr<SVTextObject>> layers;
};

} // namespace textformatting
