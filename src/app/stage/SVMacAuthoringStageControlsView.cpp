#include "SVMacAuthoringStageControlsView.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"

#include "platform/foundation/NotificationCenter.h"

#include <QHBoxLayout>
#include <QSlider>
#include <cmath>

SVMacAuthoringStageControlsView::SVMacAuthoringStageControlsView(
    std::shared_ptr<SVMacAuthoringStageContainerViewController> container, QWidget *parent)
    : QWidget(parent), m_container(std::move(container))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_zoomWheel = new QSlider(Qt::Horizontal, this);
    m_zoomWheel->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.zoom"));
    m_zoomWheel->setRange(int(std::floor(std::log2(SVMacAuthoringStageViewController::minimumZoom) * zoomStepsPerUnit)),
                          4 * zoomStepsPerUnit);
    m_rotationWheel = new QSlider(Qt::Horizontal, this);
    m_rotationWheel->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.rotation"));
    m_rotationWheel->setRange(-360 * rotationStepsPerDegree, 360 * rotationStepsPerDegree);
    layout->addWidget(m_zoomWheel);
    layout->addWidget(m_rotationWheel);

    const auto shared = m_container;
    for (QSlider *wheel : {m_zoomWheel, m_rotationWheel})
        connect(wheel, &QSlider::sliderPressed, this, [shared] { shared->beginUsingJogwheel(); });
    connect(m_zoomWheel, &QSlider::valueChanged, this, [this, shared](int value) {
        if (m_isSyncing)
            return;
        shared->logarithmicZoomBinding().setValue(double(value) / zoomStepsPerUnit);
        shared->constrainZoom();
    });
    connect(m_rotationWheel, &QSlider::valueChanged, this, [this, shared](int value) {
        if (m_isSyncing)
            return;
        shared->rotationBinding().setValue(double(value) / rotationStepsPerDegree);
        shared->constrainRotation();
    });
    const auto released = [this, shared](const QString &notification) {
        shared->endUsingJogwheel();
        syncFromTarget();
        platform::NotificationCenter::defaultCenter().post(notification);
    };
    connect(m_zoomWheel, &QSlider::sliderReleased, this,
            [released] { released(SVMacAuthoringStageContainerViewController::didChangeZoom); });
    connect(m_rotationWheel, &QSlider::sliderReleased, this,
            [released] { released(SVMacAuthoringStageContainerViewController::didChangeRotation); });
    syncFromTarget();
}

void SVMacAuthoringStageControlsView::syncFromTarget()
{
    m_isSyncing = true;
    m_zoomWheel->setValue(int(std::lround(m_container->logarithmicZoomBinding().value() * zoomStepsPerUnit)));
    m_rotationWheel->setValue(int(std::lround(m_container->rotationBinding().value() * rotationStepsPerDegree)));
    m_isSyncing = false;
}
