#pragma once

#include "SVMetalStageView.h"

// A stage view whose presented frames can be read: each frame gets a texture of its own, which
// didRenderFrame receives to stream or record.
class SVMetalStreamingStageView : public SVMetalStageView {
public:
    explicit SVMetalStreamingStageView(const QRectF &frame = QRectF(), QWindow *parent = nullptr);
    ~SVMetalStreamingStageView() override;
};
