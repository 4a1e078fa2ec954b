/*
 * Builds the sidebar panel of the map mode and keeps its map type picker and points-of-interest
 * checkbox in step with the controller's map style. A choice goes out through a binding or a
 * signal to the controller; subscriptions to the controller's properties then call refresh(),
 * which reads the state back into the controls. The controls refer to the controller weakly, so
 * once it is gone reads fall back to a default and writes do nothing. The panel class itself only
 * stacks the style section, the region section and the help box from top to bottom.
 */
#include "SVMacEditMapView.h"

#include "SVMacMapAreaView.h"
#include "SVMacMapAssistantViewController.h"
#include "SVMacMapPanelLayout.h"
#include "SVMacMapSearchView.h"

#include "platform/widgets/HVDisclosureView.h"
#include "platform/widgets/HVPicker.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return SVMacMapAssistantViewController::localizedString(QString::fromUtf8(key));
}

} // namespace

// ---- Style ----

int SVMacMapStyleView::mapTypeValue(const Controller &controller)
{
    return int(controller.mapStyle().mapType().rawValue());
}

// The custom value has to be caught before the conversion below, because it must never be stored
// from here. A number that names no map type makes fromRawValue come back empty, and value_or then
// supplies standard light.
void SVMacMapStyleView::setMapTypeValue(Controller &controller, int value)
{
    if (value == int(SVMapType(SVMapType::custom).rawValue())) {
        // The assistant asks for the image and switches to it once one is chosen.
        controller.selectCustomMap();
        return;
    }
    controller.mapStyle().setMapType(SVMapType::fromRawValue(value).value_or(SVMapType::standardLight));
}

// The controls are built before the subscriptions and the closing refresh(), which uses them
// without a check. A null controller is accepted: nothing is observed, and refresh() returns at
// once.
SVMacMapStyleView::SVMacMapStyleView(const std::shared_ptr<Controller> &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacMapStyleView"));
    auto *rows = new QFormLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    // The callbacks live as long as the child widgets do, so they hold the controller weakly and
    // lock it on each call instead of keeping it alive.
    const std::weak_ptr<Controller> weak = controller;
    const platform::Binding<int> mapType(
        [weak] {
            const auto assistant = weak.lock();
            return assistant ? mapTypeValue(*assistant) : 0;
        },
        [weak](const int &value) {
            if (const auto assistant = weak.lock())
                setMapTypeValue(*assistant, value);
        });
    HVMenuItemSpecs items;
    for (const auto &[key, type] :
         {std::pair{"Standard Light", SVMapType::standardLight}, std::pair{"Standard Dark", SVMapType::standardDark},
          std::pair{"Satellite", SVMapType::satellite}, std::pair{"Hybrid", SVMapType::hybrid}}) {
        HVMenuItemSpec item;
        item.title = text(key);
        item.value = int(SVMapType(type).rawValue());
        items.push_back(item);
    }
    items.push_back(HVMenuItemSpec::separator());
    // "Custom" stands for the custom type, so that the picker names it while an image is the map; choosing
    // it runs the image choice and never stores the type itself (setMapTypeValue).
    HVMenuItemSpec custom;
    custom.title = text("Custom");
    custom.value = int(SVMapType(SVMapType::custom).rawValue());
    items.push_back(custom);
    m_mapType = new HVPicker(mapType, items, {}, {}, this);
    m_mapType->setObjectName(QStringLiteral("SVMacMapStyleView.mapType"));
    m_mapType->setFixedHeight(22);
    rows->addRow(text("Map Type"), m_mapType);

    m_showRow = new QWidget(this);
    auto *showColumn = new QVBoxLayout(m_showRow);
    showColumn->setContentsMargins(0, 0, 0, 0);
    m_pointsOfInterest = new QCheckBox(text("Points of Interest"), m_showRow);
    m_pointsOfInterest->setObjectName(QStringLiteral("SVMacMapStyleView.pointsOfInterest"));
    showColumn->addWidget(m_pointsOfInterest, 0, Qt::AlignLeft);
    // Only the user's clicks should arrive here; refresh() blocks the checkbox's signals while it
    // copies the model's value in.
    connect(m_pointsOfInterest, &QCheckBox::toggled, this, [weak](bool on) {
        if (const auto assistant = weak.lock())
            assistant->mapStyle().setShowPOI(on);
    });
    m_showLabel = new QLabel(text("Show"), this);
    rows->addRow(m_showLabel, m_showRow);

    if (controller) {
        const auto later = [this](const auto &...) { refresh(); };
        auto &style = controller->mapStyle();
        m_observers.push_back(style.mapTypeProperty().didSet().sink(later));
        m_observers.push_back(style.showPOIProperty().didSet().sink(later));
        m_observers.push_back(controller->searchController().showsLocationsProperty().didSet().sink(later));
    }
    refresh();
}

SVMacMapStyleView::~SVMacMapStyleView() = default;

// Runs after a change of the map type, the points-of-interest flag or the search list's
// visibility, and reads everything afresh, whichever of them changed.
void SVMacMapStyleView::refresh()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    const auto &style = controller->mapStyle();
    m_mapType->refresh();
    {
        // Without the blocker a changed check mark would emit toggled, which writes the value back
        // to the map style that has just reported it.
        const QSignalBlocker blocker(m_pointsOfInterest);
        m_pointsOfInterest->setChecked(style.showPOI());
    }
    // The label goes dim with its row.
    m_showRow->setEnabled(!style.isCustom());
    m_showLabel->setEnabled(!style.isCustom());
    // Disabling the whole section leaves the row's own setting untouched. When the search list
    // closes, the row comes back enabled for a drawn map and stays off for a custom image.
    setEnabled(!controller->searchController().showsLocations());
}

// ---- Panel ----

SVMacEditMapView::SVMacEditMapView(const std::shared_ptr<Controller> &controller, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacEditMapView"));
    QVBoxLayout *column = SVMacMapPanel::panelColumn(this);

    // Each section is put together from the inside out: the body brings the layout, the view goes
    // into it, and the section wraps both under a title.
    QWidget *styleBody = SVMacMapPanel::body(this);
    m_style = new SVMacMapStyleView(controller, styleBody);
    styleBody->layout()->addWidget(m_style);
    HVDisclosureView *style = SVMacMapPanel::section(QStringLiteral("Style"), styleBody, this);
    style->setContentsMargins(0, 2, 0, 2);
    column->addWidget(style);
    column->addWidget(SVMacMapPanel::divider(this, 4, 4));

    QWidget *regionBody = SVMacMapPanel::body(this);
    m_mapArea = new SVMacMapAreaView(controller, regionBody);
    regionBody->layout()->addWidget(m_mapArea);
    column->addWidget(SVMacMapPanel::section(QStringLiteral("Region"), regionBody, this));
    column->addWidget(SVMacMapPanel::divider(this, 4, 4));

    m_help = new SVMacQuickHelpView(
        controller,
        {QStringLiteral("EditMap.help.1"), QStringLiteral("EditMap.help.2"), QStringLiteral("EditMap.help.3")}, this);
    column->addWidget(m_help);
    // The stretch takes the spare height, so the sections stay at the top at their natural size.
    column->addStretch(1);
}
