/*
 * Builds one shader function's program on a context made for it; a GpuError leaves the program
 * null, which is what users test before drawing.
 */
#include "SVMetalKernelProgram.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/GpuError.h"

SVMetalKernelProgram::SVMetalKernelProgram(const QString &name, const char *uniformBlock) : functionName(name)
{
    try {
        auto made = platform::gpu::Device::shared().makeContext();
        const platform::gpu::EglContext::Scope scope(*made);
        library = std::make_unique<platform::gpu::ShaderLibrary>();
        passes = std::make_unique<platform::gpu::Passes>(*library);
        // Moving the pointer leaves the context object in place, so the open scope stays valid.
        context = std::move(made);
        program = library->program(QStringLiteral("vertexFullScreen"), functionName);
        program->bindUniformBlock(uniformBlock, 0);
        program->bindSampler("inputTexture", 0);
    } catch (const platform::gpu::GpuError &) {
        program.reset();
    }
}

SVMetalKernelProgram::~SVMetalKernelProgram()
{
    if (!context)
        return;
    const platform::gpu::EglContext::Scope scope(*context);
    // Members would otherwise be destroyed after this scope, without the context current.
    program.reset();
    passes.reset();
    library.reset();
}
