#pragma once

#include "SVMacTransitionInspectorViews.h"

#include "platform/widgets/HVMenuItemSpec.h"

#include <QIcon>
#include <functional>
#include <memory>

class SVTransitionObjectsController;

// The menu entries of the transition types, shared by the type row, the storyboard's transition menu and
// the model editor.
namespace svtransitiontypemenu {

constexpr int iconSize = 18;

// The type's picture ("SVTransitionObject.selected.<name>") at its natural size; a null icon without one.
QIcon icon(SVTransitionType type);
// The entry of a type: its picture at 18 × 18, its display name, its number as the value.
HVMenuItemSpec menuItemSpec(SVTransitionType type);
// Always 33 entries: the headings "TRADITIONAL", "2D EFFECTS", "3D EFFECTS", "FUN EFFECTS" and "OTHER"
// over the 23 types in their groups, separators between the groups, and last the random entry, which runs
// `randomAction` instead of writing a value.
HVMenuItemSpecs menuItemSpecs(std::function<void()> randomAction);

} // namespace svtransitiontypemenu

// "Type": the pop-up of the types of the selected transitions, undone as "Transition Type". A chosen type
// becomes the type of new transitions one turn later, when the selection then shares one. The random entry
// opens the random transition panel for the selected transitions and writes nothing itself.
class SVMacTransitionTypeInspectorView : public SVMacTransitionInspectorView {
public:
    SVMacTransitionTypeInspectorView(std::shared_ptr<SVPropertyController<qint64>> propertyController,
                                     std::weak_ptr<SVTransitionObjectsController> transitionObjectsController = {},
                                     QWidget *parent = nullptr);

    HVMultiValueIntInspectorView *control() const { return m_control; }
    // Opens the random transition panel for the transitions among the selected objects.
    void setRandomTransition();
    void refresh() override;

private:
    std::shared_ptr<SVTransitionObjectsController> selection() const;

    std::weak_ptr<SVTransitionObjectsController> m_selection;
    HVMultiValueIntInspectorView *m_control = nullptr;
};
