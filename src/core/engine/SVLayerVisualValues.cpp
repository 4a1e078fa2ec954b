/*
 * Copies a layer's visual values into a plain record, reducing the opacity envelope to its curve;
 * without an envelope the curve stays empty.
 */
#include "SVLayerVisualValues.h"

SVLayerVisualValues SVLayerVisualValues::of(const SVVisualObject::VisualValues &values)
{
    SVLayerVisualValues plain;
    if (values.opacityEnvelope)
        plain.opacity = values.opacityEnvelope->curve();
    plain.hidden = values.hidden;
    plain.mirrored = values.mirrored;
    plain.syncTransforms = values.syncTransforms;
    plain.pseudo3DLayer = values.pseudo3DLayer;
    plain.pseudo3DFactor = values.pseudo3DFactor;
    plain.metadata = values.metadata;
    return plain;
}
