#pragma once

#include "effects/SVEffectType.h"
#include "engine/SVLayerEffectValues.h"
#include "gpustage/SVMetalRenderer.h"
#include "gpustage/SVMetalUniforms.h"
#include "model/SVTransform.h"

#include <QSizeF>
#include <QStringList>
#include <vector>

// What one kind of effect does to a layer's drawing, in one place: whether the layer wants it, the function
// constants it switches on in the layer's one program, and how it fills its block of a frame's effects record.
// The table holds one descriptor for every kind, in the order of the program's constants.
struct SVMetalLayerEffect {
    // What a kind's constants follow from: the layer's values, and whether its drop shadow is a pass of its
    // own (the shadow a chroma key's kept picture casts).
    struct Layer {
        const SVLayerEffectValues &effects;
        bool castsKeyedShadow;
    };
    // What a frame's record is filled from.
    struct Frame {
        const SVLayerEffectValues &effects;
        double lifetimeFraction;
        const SVTransform::Values &layerTransform;
        QSizeF pixelSize;
        float aspectRatio;
        const SVMetalRenderer::FilmEffectValues &film;
    };

    SVEffectType type;
    // Whether the layer's values switch the kind on; the amount envelope is not consulted.
    bool (*wants)(const SVLayerEffectValues &effects) = nullptr;
    // The program's switch that is on while the kind is wanted; none for a kind of no switch or of several.
    const char *constant = nullptr;
    // Appends the switches of a kind that sets several, or one under more than its own switch.
    void (*constants)(const Layer &layer, QStringList &names) = nullptr;
    // Appends, after every switch, the constants of values the kind sets whether or not it is on.
    void (*valueConstants)(const SVLayerEffectValues &effects, QStringList &names) = nullptr;
    // Fills the kind's block of the record for a frame of a layer that wants it; none for a kind drawn by
    // other means (the layer record, a pass of its own, intermediate textures or the blend state).
    void (*fill)(const Frame &frame, SVMetalUniformsEffects &record) = nullptr;
    // Fills what the record takes of the kind whether or not it is on.
    void (*fillAlways)(const SVLayerEffectValues &effects, SVMetalUniformsEffects &record) = nullptr;

    // Every kind's descriptor.
    static const std::vector<SVMetalLayerEffect> &all();
    // The descriptor of a kind.
    static const SVMetalLayerEffect &of(SVEffectType type);
};
