#pragma once

#include <QWidget>
#include <memory>

class SVVisualObject;

namespace platform {
class HVPopover;
}

// A layer's warning state and the click on its warning badge, for a widget that stands for the layer (the
// storyboard's own cells are SVMacStoryboardLayerView items of its scene, which evaluate the same state).
class SVMacStoryboardVisualView : public QWidget {
public:
    explicit SVMacStoryboardVisualView(const std::shared_ptr<SVVisualObject> &visualObject, QWidget *parent = nullptr);

    const std::shared_ptr<SVVisualObject> &visualObject() const { return m_visualObject; }

    // A picture layer on a slide that does not suppress warnings gets the zoom warning while it is never
    // shown at more than 60% of its size (unless it belongs to a smart group), else the ok state. Warnings
    // that outrank the zoom warning stay.
    void updateAuthoringState();
    // The badge of the zoom warning opens its popover beside the cell; answers it, or none.
    platform::HVPopover *clickAlertIcon();

private:
    std::shared_ptr<SVVisualObject> m_visualObject;
};
