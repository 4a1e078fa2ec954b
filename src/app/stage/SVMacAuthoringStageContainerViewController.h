#pragma once

#include "window/SVMacDocumentViewController.h"

#include "platform/widgets/HVMenuItemHandler.h"

class SVMacAuthoringStageViewController;
class SVSlideObject;

// The stage pane of the document window, holding the editing stage.
class SVMacAuthoringStageContainerViewController : public SVMacDocumentViewController {
public:
    static std::shared_ptr<SVMacAuthoringStageContainerViewController> make();

    std::shared_ptr<SVMacAuthoringStageViewController> leftStageViewController() const { return m_left; }
    std::shared_ptr<SVMacAuthoringStageViewController> rightStageViewController() const { return m_right; }
    // The view that holds the stage, or null before the view is made.
    QWidget *containerView() const { return viewIfLoaded(); }
    HVMenuItemHandlers menuItemHandlers() const { return {}; }
    // The slide on the editing stage, none without one.
    std::shared_ptr<SVSlideObject> slideObject() const;
    bool isEditingMask() const;
    void setIsEditingMask(bool editing);

protected:
    QWidget *loadView() override;

private:
    std::shared_ptr<SVMacAuthoringStageViewController> m_left;
    std::shared_ptr<SVMacAuthoringStageViewController> m_right;
};
