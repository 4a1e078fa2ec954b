/*
 * Makes a text layer's engine object on top of the image object, which supplies the picture
 * renderer.
 */
#include "SVEngineTextObject.h"

#include "SVEngineLogs.h"

// The text values are copied once here, so textValues() keeps answering what the layer held at
// construction.
SVEngineTextObject::SVEngineTextObject(const std::shared_ptr<SVTextObject> &text,
                                       const std::shared_ptr<SVSlideObject> &slide,
                                       const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<SVEngineProtocol> &engine)
    : SVEngineImageObject(text, slide, document, engine), m_textValues(text->textValues())
{
}

void SVEngineTextObject::createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView)
{
    SVEngineLogs::logVisual().verbose([this] { return debugName() + QStringLiteral(".createLayerRenderer(for:)"); });
    // When no renderer comes back, nothing is appended and the object's renderers stay as they
    // were.
    if (auto renderer = makePictureRenderer(SVRendererFactory::LayerKind::text, stageView))
        appendLayerRenderer(std::move(renderer));
}
