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
    // and the kernel is narrow enough that the shaders' passes would cost it more than reading the slide back
    // (see blursOnTheCpu); true or false forces one way for every kernel (tests draw both).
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
    // What a side keeps on a software rasteriser. A still slide whose kernel stays the same (one side's is the
    // transition's whole amount for half of it) is blurred once: the slide read back for the last blur, its
    // radius and its result, which serves again while a readback shows the same texels.
    struct SoftwareSide {
        QImage slide; // null when it was not read back
        int radius = -1;
        Blurred blurred;
        TexturePtr texture; // the CPU's blurs of this side
    };
    // A side's blur on the CPU between the readback and the upload: the slide as read back, the kernel's
    // radius, the copy the kernel runs on (the slide or a reduced copy) with its map, and the kernel's
    // scratch and result, one set per side so that both sides can be blurred at once off the GL thread.
    struct CpuWork {
        SVSoftwareTentBlur kernel;
        std::vector<std::uint8_t> texels;
    };
    struct CpuBlur {
        SoftwareSide *side = nullptr;
        CpuWork *work = nullptr;
        QImage slide;
        int radius = 0;
        QImage input;
        SVFloat4 map{1, 1, 0, 0};
    };
    // The CPU's blur of a slide read back (on a reduced copy for a wide kernel), uploaded into the side's own
    // texture, or the side's last blur where it read the same texels.
    Blurred blurOnTheCpu(SoftwareSide &side, CpuWork &work, QImage slide, int radius);
    // Whether the side's last blur serves for this slide and radius.
    static bool keptBlurServes(const SoftwareSide &side, const QImage &slide, int radius);
    // The kernel of a pending blur on `threads` threads; touches nothing but the job (any thread).
    static void runOnTheCpu(CpuBlur &job, int threads);
    // The pending blur's result into the side's texture (on the GL thread).
    static Blurred upload(CpuBlur &job);
    // Blurs one side for the frame; a 1 x 1 kernel leaves the stage texture as it is. Where `pending` is
    // given and the side's blur runs on the CPU, the slide is read back into it and the blur is left to the
    // caller (the result then comes from upload).
    Blurred blurSide(platform::gpu::Passes &passes, SoftwareSide &side, CpuWork &work, const TexturePtr &source,
                     const TexturePtr &secondary, double size, std::optional<CpuBlur> *pending = nullptr);
    bool onSoftwareRasteriser() const;
    bool blursOnTheCpu(int radius) const;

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
