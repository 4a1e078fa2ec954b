/*
 * Lets the user set the map layer's area and zoom range and shows the resulting picture size.
 * Buttons call controller methods directly, while the percentage field and the slider share one
 * binding to the zoom range. Whatever changes in the style, the area, the route or the search list
 * comes back through subscriptions to refresh(), which recomputes the enabled states, values and
 * size text from the controller. The label of the zoom range is dimmed by an opacity effect, which
 * has to be updated after the enabled state of its block.
 */
#include "SVMacMapAreaView.h"

#include "SVMacMapAssistantView.h"
#include "SVMacMapAssistantViewController.h"
#include "SVMacMapSearchView.h"

#include "controls/SVNumericTextField.h"

#include "platform/widgets/HVSlider.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Full opacity removes the effect instead of setting it to 1, so an undimmed widget is painted
// directly; setGraphicsEffect(nullptr) also deletes the old effect. Below 1 an existing opacity
// effect is reused, and a new one is made only when there is none. The widget owns the effect it
// is given.
void setOpacity(QWidget *widget, double opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (opacity >= 1.0) {
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

double SVMacMapAreaView::buttonTitleWidth()
{
    return SVMacMapAssistantView::sidebarWidth - 40 - 24;
}

// Every control exists before the subscriptions are made and refresh() runs, since refresh() uses
// them unchecked. A null controller leaves the view unobserved, and its buttons then do nothing.
SVMacMapAreaView::SVMacMapAreaView(const std::shared_ptr<Controller> &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacMapAssistant.mapArea"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    m_searchSlot = new QWidget(this);
    m_searchSlot->setObjectName(QStringLiteral("SVMacMapAssistant.mapArea.search"));
    auto *searchLayout = new QVBoxLayout(m_searchSlot);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    // Here a chosen place moves the layer's area too.
    m_searchView = new SVMacMapSearchView(controller, true, m_searchSlot);
    searchLayout->addWidget(m_searchView);
    stack->addWidget(m_searchSlot);

    m_resetToVisible = makeButton(QStringLiteral("Reset to Visible"), &Controller::resetToVisibleRect);
    m_resizeToStage = makeButton(QStringLiteral("Resize to Stage"), &Controller::resetToStageRect);
    m_resizeForRoute = makeButton(QStringLiteral("Resize for Route"), &Controller::setEnclosingMapRectForRoute);
    for (QPushButton *button : {m_resetToVisible, m_resizeToStage, m_resizeForRoute})
        stack->addWidget(button, 0, Qt::AlignLeft);

    // The zoom range: a label and a percentage field above a slider that overlaps them by 2 points.
    m_zoomRangeBlock = new QWidget(this);
    m_zoomRangeBlock->setObjectName(QStringLiteral("SVMacMapAssistant.mapArea.zoomRange"));
    auto *block = new QVBoxLayout(m_zoomRangeBlock);
    block->setContentsMargins(0, 12, 0, 0);
    block->setSpacing(-2);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_zoomRangeLabel = new QLabel(Controller::localizedString(QStringLiteral("Zoom Range")), m_zoomRangeBlock);
    row->addWidget(m_zoomRangeLabel);
    row->addStretch(1);
    const std::weak_ptr<Controller> weak = controller;
    // The field and the slider both get this binding, so an edit in one reaches the other by way
    // of the controller: the setter changes the zoom range, its didSet calls refresh(), and both
    // controls read the value again. The range runs from 0 to 1, so 0.25 is 25 %.
    const platform::Binding<double> zoomRange(
        [weak] {
            const auto assistant = weak.lock();
            return assistant ? assistant->mapArea().zoomRange() : 0.0;
        },
        [weak](const double &value) {
            // A typed -1 or 500 % is held to 0 … 100 % by the controller.
            if (const auto assistant = weak.lock())
                assistant->setZoomRange(value);
        });
    m_zoomRangeField = new SVNumericTextField(m_zoomRangeBlock);
    m_zoomRangeField->setObjectName(QStringLiteral("SVMacMapAssistant.mapArea.zoomRangeField"));
    m_zoomRangeField->setFormatter(SVNumberFormatter::percent());
    m_zoomRangeField->setBinding(zoomRange);
    m_zoomRangeField->setAlignment(Qt::AlignCenter);
    m_zoomRangeField->setFixedWidth(zoomRangeFieldWidth);
    m_zoomRangeField->setStatusHandler(
        [](SVNumericTextField &field, bool isEnabled, bool isFirstResponder, bool isHovering) {
            SVModalSheetController::borderedTextField(field, isEnabled, isFirstResponder, isHovering);
        });
    row->addWidget(m_zoomRangeField);
    block->addLayout(row);
    // A slider drag is one step of the sheet's undo, from press to release.
    m_zoomRangeSlider = new HVSlider(
        zoomRange, 0.0, 1.0, HVSlider::Response::linear,
        [weak] {
            if (const auto assistant = weak.lock())
                assistant->beginEditingGesture();
        },
        [weak] {
            if (const auto assistant = weak.lock())
                assistant->endEditingGesture();
        },
        m_zoomRangeBlock);
    m_zoomRangeSlider->setObjectName(QStringLiteral("SVMacMapAssistant.mapArea.zoomRangeSlider"));
    block->addWidget(m_zoomRangeSlider);
    // Where the slider overlaps the row above, the label and the field must lie on top, or the
    // slider would take the clicks on their lower edge.
    m_zoomRangeSlider->lower();
    stack->addWidget(m_zoomRangeBlock);

    auto *sizeRow = new QHBoxLayout;
    sizeRow->setContentsMargins(0, 0, 0, 4);
    sizeRow->addWidget(new QLabel(Controller::localizedString(QStringLiteral("Map Size")), this));
    sizeRow->addStretch(1);
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setObjectName(QStringLiteral("SVMacMapAssistant.mapArea.size"));
    setOpacity(m_sizeLabel, sizeTextOpacity);
    sizeRow->addWidget(m_sizeLabel);
    stack->addLayout(sizeRow);

    if (controller) {
        const auto later = [this](const auto &...) { refresh(); };
        m_observers.push_back(controller->mapStyle().mapTypeProperty().didSet().sink(later));
        m_observers.push_back(controller->mapStyle().customMapURLProperty().didSet().sink(later));
        m_observers.push_back(controller->mapArea().mapRectProperty().didSet().sink(later));
        m_observers.push_back(controller->mapArea().stageRectProperty().didSet().sink(later));
        m_observers.push_back(controller->mapArea().zoomRangeProperty().didSet().sink(later));
        m_observers.push_back(controller->searchController().showsLocationsProperty().didSet().sink(later));
        // The route too: its first point enables "Resize for Route" at once.
        m_observers.push_back(controller->route().pointsProperty().didSet().sink(later));
        m_observers.push_back(controller->route().locationsProperty().didSet().sink(later));
    }
    refresh();
}

SVMacMapAreaView::~SVMacMapAreaView() = default;

// One key serves as the title to translate and, untranslated, as the end of the object name, so
// the name is the same in every language. The action is a controller method without arguments,
// called only if the controller still exists at the click.
QPushButton *SVMacMapAreaView::makeButton(const QString &key, void (Controller::*action)())
{
    auto *button = new QPushButton(Controller::localizedString(key), this);
    button->setObjectName(QStringLiteral("SVMacMapAssistant.mapArea.") + key);
    button->setMinimumSize(int(buttonTitleWidth()), buttonTitleHeight);
    const std::weak_ptr<Controller> weak = m_controller;
    connect(button, &QPushButton::clicked, this, [weak, action] {
        if (const auto assistant = weak.lock())
            ((*assistant).*action)();
    });
    return button;
}

// Negative sides are shown as 0: a default-constructed QSize is -1 by -1 and reads "0 x 0 px".
QString SVMacMapAreaView::sizeText(const QSize &renderSize)
{
    return QStringLiteral("%1 x %2 px").arg(std::max(0, renderSize.width())).arg(std::max(0, renderSize.height()));
}

// The comparison is strict and made per component. With a tolerance of 0.001, x values of 10 and
// 10.0005 match, while 10 and 10.002 make the rectangles differ even if the other three components
// are equal.
bool SVMacMapAreaView::sameRect(const platform::MapRect &a, const platform::MapRect &b)
{
    return std::abs(a.x - b.x) < rectTolerance && std::abs(a.y - b.y) < rectTolerance &&
           std::abs(a.width - b.width) < rectTolerance && std::abs(a.height - b.height) < rectTolerance;
}

// isEnabled() is also false when an ancestor is disabled, so the label dims with the whole sheet
// and not only with its own block.
double SVMacMapAreaView::zoomRangeLabelOpacity() const
{
    return m_zoomRangeBlock->isEnabled() ? 1.0 : disabledLabelOpacity;
}

void SVMacMapAreaView::refresh()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    const bool custom = controller->mapStyle().isCustom();
    const auto &area = controller->mapArea();
    m_searchSlot->setEnabled(!custom);
    m_resetToVisible->setEnabled(!custom);
    // With the area already on the stage rectangle the button would change nothing, so it is off.
    // The tolerance keeps rounding differences from enabling it.
    m_resizeToStage->setEnabled(!custom && !sameRect(area.mapRect(), area.stageRect()));
    m_resizeForRoute->setEnabled(!custom && (controller->route().hasPoints() || controller->route().hasLocations()));
    m_zoomRangeBlock->setEnabled(!custom && !controller->searchController().showsLocations());
    // This has to follow the block's setEnabled above, because the opacity is derived from that
    // state.
    setOpacity(m_zoomRangeLabel, zoomRangeLabelOpacity());
    m_zoomRangeField->refresh();
    m_zoomRangeSlider->refresh();
    m_sizeLabel->setText(sizeText(controller->renderSize()));
}

// Disabling an ancestor changes no controller property, so refresh() is not called for it. Qt
// reports the change here instead, and the label's opacity is brought up to date.
void SVMacMapAreaView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setOpacity(m_zoomRangeLabel, zoomRangeLabelOpacity());
}
