// A dashed rounded outline on the layer, centred at the origin.
#include "commonDashedRoundedRect.glsl"

void main()
{
    fragColor = dashedRoundedRect(vLayerPosition);
}
