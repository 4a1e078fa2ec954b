// A dashed rounded outline on the mask, centred at the origin.
#include "commonDashedRoundedRect.glsl"

void main()
{
    fragColor = dashedRoundedRect(vMaskPosition);
}
