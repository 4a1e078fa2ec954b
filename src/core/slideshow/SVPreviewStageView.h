#pragma once

#include <QImage>
#include <QSize>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QPainter;

// The offscreen surface that slide previews are rendered into, shared by every slide while it is set.
// The program installs the stage's GPU view as the maker of these; without it (and where no GPU context
// can be made) SVRasterPreviewStageView paints on the CPU.
// Rendering happens on the shared serial queue, so a view is used by one render at a time.
class SVPreviewStageView {
public:
    // Draws one frame over the view's whole size; set by whoever renders into the view.
    class RenderDelegate {
    public:
        virtual ~RenderDelegate() = default;
        virtual void drawFrame(QPainter &painter, const QSize &size) = 0;
    };

    using Maker = std::function<std::shared_ptr<SVPreviewStageView>(const QSize &size)>;
    // Once, at start-up; an empty maker puts back the CPU view.
    static void setMaker(Maker maker);
    // A view of that size from the installed maker, else one that paints on the CPU. Main thread.
    static std::shared_ptr<SVPreviewStageView> make(const QSize &size);

    explicit SVPreviewStageView(const QSize &size) : m_size(size) {}
    virtual ~SVPreviewStageView() = default;
    SVPreviewStageView(const SVPreviewStageView &) = delete;
    SVPreviewStageView &operator=(const SVPreviewStageView &) = delete;

    // Pixels; the longer edge is what callers limit (512 for previews).
    QSize size() const { return m_size; }

    std::shared_ptr<RenderDelegate> renderDelegate() const
    {
        const std::lock_guard lock(m_lock);
        return m_renderDelegate;
    }
    void setRenderDelegate(std::shared_ptr<RenderDelegate> delegate)
    {
        const std::lock_guard lock(m_lock);
        m_renderDelegate = std::move(delegate);
    }

    // Runs the work with the view's GPU context current, so that renderers made or dropped in it can make
    // and free their GPU objects; a view that paints on the CPU just runs it.
    virtual void withContext(const std::function<void()> &work) { work(); }
    // Renders one frame through the delegate; false when there is none or nothing could be drawn.
    virtual bool render() = 0;
    // The last rendered frame; none before the first.
    virtual std::optional<QImage> image() const = 0;

protected:
    // One frame of the delegate painted on the CPU over a black ground; none for an empty size.
    static std::optional<QImage> paintFrame(RenderDelegate &delegate, const QSize &size);

private:
    const QSize m_size;
    mutable std::mutex m_lock;
    std::shared_ptr<RenderDelegate> m_renderDelegate;
};
