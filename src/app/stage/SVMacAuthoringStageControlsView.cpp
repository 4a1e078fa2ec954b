#include "SVMacAuthoringStageControlsView.h"

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"

#include "model/SVTransform.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString localized(const char *key)
{
    return platform::Localization::shared().localized(
        QString::fromUtf8(key), QStringLiteral("SVMacAuthoringStageViewController"), QStringLiteral("-custom"));
}

constexpr double smallPointSize = 11.0;
constexpr int wheelWidth = 150;
constexpr int fieldWidth = 64;

// A number field that is written when the user commits it (Return or leaving it), not at each key.
QDoubleSpinBox *numberField(QWidget *parent, const QString &name, const QString &suffix, int decimals, double minimum,
                            double maximum)
{
    auto *field = new QDoubleSpinBox(parent);
    field->setObjectName(name);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setKeyboardTracking(false);
    field->setDecimals(decimals);
    field->setRange(minimum, maximum);
    field->setSuffix(suffix);
    field->setFixedWidth(fieldWidth);
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

// One wheel of the bar: its caption and number field above the strip that is dragged.
QWidget *wheelColumn(QWidget *parent, const QString &caption, QDoubleSpinBox *field, QSlider *wheel)
{
    auto *column = new QWidget(parent);
    column->setFixedWidth(wheelWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, column);
    label->setObjectName(wheel->objectName() + QStringLiteral("-label"));
    row->addWidget(label);
    row->addStretch(1);
    field->setParent(column);
    row->addWidget(field);
    layout->addLayout(row);
    wheel->setParent(column);
    wheel->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(wheel);
    return column;
}

} // namespace

QPalette SVMacAuthoringStageControlsView::barPalette(const QPalette &base)
{
    // The bar lies over the dark surround of the stage in either appearance: a dark panel with light text.
    QPalette palette = base;
    const QColor panel(44, 44, 46);
    const QColor text(232, 232, 232);
    palette.setColor(QPalette::Window, panel);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(28, 28, 30));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(64, 64, 66));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(232, 232, 232, 84));
    return palette;
}

SVMacAuthoringStageControlsView::SVMacAuthoringStageControlsView(
    const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container,
    const std::shared_ptr<platform::UndoManager> &undoManager, QWidget *parent)
    : QWidget(parent), m_container(container), m_undoManager(undoManager)
{
    setObjectName(QStringLiteral("SVMacAuthoringStageControlsView"));
    QFont small = font();
    small.setPointSizeF(smallPointSize);
    setFont(small);
    // The window's style sheet would give the captions and fields the window's colours: the bar sets its own.
    setStyleSheet(QStringLiteral("QLabel { color: #e8e8e8; }"
                                 "QDoubleSpinBox { color: #e8e8e8; background: #1c1c1e; border: 1px solid #5a5a5e; "
                                 "border-radius: 3px; padding: 1px 3px; }"
                                 "QPushButton { color: #e8e8e8; background: #404042; border: 1px solid #5a5a5e; "
                                 "padding: 2px 8px; }"
                                 "QPushButton:checked { background: #0a64d2; }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(20);

    m_maskSwitch = new QWidget(this);
    m_maskSwitch->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.mask-switch"));
    auto *switchColumn = new QVBoxLayout(m_maskSwitch);
    switchColumn->setContentsMargins(0, 0, 0, 0);
    switchColumn->setSpacing(4);
    switchColumn->addWidget(new QLabel(localized("Edit Mode"), m_maskSwitch), 0, Qt::AlignHCenter);
    auto *switchLayout = new QHBoxLayout;
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setSpacing(0);
    switchColumn->addLayout(switchLayout);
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
    m_zoomWheel->setRange(int(std::floor(std::log2(SVTransform::minimumZoom()) * zoomStepsPerUnit)),
                          4 * zoomStepsPerUnit);
    m_rotationWheel = new QSlider(Qt::Horizontal, this);
    m_rotationWheel->setObjectName(QStringLiteral("SVMacAuthoringStageControlsView.rotation"));
    m_rotationWheel->setRange(-360 * rotationStepsPerDegree, 360 * rotationStepsPerDegree);
    m_zoomField = numberField(this, QStringLiteral("SVMacAuthoringStageControlsView.zoom-field"), QStringLiteral(" %"),
                              0, SVTransform::minimumZoom() * 100, 100000);
    m_rotationField = numberField(this, QStringLiteral("SVMacAuthoringStageControlsView.rotation-field"),
                                  QStringLiteral(" \u00B0"), 1, -36000, 36000);
    layout->addStretch(1);
    layout->addWidget(m_maskSwitch);
    layout->addWidget(wheelColumn(this, localized("Zoom"), m_zoomField, m_zoomWheel));
    layout->addWidget(wheelColumn(this, localized("Rotation"), m_rotationField, m_rotationWheel));
    layout->addStretch(1);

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
    connect(m_zoomField, &QDoubleSpinBox::valueChanged, this,
            with([this](SVMacAuthoringStageContainerViewController &shared, double percent) {
                if (!m_isSyncing)
                    shared.linearZoomBinding().setValue(percent / 100.0);
            }));
    connect(m_rotationField, &QDoubleSpinBox::valueChanged, this,
            with([this](SVMacAuthoringStageContainerViewController &shared, double degrees) {
                if (!m_isSyncing)
                    shared.rotationBinding().setValue(degrees);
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
    // A field being typed in keeps what the user typed.
    if (!m_zoomField->hasFocus())
        m_zoomField->setValue(container->linearZoomBinding().value() * 100.0);
    if (!m_rotationField->hasFocus())
        m_rotationField->setValue(container->rotationBinding().value());
    m_maskSwitch->setVisible(container->targetHasMask());
    (container->isEditingMask() ? m_maskButton : m_layerButton)->setChecked(true);
    m_isSyncing = false;
}
