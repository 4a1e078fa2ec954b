#pragma once

#include "window/SVMacDocumentViewController.h"

class SVMacAuthoringStageContainerViewController;
class SVMacSidebarViewController;

// The stage row: the stage container on the left, the sidebar on the right.
class SVMacSidebarSplitViewController : public SVMacDocumentViewController {
public:
    static std::shared_ptr<SVMacSidebarSplitViewController> make();

    std::shared_ptr<SVMacAuthoringStageContainerViewController> stageContainerViewController() const
    {
        return m_stageContainer;
    }
    std::shared_ptr<SVMacSidebarViewController> sidebarViewController() const { return m_sidebar; }

protected:
    QWidget *loadView() override;

private:
    std::shared_ptr<SVMacAuthoringStageContainerViewController> m_stageContainer;
    std::shared_ptr<SVMacSidebarViewController> m_sidebar;
};
