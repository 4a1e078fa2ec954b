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
            SVLayerDrawContext frame;
            frame.visualValues = layer.visualValues;
            frame.lifetimeFraction = layer.lifetimeFraction;
            frame.opacity = layer.opacity;
            frame.layerTransform = layer.layerTransform;
            frame.maskTransform = layer.maskTransform;
            frame.systemTime = systemTime;
            frame.selectionStyle = layer.selectionStyle;
            layer.renderer->draw(frame);
        }
    };
    const auto drawStageLayer = [this](const StageLayer &layer) {
        if (layer.renderer) {
            SVLayerDrawContext frame;
            frame.opacity = layer.opacity;
            frame.layerTransform = layer.transform;
            frame.maskTransform = layer.maskTransform;
            frame.systemTime = systemTime;
            layer.renderer->draw(frame);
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
