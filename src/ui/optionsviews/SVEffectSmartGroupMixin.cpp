/*
 * Finds the smart-group layers among the selected objects and passes them one at a time to the
 * group commands. Both collaborators are asked for anew on each sync, and if either is gone
 * nothing happens.
 */
#include "SVEffectSmartGroupMixin.h"

#include "SVSlideshowSmartGroupCommands.h"

#include "layers/SVVisualObject.h"
#include "platform/foundation/HVSelectionController.h"

void SVEffectSmartGroupMixin::syncSmartGroupEffects() const
{
    const auto smartGroups = smartGroupCommands();
    const auto selection = selectionController();
    if (!smartGroups || !selection)
        return;
    for (const auto &layer : smartGroupMasters(selection->selectedObjects()))
        smartGroups->updateSmartGroupEffects(layer);
}

std::vector<std::shared_ptr<SVVisualObject>>
SVEffectSmartGroupMixin::smartGroupMasters(const platform::ObjectList &selected)
{
    std::vector<std::shared_ptr<SVVisualObject>> masters;
    for (const auto &object : selected) {
        // Objects of another type cast to null and are skipped, so a mixed selection is fine.
        auto layer = std::dynamic_pointer_cast<SVVisualObject>(object);
        if (layer && layer->isInSmartGroup())
            masters.push_back(std::move(layer));
    }
    return masters;
}
