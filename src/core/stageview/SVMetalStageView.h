#pragma once

#include "SVMetalView.h"
#include "engine/SVStageViewProtocol.h"
#include "platform/foundation/HVInstanceInfoMixin.h"

#include <QMouseEvent>
#include <functional>

// The stage view that engines and renderers are given: a metal view that also reports clicks. The
// program's authoring, playback and snippet stages derive from it.
class SVMetalStageView : public SVMetalView, public SVStageViewProtocol, public HVInstanceInfoMixin {
public:
    using DidClickHandler = std::function<void(const QMouseEvent &event)>;

    explicit SVMetalStageView(const QRectF &frame = QRectF(), QWindow *parent = nullptr);
    ~SVMetalStageView() override;

    // Called on the main thread for every mouse press in the view.
    DidClickHandler didClickHandler() const { return m_didClickHandler; }
    void setDidClickHandler(DidClickHandler handler) { m_didClickHandler = std::move(handler); }

    bool isPaused() const override { return SVMetalView::isPaused(); }
    void setPaused(bool paused) override { SVMetalView::setPaused(paused); }
    bool renderOnMainThread() const override { return SVMetalView::renderOnMainThread(); }
    void setRenderOnMainThread(bool renderOnMainThread) override
    {
        SVMetalView::setRenderOnMainThread(renderOnMainThread);
    }
    std::shared_ptr<SVEngineRenderProtocol> renderDelegate() const override { return SVMetalView::renderDelegate(); }
    std::chrono::nanoseconds presentationDelay() const override { return measuredPresentationDelay(); }
    bool hasLearntPresentationDelay() const override { return hasMeasuredPresentationDelay(); }
    void setRenderDelegate(const std::weak_ptr<SVEngineRenderProtocol> &delegate) override
    {
        SVMetalView::setRenderDelegate(delegate);
    }

protected:
    SVMetalStageView(const QRectF &frame, std::shared_ptr<platform::gpu::Context> device, QWindow *parent);

    // A press goes to the handler, when there is one, and no further.
    void mousePressEvent(QMouseEvent *event) override;

private:
    DidClickHandler m_didClickHandler;
};
