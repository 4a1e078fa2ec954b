#pragma once

#include "platform/foundation/Object.h"

#include <memory>
#include <vector>

class HVSelectionController;
class SVSlideshowSmartGroupCommands;
class SVVisualObject;

// Mixed into the effect inspectors: once an edit of an effect value of the selected layers is over, the
// other members of their smart groups are brought up to date. The inspectors hand syncSmartGroupEffects()
// to their controls as the end-of-edit callback; the copy then joins the edit's undo step, the model
// setters registering it.
class SVEffectSmartGroupMixin {
public:
    virtual ~SVEffectSmartGroupMixin() = default;

    // The smart-group commands of the document's authoring controller, which copy the effects; none once it
    // is gone.
    virtual std::shared_ptr<SVSlideshowSmartGroupCommands> smartGroupCommands() const = 0;
    // The selection of the layers the inspector edits; none once it is gone.
    virtual std::shared_ptr<HVSelectionController> selectionController() const = 0;

    // For every selected layer in a smart group, in selection order, its effects are copied to the other
    // members of its groups; other selected objects and layers in no group are passed over.
    void syncSmartGroupEffects() const;
    // The layers that sync copies from, in this order.
    static std::vector<std::shared_ptr<SVVisualObject>> smartGroupMasters(const platform::ObjectList &selected);
};
