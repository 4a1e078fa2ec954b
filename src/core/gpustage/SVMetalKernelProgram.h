#pragma once

#include "platform/gpu/EglContext.h"
#include "platform/gpu/Passes.h"
#include "platform/gpu/ShaderLibrary.h"

#include <QString>
#include <memory>

// One function of the shader library drawn as a full-screen pass on a context of its own in the process's
// share group, with its record as uniform block 0 and its input as texture 0: the GPU side of the helpers
// that work outside the stage (the thumbnail filter, the shadow builder). Without a context or a program
// there is no program, silently.
class SVMetalKernelProgram {
public:
    SVMetalKernelProgram(const QString &functionName, const char *uniformBlock);
    // Releases the GL objects in the program's own context.
    ~SVMetalKernelProgram();
    SVMetalKernelProgram(const SVMetalKernelProgram &) = delete;
    SVMetalKernelProgram &operator=(const SVMetalKernelProgram &) = delete;

    const QString functionName;
    std::unique_ptr<platform::gpu::EglContext> context;
    std::unique_ptr<platform::gpu::ShaderLibrary> library;
    std::unique_ptr<platform::gpu::Passes> passes;
    platform::gpu::ProgramPtr program;
};
