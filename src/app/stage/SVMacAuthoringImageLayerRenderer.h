#pragma once

#include "SVMacStageGesture.h"

#include "editingrenderers/SVAuthoringImageLayerRenderer.h"

#include "gpustage/SVVertex.h"
#include "model/SVTransform.h"

#include <array>
#include <memory>
#include <vector>

// An image layer (a map's picture too) on the program's editing stage: it holds the layer's gestures and
// draws the picture's point of interest as a yellow cross with the letters "AI" beside it, at one size on
// screen whatever the layer's zoom and the stage's scale. The marker follows the keyframe transform of the
// stage (start below a lifetime fraction of one half, end from there on); the preference
// "showImageLayerPOI" turns it off and on.
class SVMacAuthoringImageLayerRenderer : public SVAuthoringImageLayerRenderer, public SVMacGestureMixin {
public:
    using Point = std::array<float, 2>;

    explicit SVMacAuthoringImageLayerRenderer(const SVStageSettingsValues &settingsValues);
    ~SVMacAuthoringImageLayerRenderer() override;

    // The keyframe transform the marker's size follows; none until updateKVO() found one.
    const std::shared_ptr<SVTransform> &layerTransform() const { return m_layerTransform; }
    void setLayerTransform(std::shared_ptr<SVTransform> transform) { m_layerTransform = std::move(transform); }
    using SVAuthoringLayerRendererMixin::layerTransform;

    // The mixin's observations, then those of the marker: the followed transform's zoom, the preference and
    // the image object.
    void updateKVO(const std::shared_ptr<SVVisualObject> &object) override;
    using SVAuthoringLayerRendererMixin::updateKVO;
    // The picture's vertices, the selection frame's and the marker's.
    void buildVertexBuffer() override;
    // Builds the marker again; takes it away while the preference is off.
    void buildPOIVertexBuffer();
    // The stage's scale changed: the marker keeps its size on screen.
    void resize(const QSizeF &size) override;

    // The two triangles of a quad whose corners (the first four of `corners`) are scaled and moved to
    // `origin`.
    static std::vector<SVVertex> verticesForQuad(Point origin, float scale, const std::vector<Point> &corners,
                                                 float r = 1, float g = 0.9f, float b = 0, float a = 1);
    // The triangles (p1, p2, p3) and (p1, p4, p3), untextured.
    static std::vector<SVVertex> verticesForQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                                 float y4, float r = 1, float g = 0.9f, float b = 0, float a = 1);
    // The preference, on unless set off.
    static bool showsPOI();

protected:
    // Once the picture is there, the model's values are copied in and the stage redrawn.
    void didLoad(bool succeeded) override;
    // The tiles of a picture loaded in the background arrived: the stage draws them.
    void didReceiveTiles(bool succeeded) override;
    // A photo's thumbnail, as the storyboard shows it, unless it carries colour effects that the stage
    // applies to the picture again; none for a map, off the main thread or while the layer has none yet.
    std::optional<QImage> standInPicture() override;

private:
    void updateValuesAndRedrawViewOnMain();

    std::shared_ptr<SVTransform> m_layerTransform;
    // Queued work finds it gone once the renderer is.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
