// A texture loaded with red and blue exchanged, put into the stage's channel order.
#include "commonKernel.glsl"

void main()
{
    fragColor = inputAt(texelPosition()).bgra;
}
