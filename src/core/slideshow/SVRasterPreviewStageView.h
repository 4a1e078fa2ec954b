#pragma once

#include "SVPreviewStageView.h"

// A preview stage view that draws into a QImage with QPainter, for places without the GPU stage (tests,
// headless tools) and until the stage's own view exists.
class SVRasterPreviewStageView : public SVPreviewStageView {
public:
    explicit SVRasterPreviewStageView(const QSize &size);

    // An empty size or no delegate renders nothing.
    bool render() override;
    std::optional<QImage> image() const override;

private:
    mutable std::mutex m_imageLock;
    std::optional<QImage> m_image;
};
