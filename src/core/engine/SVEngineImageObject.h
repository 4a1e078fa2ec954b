#pragma once

#include "SVEngineVisualObject.h"
#include "layers/SVImageObject.h"

#include <optional>

// The engine object of an image layer (and of a transparent placeholder, made an image layer first): one
// image renderer for its picture, loaded and released with the object.
class SVEngineImageObject : public SVEngineVisualObject {
public:
    SVEngineImageObject(const std::shared_ptr<SVImageObject> &image, const std::shared_ptr<SVSlideObject> &slide,
                        const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine);

    const std::optional<SVImageObject::ImageValues> &imageValues() const { return m_imageValues; }
    const SVImageObject::DeflickerValues &deflickerValues() const { return m_deflickerValues; }

    void didChangePhase() override;
    // The layer's thumbnail, when it had one at hand, stands in for the picture while it loads.
    void startFromStandIn() override { m_startsFromStandIn = true; }
    void createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView) override;
    // The first renderer loads its picture; a picture that cannot be read fails the object.
    void load() override;
    void unload() override;
    void didAdvance(int slideIndex, const SVTime &systemTime, const SVTime &slideshowTime) override;
    void provideProcessingTime(const SVTime &systemTime, const SVTime &slideshowTime) override;
    void didChangeState(SVEngineState state, const SVTime &systemTime, const SVTime &slideshowTime) override;

protected:
    QString displayPrefix() const override { return QStringLiteral("Image."); }
    // A picture renderer for url() with every snapshot handed over and its pipelines built; none without an
    // engine or a URL.
    std::shared_ptr<SVLayerRendererProtocol> makePictureRenderer(SVRendererFactory::LayerKind kind,
                                                                 const std::shared_ptr<SVStageViewProtocol> &view);
    // Loads the renderers in order; the first one's failure fails the object, otherwise the phase is loaded.
    void loadRenderers(std::size_t count);
    void unloadRenderers(std::size_t count);

private:
    std::optional<SVImageObject::ImageValues> m_imageValues;
    SVImageObject::DeflickerValues m_deflickerValues;
    std::optional<QImage> m_standInPicture;
    bool m_startsFromStandIn = false;
};
