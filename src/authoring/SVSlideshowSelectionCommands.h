#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class SVAudioObject;
class SVModelObject;
class SVSlideObject;
class SVVisualObject;

// The selection and the playhead of an open slideshow, as the authoring slideshow controller keeps them in
// step (it implements this group and forwards the selection to its selection controller). Main thread only.
class SVSlideshowSelectionCommands {
public:
    virtual ~SVSlideshowSelectionCommands() = default;

    // ---- Selection ----

    virtual bool isSelected(const std::shared_ptr<SVModelObject> &object) const = 0;
    virtual bool selectionContainsLockedItems() const = 0;
    virtual void selectAll(bool registerUndo) = 0;
    virtual void deselectAll(bool registerUndo) = 0;
    virtual void select(const std::vector<std::shared_ptr<SVModelObject>> &objects, bool registerUndo) = 0;
    virtual void select(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                        const std::vector<std::shared_ptr<SVVisualObject>> &layers,
                        const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects, bool registerUndo) = 0;

    // Runs a change of the selection or the playhead as one discardable undo step named "Selection", so
    // that looking through a show never counts as editing it. Without an undo manager it simply runs.
    virtual void makeSelectionChanges(const std::function<void()> &changes) = 0;

    // ---- Playhead ----

    // The target is clipped to 0 … slide count. Unchanged and not forced: nothing happens.
    virtual void setPlayhead(qint64 index, bool forced, bool isUndoable) = 0;
    virtual void movePlayheadToStartOfSelection() = 0;
    virtual void syncSelectionToPlayhead() = 0;

protected:
    SVSlideshowSelectionCommands() = default;
    SVSlideshowSelectionCommands(const SVSlideshowSelectionCommands &) = default;
    SVSlideshowSelectionCommands &operator=(const SVSlideshowSelectionCommands &) = default;
};
