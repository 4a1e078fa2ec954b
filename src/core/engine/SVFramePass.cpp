#include "SVFramePass.h"

#include "SVLayerRendererProtocol.h"
#include "SVStageRendererProtocol.h"
#include "SVTransitionRendererProtocol.h"

void SVFramePass::render() const
{
    for (const LayerPass &pass : passes) {
        for (const Layer &layer : pass.layers)
            layer.renderer->preApplyEffects(layer.lifetimeFraction, systemTime);
    }
    const auto drawLayers = [this](const LayerPass &pass) {
        for (const Layer &layer : pass.layers) {
            layer.renderer->draw(layer.visualValues, layer.lifetimeFraction, layer.opacity, layer.layerTransform,
                                 layer.maskTransform, systemTime, SVLayerSelectionStyle::none);
        }
    };
    const auto drawStageLayer = [this](const StageLayer &layer) {
        if (layer.renderer) {
            layer.renderer->draw(nullptr, 0.0, layer.opacity, layer.transform, layer.maskTransform, systemTime,
                                 SVLayerSelectionStyle::none);
        }
    };
    if (layersIntoFrame && stage) {
        stage->beginRenderingFrame();
        drawStageLayer(background);
        for (const LayerPass &pass : passes) {
            if (pass.drawn)
                drawLayers(pass);
        }
        drawStageLayer(foreground);
        stage->endRenderingFrame();
        return;
    }
    for (const LayerPass &pass : passes) {
        if (!pass.drawn)
            continue;
        if (stage)
            stage->beginRenderingLayers(pass.phase);
        drawLayers(pass);
        if (stage)
            stage->endRenderingLayers(pass.phase);
    }
    if (transition.renderer && transition.prepares) {
        transition.renderer->prepareTransition(transition.fraction, transition.outgoingLifetimeFraction,
                                               transition.incomingLifetimeFraction, systemTime);
    }
    if (stage)
        stage->beginRenderingFrame();
    drawStageLayer(background);
    if (transition.renderer) {
        if (transition.outgoingSlideEffects)
            transition.renderer->setOutgoingSlideEffectValues(*transition.outgoingSlideEffects);
        if (transition.incomingSlideEffects)
            transition.renderer->setIncomingSlideEffectValues(*transition.incomingSlideEffects);
        transition.renderer->renderTransition(transition.fraction, transition.outgoingLifetimeFraction,
                                              transition.incomingLifetimeFraction, systemTime);
    }
    drawStageLayer(foreground);
    if (stage)
        stage->endRenderingFrame();
}
