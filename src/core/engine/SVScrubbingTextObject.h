#pragma once

#include "SVEngineTextObject.h"
#include "SVScrubbingObjectMixin.h"

// A text layer on the scrubbing stage: its phase and fraction follow the playhead.
class SVScrubbingTextObject : public SVScrubbingObject<SVEngineTextObject> {
public:
    using SVScrubbingObject<SVEngineTextObject>::SVScrubbingObject;
};
