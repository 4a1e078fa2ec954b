// The selection frame around the layer: a black-edged band with round handles at corners and sides.
#include "commonSelectionFrame.glsl"

void main()
{
    fragColor = selectionFrame(vLayerPosition);
}
