#pragma once

#include "SVMetalImageLayerRenderer.h"
#include "engine/SVRouteHeadLayerRendererProtocol.h"
#include "layers/SVMapObject.h"

// Draws the head picture at url() that travels along a map's route, tinted when the map asks; the map
// object moves, turns and mirrors it frame by frame. Its tiles are its own, since the tint changes pixels.
// The picture may be a one-page PDF document (the program's own heads are), drawn at the size the head takes.
class SVMetalRouteHeadLayerRenderer : public SVMetalImageLayerRenderer, public SVRouteHeadLayerRendererProtocol {
public:
    explicit SVMetalRouteHeadLayerRenderer(const SVStageSettingsValues &settingsValues)
        : SVMetalImageLayerRenderer(settingsValues)
    {
    }

    const SVMapObject::MapValues &mapValues() const { return m_mapValues; }
    void setMapValues(SVMapObject::MapValues values) override { m_mapValues = std::move(values); }
    SVRouteHeadLayerRendererProtocol *asRouteHead() override { return this; }
    bool allowTextureCaching() const override { return false; }

    // A PDF head has no pixels of its own: it is drawn with its shorter side this long, the head's size on
    // frames of `pixelsPerStageUnit` (one when unknown) at the largest zoom of the map's keyframes, and never
    // shorter than minimumPdfSide, so that a head made larger on the stage stays sharp.
    static double pdfSide(const SVMapObject::HeadLayerValues &head, const std::vector<SVTransform::Values> &keyframes,
                          std::optional<double> pixelsPerStageUnit);
    static constexpr double minimumPdfSide = 512.0;
    static bool isPdf(const QString &path);
    // The pixel size of a PDF head drawn with its shorter side `side` long; none when the file is no PDF
    // document that can be drawn.
    static std::optional<QSize> pdfPictureSize(const QString &path, double side);
    // The page drawn so, at `decodeScale` of that size.
    static std::optional<QImage> pdfPicture(const QString &path, double side, double decodeScale);
    // Colours every pixel in `tint` and keeps the picture's alpha: a tinted head is its shape in one colour.
    static QImage tinted(const QImage &image, const QColor &tint);

protected:
    std::optional<QImage> loadImage(const QUrl &url) override;
    std::optional<QSize> storedImageSize(const QString &path) override;

private:
    SVMapObject::MapValues m_mapValues;
};
