#pragma once

#include "SVEngineImageObject.h"
#include "SVScrubbingObjectMixin.h"

// An image layer on the scrubbing stage: its phase and fraction follow the playhead.
class SVScrubbingImageObject : public SVScrubbingObject<SVEngineImageObject> {
public:
    using SVScrubbingObject<SVEngineImageObject>::SVScrubbingObject;
};
