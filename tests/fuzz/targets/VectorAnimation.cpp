// A vector animation document as the tutorial overlays load it: checked, handed to the renderer and drawn at
// its first, middle and last frames.
#include "FuzzSupport.h"

#include "overlay/HVVectorAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const auto animation = HVVectorAnimation::fromData(fuzzsupport::bytes(data, size), QStringLiteral("fuzz"));
    if (!animation)
        return 0;
    const std::size_t count = animation->frameCount();
    for (const std::size_t frame : {std::size_t(0), count / 2, count})
        animation->frame(frame, QSize(24, 24));
    return 0;
}
