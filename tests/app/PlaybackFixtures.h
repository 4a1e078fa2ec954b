#pragma once

// A program document with its window and a few photo slides, for the stage and playback tests.

#include "AppFixtures.h"

#include "SVAuthoringSlideshowController.h"
#include "controllers/SVVisualObjectsController.h"

#include "layers/SVImageObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "support/Orientation.h"

#include <QColor>
#include <QImage>

namespace playbackfixtures {

// A photo of one colour, written once per name into the test folder.
inline QString colouredPhoto(const QString &name, QColor colour, int width = 64, int height = 36)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = testsupport::temporaryFolder() + u'/' + name;
    image.save(path, "PNG");
    return path;
}

struct WindowShow {
    std::shared_ptr<SVMacAuthoringDocument> document;

    // `slides` slides with one photo layer each, photo i of the colours (grey when there are fewer).
    explicit WindowShow(int slides, const std::vector<QColor> &colours = {})
    {
        document = SVMacDocument::create<SVMacAuthoringDocument>();
        document->didOpen(nullptr);
        testsupport::drainMainQueue();
        std::vector<std::shared_ptr<SVSlideObject>> list;
        for (int index = 0; index < slides; ++index) {
            const QColor colour = index < int(colours.size()) ? colours[size_t(index)] : QColor(Qt::gray);
            auto layer = authoringfixtures::mediaFrom<SVImageObject>(
                *document,
                colouredPhoto(QStringLiteral("slide%1-%2.png").arg(index).arg(colour.name().mid(1)), colour));
            layer->setImageValues(SVImageObject::ImageValues{QSizeF(1920, 1080), 0});
            layer->setStoredTransforms({SVModelObject::make<SVTransform>(), SVModelObject::make<SVTransform>()});
            auto slide = SVModelObject::make<SVSlideObject>();
            slide->insertObjectInVisualObjects(layer, 0);
            list.push_back(slide);
        }
        document->setSlideObjects(list);
        document->attachModelAfterReading();
        document->undoManager()->removeAllActions();
        document->makeWindowControllers();
        testsupport::drainMainQueue();
    }
    ~WindowShow() { appfixtures::closeWithoutAsking(*document); }
    WindowShow(const WindowShow &) = delete;
    WindowShow &operator=(const WindowShow &) = delete;

    SVAuthoringSlideshowController &controller() const { return *document->authoringController(); }
    // On a 1920 × 1080 stage, the four-quarter photo written to `path` over the first slide's photo: 64 × 36
    // made 15 times larger, 960 × 540 in the middle, at both keyframes; nothing to undo, the playhead on it.
    std::shared_ptr<SVImageObject> addQuartersPhoto(const QString &path) const
    {
        document->settings()->setWidth(1920);
        document->settings()->setHeight(1080);
        orientation::writeQuarters(path, {64, 36});
        const auto layer = authoringfixtures::mediaFrom<SVImageObject>(*document, path);
        layer->setImageValues(SVImageObject::ImageValues{QSizeF(64, 36), 0});
        controller().insert(layer, controller().slideObjects()[0], 1);
        for (int keyframe = 0; keyframe < 2; ++keyframe)
            layer->objectInTransformsAtIndex(keyframe)->setZoom(15);
        document->undoManager()->removeAllActions();
        controller().setPlayhead(0, false, false);
        return layer;
    }
    // Selects the layers as the user does, and lets the stage follow.
    void selectLayers(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const
    {
        platform::ObjectList objects(layers.begin(), layers.end());
        controller().visualObjectsController()->setSelectedObjects(objects, false);
        testsupport::drainMainQueue();
    }
};

} // namespace playbackfixtures
