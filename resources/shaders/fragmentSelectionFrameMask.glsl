// The selection frame around the mask: a black-edged band with round handles at corners and sides.
#include "commonSelectionFrame.glsl"

void main()
{
    fragColor = selectionFrame(vMaskPosition);
}
