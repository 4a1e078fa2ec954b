#include "SVMacSidebarSplitViewController.h"

#include "SVMacSidebarViewController.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "window/SVSplitView.h"

std::shared_ptr<SVMacSidebarSplitViewController> SVMacSidebarSplitViewController::make()
{
    auto controller = std::make_shared<SVMacSidebarSplitViewController>();
    controller->m_stageContainer = SVMacAuthoringStageContainerViewController::make();
    controller->m_sidebar = std::make_shared<SVMacSidebarViewController>();
    controller->addChildViewController(controller->m_stageContainer);
    controller->addChildViewController(controller->m_sidebar);
    return controller;
}

QWidget *SVMacSidebarSplitViewController::loadView()
{
    auto *split = new SVSplitView(Qt::Horizontal);
    split->setObjectName(QStringLiteral("SVMacSidebarSplitViewController"));
    split->addWidget(m_stageContainer->view());
    split->addWidget(m_sidebar->view());
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    return split;
}
