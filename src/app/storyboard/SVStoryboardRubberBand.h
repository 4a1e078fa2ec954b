#pragma once

#include "stage/SVMacStageGesture.h"

#include <QPointer>
#include <memory>
#include <optional>

class QGraphicsRectItem;
class SVAuthoringSlideshowController;
class SVMacStoryboardRootView;
class SVMacStoryboardSelectionView;
class SVMacStoryboardViewController;

// The root item's catch-all gesture and its rubber band: a click selects what lies under it, a drag draws a
// band that selects, at the release, the slide under the mouse and every layer cell and audio item it
// touches; the playhead goes to the leftmost slide of them. One discardable step "Selection".
class SVStoryboardRubberBand {
public:
    explicit SVStoryboardRubberBand(SVMacStoryboardRootView &root);
    ~SVStoryboardRubberBand();

    // The gesture over the show's controller and the storyboard, which its closures hold weakly.
    SVMacGesture gesture(const std::shared_ptr<SVAuthoringSlideshowController> &controller,
                         const std::weak_ptr<SVMacStoryboardViewController> &storyboard);
    // The band while the gesture draws one: white on the dark appearance, black on the light one, faint,
    // with a half-point border, above every item view; none between drags.
    QGraphicsRectItem *layer() const { return m_layer.get(); }
    // A slot for a selection rectangle view.
    QPointer<SVMacStoryboardSelectionView> selectionRectView;
    // Lets go of the band and of the view in the slot.
    void cleanup();

private:
    SVMacStoryboardRootView &m_root;
    std::unique_ptr<QGraphicsRectItem> m_layer;
    // Guards the gesture's closures, which may outlive the band in a copied list.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
