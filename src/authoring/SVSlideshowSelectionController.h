#pragma once

#include "controllers/SVControllerProtocol.h"

#include "platform/foundation/ClosedRange.h"
#include "platform/foundation/Object.h"

#include <memory>
#include <optional>
#include <vector>

class SVAudioObject;
class SVAuthoringSlideshowController;
class SVModelObject;
class SVSlideObject;
class SVVisualObject;

// The selection rules of the authoring controller over the per-kind selection controllers of the slideshow
// controller: a selected slide brings its transition along, a layer is also in the controller of its exact
// kind, adding a layer selects its slide and removing a slide's last selected layer deselects the slide,
// and a click selects, adds, removes or extends a range by the selection mode. It keeps no selection of its
// own and reaches the selection controllers anew through its document in every operation; without a
// document or authoring controller every operation does nothing. Main thread only.
class SVSlideshowSelectionController : public platform::Object, public SVControllerProtocol {
public:
    enum class Mode { single, multiple, range };

    SVSlideshowSelectionController() = default;
    ~SVSlideshowSelectionController() override;

    // SVControllerProtocol; setting a document registers with it, clearing it unregisters.
    std::shared_ptr<SVDocument> document() const override { return m_document.lock(); }
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    SVControllerMode mode() const override { return m_mode; }
    void setMode(SVControllerMode mode) override { m_mode = mode; }
    bool isClosing() const override { return m_isClosing; }
    void setIsClosing(bool closing) override { m_isClosing = closing; }

    Mode selectionMode() const { return m_selectionMode; }
    void setSelectionMode(Mode mode) { m_selectionMode = mode; }
    double multipleModeDeselectDelay() const { return m_multipleModeDeselectDelay; }
    void setMultipleModeDeselectDelay(double seconds) { m_multipleModeDeselectDelay = seconds; }
    std::optional<qsizetype> lastSelectedSlideIndex() const { return m_lastSelectedSlideIndex; }

    bool isSelected(const std::shared_ptr<SVModelObject> &object) const;
    // The slide, its transition and every one of its layers are selected.
    bool isFullySelected(const SVSlideObject &slide) const;
    std::vector<std::shared_ptr<SVVisualObject>> selectedVisualObjects(const SVSlideObject &slide) const;
    std::vector<std::shared_ptr<SVAudioObject>> selectedAudioObjects(const SVSlideObject &slide) const;
    bool selectionContainsLockedItems() const;

    // Everything, then the playhead to slide 0.
    void selectAll(bool registerUndo);
    void deselectAll(bool registerUndo);
    // Slides, layers and audio items of the list; anything else is dropped.
    void select(const std::vector<std::shared_ptr<SVModelObject>> &objects, bool registerUndo);
    void select(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects, bool registerUndo);
    // The add and remove operations are undoable.
    void addToSelectedObjects(const std::vector<std::shared_ptr<SVSlideObject>> &slides);
    void addToSelectedObjects(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                              const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects);
    void removeFromSelectedObjects(const std::vector<std::shared_ptr<SVSlideObject>> &slides);
    void removeFromSelectedObjects(const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                   const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects);

    // A click on a slide, or on one of its layers.
    void modifySelectionAccordingToCurrentMode(const std::shared_ptr<SVSlideObject> &slide,
                                               const std::shared_ptr<SVVisualObject> &layer);
    void modifySelectionAccordingToCurrentMode(const std::shared_ptr<SVAudioObject> &audio);
    // Slides of the range with all their layers and audio items; indexes without a slide are skipped.
    void selectSlideObjectsInRange(const platform::ClosedRange<qsizetype> &range);
    void toggleSelection(const std::vector<std::shared_ptr<SVModelObject>> &objects);
    // A deselection still waiting for its delay does not happen.
    void cancelDelayedDeselect();

private:
    std::shared_ptr<SVAuthoringSlideshowController> controller() const;
    void delayed(std::function<void()> deselection);
    QString delayedIdentifier() const;
    void logEntry(const SVAuthoringSlideshowController &controller, const QString &operation) const;

    Mode m_selectionMode = Mode::single;
    double m_multipleModeDeselectDelay = 0.0;
    std::optional<qsizetype> m_lastSelectedSlideIndex;
    std::weak_ptr<SVDocument> m_document;
    SVControllerMode m_mode = SVControllerMode::authoring;
    bool m_isClosing = false;
};
