#pragma once

#include "SVEngineMapObject.h"
#include "SVScrubbingObjectMixin.h"

// A map layer on the scrubbing stage: its route and head follow the playhead.
class SVScrubbingMapObject : public SVScrubbingObject<SVEngineMapObject> {
public:
    using SVScrubbingObject<SVEngineMapObject>::SVScrubbingObject;
};
