#pragma once

#include "SVEngineImageObject.h"
#include "layers/SVTextObject.h"

// The engine object of a text layer: drawn from the layer's rendered bitmap file like a picture, its pixel
// density being the media content scale.
class SVEngineTextObject : public SVEngineImageObject {
public:
    SVEngineTextObject(const std::shared_ptr<SVTextObject> &text, const std::shared_ptr<SVSlideObject> &slide,
                       const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine);

    const SVTextObject::TextValues &textValues() const { return m_textValues; }

    void createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &stageView) override;

protected:
    QString displayPrefix() const override { return QStringLiteral("Text."); }

private:
    SVTextObject::TextValues m_textValues;
};
