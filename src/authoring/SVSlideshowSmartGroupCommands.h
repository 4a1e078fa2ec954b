#pragma once

#include "SVSlideshowTextAuthoringHost.h"

#include <memory>
#include <vector>

class SVVisualObject;

// Smart groups of an open slideshow: layers on several slides that follow one master layer's content and
// effects. The document's authoring slideshow controller implements it. Main thread only.
class SVSlideshowSmartGroupCommands : public SVSlideshowTextAuthoringHost {
public:
    enum class SmartGroupStatus { none, partial, full };

    virtual SmartGroupStatus smartGroupStatus(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const = 0;
    virtual bool canCreateSmartGroup(const std::vector<std::shared_ptr<SVVisualObject>> &layers) const = 0;
    virtual void toggleSmartGroup(const std::shared_ptr<SVVisualObject> &layer) = 0;
    virtual void createSmartGroup(const std::shared_ptr<SVVisualObject> &master) = 0;
    virtual void removeSmartGroup(const std::shared_ptr<SVVisualObject> &layer) = 0;
    // Copies the master's effects to the other members of its group.
    virtual void updateSmartGroupEffects(const std::shared_ptr<SVVisualObject> &master) = 0;
    // (And, from the text authoring host, the copy of the master's content to the other members.)

protected:
    SVSlideshowSmartGroupCommands() = default;
    SVSlideshowSmartGroupCommands(const SVSlideshowSmartGroupCommands &) = default;
    SVSlideshowSmartGroupCommands &operator=(const SVSlideshowSmartGroupCommands &) = default;
};
