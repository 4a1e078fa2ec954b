#pragma once

#include "gpustage/SVMetalStageRenderer.h"
#include "gpustage/SVVertex.h"

#include "platform/foundation/KVO.h"

#include <memory>
#include <mutex>
#include <vector>

class SVDocument;
class SVRedisplayableView;

// The stage renderer of the editing stage: follows the document's stage size, background and foreground
// by observation and redraws on demand, and draws three vertex lists that other code fills under the
// stage mask (grid lines, as triangles) and over it (overlay lines, then overlay triangles).
class SVAuthoringStageRenderer : public SVMetalStageRenderer {
public:
    explicit SVAuthoringStageRenderer(const SVStageSettingsValues &settingsValues);
    ~SVAuthoringStageRenderer() override;

    std::shared_ptr<SVDocument> document() const { return m_document.lock(); }
    // Ends the observation of the previous document; none observes nothing.
    virtual void updateKVO(const std::shared_ptr<SVDocument> &document);
    // Coalesced on the main queue: updateValues(), then redrawView().
    virtual void updateValuesAndRedrawView();
    // The document's settings values and the clear colour made from them; nothing once it is gone.
    virtual void updateValues();
    // Marks a window-system view for display on the main queue (at once when already there).
    virtual void redrawView();

    // Replace the matching list and redraw; nothing without a context or a window-system view. The GL
    // buffers are made from the lists by the frame that first draws them.
    virtual void setGridLines(const std::vector<SVVertex> &vertices);
    virtual void setOverlayLines(const std::vector<SVVertex> &vertices);
    virtual void setOverlayTriangles(const std::vector<SVVertex> &vertices);
    int gridLinesVertexCount() const;
    int overlayLinesVertexCount() const;
    int overlayTrianglesVertexCount() const;
    std::vector<SVVertex> gridLines() const;
    std::vector<SVVertex> overlayLines() const;
    std::vector<SVVertex> overlayTriangles() const;

    // Nothing without a context or while the view is 0 by 0 (the group is then left alone).
    void load(platform::DispatchGroup *group = nullptr) override;
    void drawGrid(Encoder &encoder) override;
    void drawOverlays(Encoder &encoder) override;

    // The view as a window-system view, or null.
    SVRedisplayableView *redisplayableView() const;
    // Marks the view when it is a window-system view; from any thread.
    static void redraw(const std::shared_ptr<SVStageViewProtocol> &view);

private:
    struct VertexList {
        std::vector<SVVertex> vertices;
        std::shared_ptr<const platform::gpu::Buffer> buffer;
    };
    bool replace(VertexList &list, const std::vector<SVVertex> &vertices);
    void drawList(Encoder &encoder, VertexList &list, Encoder::PrimitiveType type);

    std::weak_ptr<SVDocument> m_document;
    std::vector<platform::KVO> m_observers;
    // The lists are replaced on the main thread and drawn on the render thread.
    mutable std::mutex m_listsMutex;
    VertexList m_gridLines;
    VertexList m_overlayLines;
    VertexList m_overlayTriangles;
};
