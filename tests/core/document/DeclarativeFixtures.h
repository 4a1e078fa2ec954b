/*
 * Gives the declarative document tests small media files in a temporary folder, a fake animation
 * controller and a teardown that resets what would outlive a test. The file helpers return local
 * URLs that go straight into the building calls. The controller reaches a document through a
 * static factory, so it has to be installed before the document is made.
 */
#pragma once

#include "DocumentFixtures.h"

#include "controllers/SVControllerProtocol.h"
#include "document/SVDefaultAnimationProtocol.h"
#include "document/SVMacDeclarativeDocument.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"

#include "support/TestSupport.h"

#include "platform/foundation/SharedQueues.h"
#include "platform/media/MediaFixtures.h"

#include <QDir>
#include <QUrl>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace declarativefixtures {

// Stands in for the animation controller: registers itself when given a document, records each call
// and zooms the start keyframe to 1.25 so that a test can tell its work from the geometry calls'.
class FakeAnimationController : public platform::Object,
                                public SVControllerProtocol,
                                public SVDefaultAnimationProtocol {
public:
    // Keeps the layer count instead of the layers, so that a record does not prolong their life.
    struct Call {
        size_t layerCount = 0;
        bool overrideSlideAnimated = true;
    };

    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    // Needs an object held by a shared_ptr, which make_shared in installAnimationController()
    // provides. A null document clears the link and registers nothing.
    void setDocument(const std::shared_ptr<SVDocument> &document) override
    {
        m_document = document;
        if (document)
            document->addController(std::dynamic_pointer_cast<SVControllerProtocol>(shared_from_this()),
                                    SVMacDeclarativeDocument::animationControllerKey);
    }
    SVControllerMode mode() const override { return SVControllerMode::authoring; }
    void setMode(SVControllerMode) override {}
    bool isClosing() const override { return false; }
    void setIsClosing(bool) override {}

    void applyDefaultAnimation(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                               bool overrideSlideAnimated) override
    {
        calls.push_back({layers.size(), overrideSlideAnimated});
        // Index 0 is the start keyframe. The finish keyframe is left alone, so tests can tell the
        // two apart.
        for (const auto &layer : layers)
            layer->objectInTransformsAtIndex(0)->setZoom(1.25);
    }

    std::vector<Call> calls;

private:
    // Weak because the document is given a shared pointer to this controller; a strong one back
    // would keep both alive.
    std::weak_ptr<SVDocument> m_document;
};

using documentfixtures::title;

class DeclarativeTest : public ::testing::Test {
protected:
    // The factory is static, so without the reset the next test's documents would get this test's
    // controller.
    void TearDown() override
    {
        SVMacDeclarativeDocument::animationControllerFactory() = nullptr;
        settle();
    }

    // Background work of the layers and imports ends before the next step looks, and before exit.
    static void settle() { documentfixtures::settle(); }

    // JPEG bytes are written whatever the name says, so "frame.png" holds a JPEG too.
    QUrl picture(const QString &name, int width = 64, int height = 36)
    {
        const QString path = outsideFolder + u'/' + name;
        mediafixtures::writeFile(path, mediafixtures::jpegWithOrientation(width, height, 0));
        return QUrl::fromLocalFile(path);
    }
    QUrl film(const QString &name)
    {
        const QString path = outsideFolder + u'/' + name;
        mediafixtures::writeMovie(path, 5, 64, 36);
        return QUrl::fromLocalFile(path);
    }
    QUrl tone(const QString &name, double seconds = 1.0)
    {
        const QString path = outsideFolder + u'/' + name;
        mediafixtures::writeTone(path, seconds);
        return QUrl::fromLocalFile(path);
    }
    QUrl textFile(const QString &name)
    {
        const QString path = outsideFolder + u'/' + name;
        mediafixtures::writeFile(path, QByteArrayLiteral("plain words"));
        return QUrl::fromLocalFile(path);
    }
    // The factory hands out the very object returned here, which lets a test read the recorded
    // calls. Several documents made in one test would share it.
    std::shared_ptr<FakeAnimationController> installAnimationController()
    {
        auto controller = std::make_shared<FakeAnimationController>();
        SVMacDeclarativeDocument::animationControllerFactory() = [controller] { return controller; };
        return controller;
    }

    // GoogleTest builds a new fixture object for each test, so this initializer runs once per
    // test.
    QString outsideFolder = testsupport::temporaryFolder();
};

} // namespace declarativefixtures
