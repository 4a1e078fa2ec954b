#pragma once

#include "SVAuthoringLayerRenderer.h"

#include "renderers/SVMetalTextLayerRenderer.h"

#include <QImage>
#include <mutex>
#include <optional>

class SVTextObject;

// A text layer on the editing stage. Its texture is the text object's rendered bitmap, never taken from
// the tile cache; the bitmap is asked for again when the alpha of the text's background or stroke colour
// or (for bitmaps that depend on it) the zoom changes, and reloaded whenever a new one is stored or the
// mask is switched or changes its kind.
class SVAuthoringTextLayerRenderer : public SVAuthoringLayerRenderer<SVMetalTextLayerRenderer> {
public:
    static constexpr double zoomRenderInterval = 0.5;

    explicit SVAuthoringTextLayerRenderer(const SVStageSettingsValues &settingsValues);

    std::shared_ptr<SVTextObject> textObject() const;

    // The mixin's observations, then the seven of the text (when it has a transform).
    void updateKVO(const std::shared_ptr<SVVisualObject> &object) override;
    using SVAuthoringLayerRendererMixin::updateKVO;
    // The text's current bitmap, loaded again at the text's bitmap scale (1 for other objects).
    void reload() override;
    bool allowTextureCaching() const override { return false; }

    void load(platform::DispatchGroup *group = nullptr) override;

protected:
    // The bitmap taken on the main thread, else the file at the URL.
    std::optional<QImage> loadImage(const QUrl &url) override;
    // The bitmap's size: a new text has its bitmap before its file is written.
    std::optional<QSize> storedImageSize(const QString &path) override;

private:
    // Read on the main thread before each load; the loader thread only takes it.
    void takeBitmap();

    std::mutex m_bitmapMutex;
    std::optional<QImage> m_bitmap;
};
