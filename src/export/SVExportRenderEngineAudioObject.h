#pragma once

#include "engine/SVEngineAudioObject.h"

// An audio item during a movie export: it neither loads nor plays; the movie's sound is composed apart.
class SVExportRenderEngineAudioObject : public SVEngineAudioObject {
public:
    using SVEngineAudioObject::SVEngineAudioObject;

    void load() override {}
    void unload() override {}
    void setVolume(double, const SVTime &) override {}
};
