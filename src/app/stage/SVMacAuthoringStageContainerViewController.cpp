#include "SVMacAuthoringStageContainerViewController.h"

#include "SVMacAuthoringStageViewController.h"

#include <QVBoxLayout>

std::shared_ptr<SVMacAuthoringStageContainerViewController> SVMacAuthoringStageContainerViewController::make()
{
    auto controller = std::make_shared<SVMacAuthoringStageContainerViewController>();
    controller->m_left = std::make_shared<SVMacAuthoringStageViewController>();
    controller->addChildViewController(controller->m_left);
    return controller;
}

QWidget *SVMacAuthoringStageContainerViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacAuthoringStageContainerViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_left)
        layout->addWidget(m_left->view());
    return view;
}

std::shared_ptr<SVSlideObject> SVMacAuthoringStageContainerViewController::slideObject() const
{
    return m_left ? m_left->slideObject() : nullptr;
}

bool SVMacAuthoringStageContainerViewController::isEditingMask() const
{
    return m_left && m_left->isEditingMask();
}

void SVMacAuthoringStageContainerViewController::setIsEditingMask(bool editing)
{
    if (m_left)
        m_left->setIsEditingMask(editing);
}
