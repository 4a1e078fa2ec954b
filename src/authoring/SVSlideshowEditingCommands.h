#pragma once

#include "effects/SVMaskType.h"
#include "layers/SVMapObject.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

class SVAudioObject;
class SVMediaObject;
class SVSlideObject;
class SVVisualObject;

// The editing of slides and layers in an open slideshow: the six undoable primitives, deleting the
// selection, splitting a slide, replacing media files and layer kinds, masks, maps, 3D layers and scaling
// image files down. The document's authoring slideshow controller implements it (see
// SVAuthoringSlideshowController for the undo pattern every operation follows). Main thread only.
class SVSlideshowEditingCommands {
public:
    enum class DeleteMode { none, all, unlockedOnly };
    using ProgressHandler = std::function<void(double fraction, bool running)>;
    using DeleteAlertHandler = std::function<DeleteMode()>;

    virtual ~SVSlideshowEditingCommands() = default;

    // ---- The six undoable primitives ----

    // index 0 … slide count.
    virtual void insert(const std::shared_ptr<SVSlideObject> &slide, qsizetype index) = 0;
    virtual void insert(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                        qsizetype index) = 0;
    // Position in the slide's audio list: min(audio count, track); the tag becomes (track + 1) × 10.
    virtual void insert(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVSlideObject> &slide,
                        qint64 track) = 0;
    // An object that is in no slide (or no show) is left alone.
    virtual void deleteObject(const std::shared_ptr<SVSlideObject> &slide) = 0;
    virtual void deleteObject(const std::shared_ptr<SVVisualObject> &layer) = 0;
    virtual void deleteObject(const std::shared_ptr<SVAudioObject> &audio) = 0;

    // ---- Deleting the selection ----

    virtual void deleteSelection(const DeleteAlertHandler &deleteAlertHandler = {}) = 0;
    virtual void deleteSelection(DeleteMode mode, const ProgressHandler &progressHandler = {}) = 0;

    // ---- Splitting and replacing media ----

    virtual std::optional<std::pair<std::shared_ptr<SVSlideObject>, std::shared_ptr<SVSlideObject>>>
    split(const std::shared_ptr<SVSlideObject> &slide, double time) = 0;
    virtual void replaceMediaFile(const std::shared_ptr<SVVisualObject> &target,
                                  const std::shared_ptr<SVVisualObject> &source) = 0;
    virtual void replaceMediaFile(const std::shared_ptr<SVAudioObject> &target,
                                  const std::shared_ptr<SVAudioObject> &source) = 0;
    // Throws the import's error, leaving the object as it was.
    virtual void replaceMediaFile(const std::shared_ptr<SVMediaObject> &target, const QUrl &url) = 0;
    // The layer itself when it cannot or need not change kind (locked, already of the class, a placeholder
    // that keeps its content); a layer of the class with the same identifier and shared values in its place;
    // none when the class is no layer kind or the conversion failed.
    virtual std::shared_ptr<SVVisualObject>
    cloneAndReplaceVisualObjectWithType(const std::shared_ptr<SVVisualObject> &layer, const std::type_info &type) = 0;

    // ---- Masks of the selected layers (setters register their own undo) ----

    virtual bool applyMaskForEntireLayer(std::optional<bool> enabled, SVMaskType type, double feather, double opacity,
                                         const std::function<bool(const SVVisualObject &)> &shouldApply = {}) = 0;
    virtual void applyMaskForStageRegion(double x, double y, double width, double height, bool enabled, SVMaskType type,
                                         double feather, double opacity) = 0;

    // ---- Maps ----

    // A new slide at the playhead with a map layer that fills the stage. Throws SVAuthoringError when the
    // file cannot be imported or no slide can be made at the playhead; the document is unchanged then.
    virtual void addMapObject(const QUrl &url, const SVMapObject::MapValues &values) = 0;
    virtual void editMapObject(const std::shared_ptr<SVMapObject> &layer, const QUrl &url,
                               const SVMapObject::MapValues &values) = 0;

    // ---- 3D layers ----

    virtual bool canTogglePseudo3DLayer(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const = 0;
    virtual std::optional<bool>
    pseudo3DLayerState(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const = 0;
    virtual void togglePseudo3DLayer(const std::vector<std::shared_ptr<SVVisualObject>> &layers) = 0;

    // ---- Scaling image files down ----

    virtual void resizeImageFiles(const std::vector<std::shared_ptr<SVVisualObject>> &layers, double maxZoom,
                                  double quality) = 0;

protected:
    SVSlideshowEditingCommands() = default;
    SVSlideshowEditingCommands(const SVSlideshowEditingCommands &) = default;
    SVSlideshowEditingCommands &operator=(const SVSlideshowEditingCommands &) = default;
};
