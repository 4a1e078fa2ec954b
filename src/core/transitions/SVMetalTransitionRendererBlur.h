#pragma once

#include "SVSoftwareTentBlur.h"
#include "gpustage/SVMetalTransitionRenderer.h"
#include "platform/gpu/Passes.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The outgoing slide blurs into the incoming one.
class SVMetalTransitionRendererBlur : public SVMetalTransitionRenderer {
public:
    SVMetalTransitionRendererBlur(const SVStageTransitionValues &transitionValues,
                                  const SVStageSettingsValues &settingsValues);
    ~SVMetalTransitionRendererBlur() override;

    // Blurs both stage textures into the context's secondary ones, before the frame's pass opens.
    void prepareTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                           double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    void renderTransition(double transitionFraction, double outgoingSlideLifetimeFraction,
                          double incomingSlideLifetimeFraction, const std::optional<SVTime> &systemTime) override;
    // Both slides at full weight; the frame fades the incoming one by the colour.
    SVMetalUniformsTransition transitionUniforms(double fraction) const override;

    // The largest kernel, in pixels of the stage textures: the transition's amount.
    double size() const { return m_size; }
    // The odd kernel width of a blur of that size: 1 ... 501.
    static int kernelWidth(double size);
    // The opacity of the incoming slide's blurred copy: 0 until a third of the way, 1 from two thirds on.
    static float incomingOpacity(double transitionFraction);
    // One tent blur of the source into the target, outside any render pass.
    void blurStageTexture(const TexturePtr &source, const TexturePtr &target, double size);
    // Where the frames' kernels run: unset (the default), on the CPU when the context is a software rasteriser
    // (on the slide read back, a wide kernel on a reduced copy of it); true or false forces one way for every
    // kernel (tests draw both).
    void setBlursOnTheCpu(std::optional<bool> onTheCpu) { m_blursOnTheCpu = onTheCpu; }

protected:
    void loadResources() override;
    void unloadResources() override;

private:
    // Where one side's blurred slide lies for the frame: the texture the frame pass reads and the map of the
    // stage's texture coordinates into it (a wide kernel leaves its result on a reduced copy).
    struct Blurred {
        TexturePtr texture;
        SVFloat4 map{1, 1, 0, 0};
    };
    // What a side keeps on the CPU: the slide as read back for its last blur, that blur's radius and its result,
    // which serves again while a readback shows the same texels at the same radius (a still slide whose kernel
    // stays at the transition's whole amount, as one side's does for half of it).
    struct SoftwareSide {
        QImage slide; // null when nothing was read back
        int radius = -1;
        Blurred blurred;
        TexturePtr texture; // the CPU's blurs of this side
    };
    // A side's kernel scratch and result, one set per side so that both sides can be blurred at once off the
    // GL thread.
    struct CpuWork {
        SVSoftwareTentBlur kernel;
        std::vector<std::uint8_t> texels;
        std::vector<std::uint8_t> scaled; // a reduced result back at the slide's size
    };
    // One side's blur on the CPU in this frame: where its result goes, the stage texture, the kernel's radius and
    // whether a result on a reduced copy is scaled back to the slide's size, the slide as read back, the copy the
    // kernel runs on (the slide or a reduced copy), the size and map of the result, and whether the side's last
    // blur serves instead.
    struct CpuBlur {
        SoftwareSide *side = nullptr;
        CpuWork *work = nullptr;
        Blurred *result = nullptr;
        TexturePtr source;
        int radius = 0;
        bool scalesBack = false;
        QImage slide;
        QImage input;
        QSize size;
        SVFloat4 map{1, 1, 0, 0};
        bool blurs = false;
    };
    // The comparison with the side's last blur and, where that does not serve, the kernel of the slide read
    // back on `threads` threads; touches nothing but the job and its side (any thread).
    static void runOnTheCpu(CpuBlur &job, int threads);
    // The blur's result into the side's texture, or the side's last blur where it serves (on the GL thread).
    static void finishOnTheCpu(CpuBlur &job);
    // The shaders' blur of one side for the frame (on a reduced copy for a wide kernel).
    static Blurred blurOnTheGpu(platform::gpu::Passes &passes, const TexturePtr &source, const TexturePtr &secondary,
                                int radius);
    bool onSoftwareRasteriser() const;
    bool blursOnTheCpu() const;
    // Whether the stage quad, drawn through `vertex`, covers a pass's texture of `target` pixels exactly and
    // that texture has the size of `slide`: each of the frame's pixels then lies on the centre of one of the
    // slide's texels.
    bool meetsTexelsOneToOne(const SVMetalUniformsVertex &vertex, QSize slide, QSize target) const;

    double m_size;
    // One per side: each keeps its reduced copy until the frame pass has read it.
    std::unique_ptr<platform::gpu::Passes> m_outgoingPasses;
    std::unique_ptr<platform::gpu::Passes> m_incomingPasses;
    Blurred m_outgoing;
    Blurred m_incoming;
    std::optional<bool> m_blursOnTheCpu;
    SoftwareSide m_outgoingSoftware;
    SoftwareSide m_incomingSoftware;
    CpuWork m_outgoingWork;
    CpuWork m_incomingWork;
};
