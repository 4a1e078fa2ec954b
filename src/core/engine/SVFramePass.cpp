/*
 * Draws one frame from layer values that are already worked out, so nothing here advances the
 * show. After the effects' preparation the stage may draw the whole frame itself; otherwise a
 * cross-fade or plain layers go straight into the frame, or each pass is rendered separately and a
 * transition renderer builds the frame. In each of these the background comes first and the
 * foreground last. On the way, the stage is told which rectangle is covered by opaque layers above
 * the one being drawn.
 */
#include "SVFramePass.h"

#include "SVLayerRendererProtocol.h"
#include "SVStageRendererProtocol.h"
#include "SVTransitionRendererProtocol.h"

#include <algorithm>

SVLayerDrawContext SVFramePass::drawContextOf(const Layer &layer) const
{
    SVLayerDrawContext frame;
    frame.visualValues = layer.visualValues;
    frame.lifetimeFraction = layer.lifetimeFraction;
    frame.opacity = layer.opacity;
    frame.layerTransform = layer.layerTransform;
    frame.maskTransform = layer.maskTransform;
    frame.systemTime = systemTime;
    frame.selectionStyle = layer.selectionStyle;
    return frame;
}

void SVFramePass::render() const
{
    // Runs for passes not marked as drawn too, and before the stage gets its chance to take the
    // frame over.
    for (const LayerPass &pass : passes) {
        for (const Layer &layer : pass.layers)
            layer.renderer->preApplyEffects(layer.lifetimeFraction, systemTime);
    }
    if (stage && stage->drawsFrame(*this))
        return;
    const auto drawContext = [this](const Layer &layer) { return drawContextOf(layer); };
    // The layers of passes drawn together, bottom to top, each with the largest rectangle that the layers
    // above it cover opaquely; `covered` is the one of the whole stack.
    struct Stack {
        // Points into the layers of the passes, so a stack must not outlive them.
        std::vector<std::pair<const Layer *, SVLayerDrawContext>> layers;
        std::vector<std::optional<QRectF>> hidden;
        std::optional<QRectF> covered;
    };
    const auto stackOf = [this, &drawContext](const std::vector<const LayerPass *> &group) {
        Stack stack;
        for (const LayerPass *pass : group) {
            for (const Layer &layer : pass->layers)
                stack.layers.emplace_back(&layer, drawContext(layer));
        }
        stack.hidden.resize(stack.layers.size());
        // Hidden rectangles are only ever given to the stage; without one they stay empty and the
        // opaque areas need not be asked for.
        if (!stage)
            return stack;
        const auto area = [](const std::optional<QRectF> &rect) { return rect ? rect->width() * rect->height() : 0.0; };
        // Goes from the top down and stores the cover before asking the layer itself, so no layer
        // hides itself. If the top covers 100 × 100, the middle 300 × 100 and the bottom nothing,
        // the middle gets 100 × 100 hidden and the bottom 300 × 100. Rectangles are not united,
        // since the bounds of two could include uncovered parts.
        for (std::size_t i = stack.layers.size(); i-- > 0;) {
            stack.hidden[i] = stack.covered;
            const std::optional<QRectF> rect = stack.layers[i].first->renderer->opaqueRect(stack.layers[i].second);
            if (area(rect) > area(stack.covered))
                stack.covered = rect;
        }
        return stack;
    };
    const auto drawStack = [this](const Stack &stack) {
        // What the whole stack covers is drawn over opaquely: the pass need not clear it first.
        if (stage)
            stage->setHiddenRect(stack.covered);
        for (std::size_t i = 0; i < stack.layers.size(); ++i) {
            if (stage)
                stage->setHiddenRect(stack.hidden[i]);
            stack.layers[i].first->renderer->draw(stack.layers[i].second);
        }
        // Without this reset, the bottom-to-top loop would leave its last rectangle in force for
        // whatever is drawn next, such as the foreground.
        if (stage)
            stage->setHiddenRect(std::nullopt);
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
    if (crossFadeIntoFrame && stage) {
        const LayerPass *outgoing = nullptr;
        const LayerPass *incoming = nullptr;
        // Passes in other phases are left out, and if two drawn passes share a phase the later one
        // counts.
        for (const LayerPass &pass : passes) {
            if (pass.drawn && pass.phase == SVEngineMediaObjectPhase::outgoing)
                outgoing = &pass;
            else if (pass.drawn && pass.phase == SVEngineMediaObjectPhase::incoming)
                incoming = &pass;
        }
        const Stack leaving = outgoing ? stackOf({outgoing}) : Stack{};
        const Stack coming = incoming ? stackOf({incoming}) : Stack{};
        // The incoming side opaque everywhere, the outgoing one too or empty (the show's first slide): the
        // stage texture of each is its layers as drawn here, and the weighted sum of the two over the
        // background is the incoming layer laid over the outgoing ones (or the background) at the fraction's
        // opacity.
        // A selected layer's frame is drawn beside its picture and fades with it only in the stage texture.
        if (coming.layers.size() == 1 && coming.layers.front().first->selectionStyle == SVLayerSelectionStyle::none &&
            stage->coversFrame(coming.covered) && (leaving.layers.empty() || stage->coversFrame(leaving.covered))) {
            stage->beginRenderingFrame();
            // Only the outgoing cover may hide the background: the incoming layer is still
            // translucent and shows what lies beneath it.
            stage->setHiddenRect(leaving.covered);
            drawStageLayer(background);
            drawStack(leaving);
            SVLayerDrawContext over = coming.layers.front().second;
            // At a fraction of 0.25, an opaque incoming layer is laid over at 0.25 and leaves 0.75
            // of the outgoing picture. The clamp keeps a fraction beyond 1 from raising the
            // opacity, and at 0 the layer is not drawn at all.
            over.opacity *= std::clamp(transition.fraction, 0.0, 1.0);
            if (over.opacity > 0.0)
                coming.layers.front().first->renderer->draw(over);
            drawStageLayer(foreground);
            stage->endRenderingFrame();
            return;
        }
    }
    // Also reached when a cross-fade did not meet the conditions above. The drawn passes form one
    // stack in list order, so an opaque layer of a later pass hides parts of earlier ones; the
    // transition renderer is not used.
    if (layersIntoFrame && stage) {
        std::vector<const LayerPass *> drawn;
        for (const LayerPass &pass : passes) {
            if (pass.drawn)
                drawn.push_back(&pass);
        }
        const Stack stack = stackOf(drawn);
        stage->beginRenderingFrame();
        stage->setHiddenRect(stack.covered);
        drawStageLayer(background);
        drawStack(stack);
        drawStageLayer(foreground);
        stage->endRenderingFrame();
        return;
    }
    for (const LayerPass &pass : passes) {
        if (!pass.drawn)
            continue;
        if (stage)
            stage->beginRenderingLayers(pass.phase);
        // One stack per pass: the two sides of a transition are blended later, so an incoming
        // layer must not hide parts of the outgoing side.
        drawStack(stackOf({&pass}));
        if (stage)
            stage->endRenderingLayers(pass.phase);
    }
    // Sits between the end of the layer passes and the start of the frame, so the preparation
    // neither interrupts a pass nor runs inside the frame.
    if (transition.renderer && transition.prepares) {
        transition.renderer->prepareTransition(transition.fraction, transition.outgoingLifetimeFraction,
                                               transition.incomingLifetimeFraction, systemTime);
    }
    if (stage)
        stage->beginRenderingFrame();
    drawStageLayer(background);
    if (transition.renderer) {
        // Slide effects are handed over before renderTransition, and a side without any gets no
        // call.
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
