#pragma once

#include "SVSlideshowAnimationProtocol.h"

#include "controllers/SVControllerProtocol.h"
#include "document/SVDefaultAnimationProtocol.h"

#include <QPointF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class SVImageObject;
class SVTextObject;

// The automatic animation of layers: the default zoom, pan or scroll of a new layer chosen by its kind and
// shape and the user's animation preferences, the zoom and pan commands, the aim at the picture's point of
// interest, and the refits of transforms after stage size, media file and slide duration changes.
//
// Transform 0 is a layer's placement at the start of its slide, the last transform its placement at the
// end; x and y are the layer centre relative to the stage centre in stage pixels. Main thread only.
class SVSlideshowAnimationController : public std::enable_shared_from_this<SVSlideshowAnimationController>,
                                       public SVControllerProtocol,
                                       public SVSlideshowAnimationProtocol,
                                       public SVDefaultAnimationProtocol {
public:
    enum class ZoomDirection : int { in = 0, out = 1, alternating = 2 };
    enum class PanDirection : int { right = 0, left = 1, alternating = 2 };
    static constexpr PanDirection up = PanDirection::right;
    static constexpr PanDirection down = PanDirection::left;
    static std::optional<ZoomDirection> zoomDirectionFromRaw(qint64 raw);
    static std::optional<PanDirection> panDirectionFromRaw(qint64 raw);

    // The user-defaults keys; each raw value is the case name.
    enum class PrefsKey {
        animationEnabled,
        animationFactorPerSecond,
        imageHorizontalKeepVisible,
        imageHorizontalZoomEnabled,
        imageHorizontalZoomDirection,
        imagePanoramaKeepVisible,
        imagePanoramaPanEnabled,
        imagePanoramaPanDirection,
        imageSquareKeepVisible,
        imageSquareZoomEnabled,
        imageSquareZoomDirection,
        imageVerticalKeepVisible,
        imageVerticalZoomEnabled,
        imageVerticalZoomDirection,
        imageVerticalPanEnabled,
        imageVerticalPanDirection,
        videoKeepVisible,
        videoZoomEnabled,
        videoZoomDirection,
        textScrollEnabled,
        textZoomEnabled,
        textZoomDirection,
    };
    static QString toString(PrefsKey key);

    // Registers the 22 defaults in the registration domain of the user defaults; stored values win.
    static void registerDefaultAnimationPrefs();

    SVSlideshowAnimationController() = default;
    ~SVSlideshowAnimationController() override = default;

    // Controller protocol. Setting a document registers this controller with it (default key); none takes
    // it out of the document it had.
    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override { m_mode = mode; }
    bool isClosing() const override { return m_isClosing; }
    void setIsClosing(bool closing) override { m_isClosing = closing; }

    // ---- Default animation ----

    // Start and end transforms for each layer by kind, shape and preferences. Without overrideSlideAnimated
    // a layer moves only if its slide is already animated; with it, the preferences decide and each slide's
    // animated flag is set from them (the last layer of a slide decides).
    void applyDefaultAnimation(const Layers &layers, bool overrideSlideAnimated) override;

    // A stored direction to a concrete one: alternating (2) flips the process-wide state and answers its old
    // value as 0 or 1; any other value comes back unchanged.
    virtual int toggleZoomDirection(int direction);
    virtual int togglePanDirection(int direction);

    // ---- Zoom, pan and scroll ----

    // The user's zoom command: the layers fill their frame and zoom; their slides become animated.
    virtual void applyZoomAnimation(const Layers &layers, ZoomDirection direction);
    // The zoom builder: over the slide's duration d the zoom grows by animationFactorPerSecond^(speed × d).
    virtual void applyZoomAnimation(SVVisualObject &layer, bool overrideSlideAnimated, double baseZoom, bool enabled,
                                    int direction, double speedFactor, double x0, double y0, double x1, double y1);
    // The user's pan command: across the picture's longer excess at a speed set by the stage width.
    virtual void applyPanAnimation(const Layers &layers);
    // The pan builder: one zoom, two positions.
    virtual void applyPanAnimation(SVVisualObject &layer, double zoom, double x0, double y0, double x1, double y1);
    // Credits or ticker scroll of a text larger than the stage; a fitting text is left alone.
    virtual void applyScrollAnimation(SVTextObject &text);
    virtual void setTransformValues(SVVisualObject &layer, qsizetype index, double x, double y, double zoom,
                                    double rotation);
    virtual void setIdenticalTransforms(SVVisualObject &layer);

    // ---- Point of interest ----

    // Gives the image an analyzer for its file unless it has one; with the strategy imageCenter removes it.
    virtual void attachPOIAnalyzerIfNeeded(SVImageObject &image);
    // Moves the layer so its point of interest lies on the nearest thirds line of its frame, without
    // uncovering the frame; answers the point's stage position, or (0, 0) when nothing was done.
    virtual QPointF adjustLayerPositionAI(SVImageObject &image);
    // Places the layer on its point of interest and keeps that point fixed on the stage while it zooms.
    virtual void applyZoomAnimationAI(SVImageObject &image, bool enabled);
    // A fresh analysis of each image's working file; moves nothing.
    virtual void findImagePOI(const std::vector<std::shared_ptr<SVImageObject>> &images);

    // ---- Refits ----

    // Centre the transform and zoom so that the layer covers (fill) or lies inside (fit) this controller's
    // document's stage.
    void zoomToFillStage(const SVVisualObject &visualObject, SVTransform &transform) override;
    void zoomToFitStage(const SVVisualObject &visualObject, SVTransform &transform) override;
    // Scales every transform and size-like effect value of every layer by the factor the resize behaviour
    // gives for the old and new stage size; locked layers too.
    void adjustTransforms(SVDocument &document, const SVSettings::Values &from, const SVSettings::Values &to,
                          SVSettings::ResizeBehavior resizeBehavior, bool includingBackgroundAndForeground) override;
    virtual void adjustTransform(SVTransform &transform, double factor);
    // Refits a layer whose media file was replaced, by its placeholder's file replace behaviour.
    void adjustTransformsWithFileReplaceBehavior(SVVisualObject &layer) override;

    // ---- Speed and reversal ----

    // Keeps each layer's zoom factor, turn and travel per second when its slide's duration changes.
    void adjustAnimationSpeed(const std::vector<SpeedEntry> &entries) override;
    virtual void adjustAnimationSpeed(SVVisualObject &layer, const std::vector<std::shared_ptr<SVTransform>> &transforms,
                                      double oldDuration, double newDuration);
    // Swaps transforms 0 and 1 of each unlocked layer of an animated slide.
    void reverseAnimation(const Layers &layers) override;
    virtual bool canReverseAnimation(const Layers &layers) const;

private:
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};
