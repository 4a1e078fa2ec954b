#pragma once

#include "SVEngineMediaObjectPhase.h"
#include "SVLayerRendererSetup.h"
#include "SVLayerSelectionStyle.h"
#include "SVLayerVisualValues.h"
#include "SVSlideEffectValues.h"
#include "SVTime.h"
#include "model/SVTransform.h"

#include <optional>
#include <vector>

class SVLayerRendererProtocol;
class SVStageRendererProtocol;
class SVTransitionRendererProtocol;

// One frame through the renderers, the same for playback, export, previews and the editing stage: every
// layer renderer prepares its effects, the layers of each pass are drawn into it, then the background, the
// transition (from the layer passes) and the foreground into the frame. The caller fills it with the frame's
// plain values on the thread that owns its objects; render() reaches nothing else. Pointers are borrowed for
// the length of render(); an empty one leaves its part out.
struct SVFramePass {
    struct Layer {
        SVLayerRendererProtocol *renderer = nullptr;
        const SVLayerVisualValues *visualValues = nullptr;
        double lifetimeFraction = 0.0;
        double opacity = 0.0;
        SVTransform::Values layerTransform;
        SVTransform::Values maskTransform;
        // How the editing stage marks the layer; playback, export and previews leave it at none.
        SVLayerSelectionStyle selectionStyle = SVLayerSelectionStyle::none;
    };
    struct LayerPass {
        SVEngineMediaObjectPhase phase = SVEngineMediaObjectPhase::active;
        std::vector<Layer> layers;
        // Off for the layers of a slide that has left once its transition is over: they still prepare
        // their effects but are drawn no more.
        bool drawn = true;
    };
    // The background or the foreground picture of the stage.
    struct StageLayer {
        SVLayerRendererProtocol *renderer = nullptr;
        double opacity = 0.0;
        SVTransform::Values transform;
        SVTransform::Values maskTransform;
    };
    struct Transition {
        SVTransitionRendererProtocol *renderer = nullptr;
        double fraction = 0.0;
        double outgoingLifetimeFraction = 0.0;
        double incomingLifetimeFraction = 0.0;
        // Handed to the renderer before it draws; without them it keeps those it has.
        const SVSlideEffectValues *outgoingSlideEffects = nullptr;
        const SVSlideEffectValues *incomingSlideEffects = nullptr;
        // Playback prepares the transition after the layer passes; a still has nothing to prepare.
        bool prepares = true;
    };

    SVStageRendererProtocol *stage = nullptr;
    std::vector<LayerPass> passes;
    // The layers of the drawn passes go straight into the frame, over the background and under the
    // foreground, and the transition is left out: for a slide whose transition is over and which has no
    // slide effects, where the transition would only lay the stage texture over the background as it is.
    bool layersIntoFrame = false;
    // During a cross-fade (SVTransitionRendererProtocol::drawsAsCrossFade) between slides without slide
    // effects: where the outgoing pass's layers cover the frame opaquely (or there are none) and the incoming
    // pass is one unselected layer that covers it opaquely too, the outgoing layers go straight into the frame
    // and the incoming layer over them at the transition's fraction of its opacity, in place of the two stage
    // textures and the transition (the same sum of the two slides). Otherwise the frame is drawn as without it.
    bool crossFadeIntoFrame = false;
    StageLayer background;
    Transition transition;
    StageLayer foreground;
    std::optional<SVTime> systemTime;

    void render() const;
    // What a layer of the passes is drawn with in this frame.
    SVLayerDrawContext drawContextOf(const Layer &layer) const;
};
