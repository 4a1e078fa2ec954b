#include "SVMacAuthoringStageControlsView.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <cmath>

namespace {

QString localized(const char *key)
{
    return platform::Localization::shared().localized(
        QString::fromUtf8(key), QStringLiteral("SVMacAuthoringStageViewController"), QStringLiteral("-custom"));
}

} // namespace

SVMacAuthoringStageControlsView::SVMacAuthoringStageControlsView(
    const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container,
    const std::shared_ptr<platform::UndoManager> &undoManager, QWidget *parent)
    : QWidget(parent), m_container(container), m_undoManager(undoManager)
{
    setObjectName(QStringLiteral("SVMacAuthoringStageControlsView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);

    m_maskSwitch = new QWidget(this);
    m_maskSwitch->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.mask-switch"));
    auto *switchLayout = new QHBoxLayout(m_maskSwitch);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setSpacing(0);
    auto *sides = new QButtonGroup(m_maskSwitch);
    sides->setExclusive(true);
    for (auto [button, key] : {std::pair{&m_layerButton, "Layer"}, std::pair{&m_maskButton, "Mask"}}) {
        auto *side = new QPushButton(localized(key), m_maskSwitch);
        side->setCheckable(true);
        side->setFocusPolicy(Qt::NoFocus);
        sides->addButton(side);
        switchLayout->addWidget(side);
        *button = side;
    }
    m_layerButton->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.layer"));
    m_maskButton->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.mask"));

    m_zoomWheel = new QSlider(Qt::Horizontal, this);
    m_zoomWheel->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.zoom"));
    m_zoomWheel->setRange(int(std::floor(std::log2(SVMacAuthoringStageViewController::minimumZoom) * zoomStepsPerUnit)),
                          4 * zoomStepsPerUnit);
    m_rotationWheel = new QSlider(Qt::Horizontal, this);
    m_rotationWheel->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.rotation"));
    m_rotationWheel->setRange(-360 * rotationStepsPerDegree, 360 * rotationStepsPerDegree);
    layout->addWidget(m_maskSwitch);
    layout->addWidget(m_zoomWheel, 1);
    layout->addWidget(m_rotationWheel, 1);

    const std::weak_ptr<SVMacAuthoringStageContainerViewController> weak = container;
    const auto with = [weak](auto work) {
        return [weak, work](auto &&...arguments) {
            if (const auto shared = weak.lock())
                work(*shared, arguments...);
        };
    };
    for (auto [button, editsMask] : {std::pair{m_layerButton, false}, std::pair{m_maskButton, true}})
        connect(button, &QAbstractButton::clicked, this,
                with([editsMask](SVMacAuthoringStageContainerViewController &shared, auto &&...) {
                    shared.setIsEditingMask(editsMask);
                }));
    for (QSlider *wheel : {m_zoomWheel, m_rotationWheel})
        connect(wheel, &QSlider::sliderPressed, this,
                with([](SVMacAuthoringStageContainerViewController &shared) { shared.beginUsingJogwheel(); }));
    connect(m_zoomWheel, &QSlider::valueChanged, this,
            with([this](SVMacAuthoringStageContainerViewController &shared, int value) {
                if (m_isSyncing)
                    return;
                shared.logarithmicZoomBinding().setValue(double(value) / zoomStepsPerUnit);
                shared.constrainZoom();
            }));
    connect(m_rotationWheel, &QSlider::valueChanged, this,
            with([this](SVMacAuthoringStageContainerViewController &shared, int value) {
                if (m_isSyncing)
                    return;
                shared.rotationBinding().setValue(double(value) / rotationStepsPerDegree);
                shared.constrainRotation();
            }));
    const auto released = [this, weak](const QString &notification) {
        if (const auto shared = weak.lock())
            shared->endUsingJogwheel();
        syncFromTarget();
        platform::NotificationCenter::defaultCenter().post(notification);
    };
    connect(m_zoomWheel, &QSlider::sliderReleased, this,
            [released] { released(SVMacAuthoringStageContainerViewController::didChangeZoom); });
    connect(m_rotationWheel, &QSlider::sliderReleased, this,
            [released] { released(SVMacAuthoringStageContainerViewController::didChangeRotation); });

    // The container announces a change before making it: the bar reads the target a turn later.
    const QPointer<SVMacAuthoringStageControlsView> guarded(this);
    m_targetSubscription = container->objectWillChange().sink([guarded] {
        if (!guarded || guarded->m_isSyncPending)
            return;
        guarded->m_isSyncPending = true;
        platform::DispatchQueue::main().async([guarded] {
            if (!guarded)
                return;
            guarded->m_isSyncPending = false;
            guarded->syncFromTarget();
        });
    });
    syncFromTarget();
}

void SVMacAuthoringStageControlsView::syncFromTarget()
{
    const auto container = m_container.lock();
    if (!container)
        return;
    m_isSyncing = true;
    // A wheel held by the user keeps its own position until it is released.
    if (!m_zoomWheel->isSliderDown())
        m_zoomWheel->setValue(int(std::lround(container->logarithmicZoomBinding().value() * zoomStepsPerUnit)));
    if (!m_rotationWheel->isSliderDown())
        m_rotationWheel->setValue(int(std::lround(container->rotationBinding().value() * rotationStepsPerDegree)));
    m_maskSwitch->setVisible(container->targetHasMask());
    (container->isEditingMask() ? m_maskButton : m_layerButton)->setChecked(true);
    m_isSyncing = false;
}
