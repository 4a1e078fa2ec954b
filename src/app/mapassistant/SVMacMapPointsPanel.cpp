/*
 * Builds the sidebar panels for locations and for the route from one description, a Layout. The
 * base constructor stacks the search, the import button and the command buttons in one section,
 * followed by a divider and the help box. Clicks go to the controller through weak pointers; its
 * changes come back through the observers, which call refresh() to enable or disable the widgets.
 * The two subclasses supply nothing but their Layout.
 */
#include "SVMacMapPointsPanel.h"

#include "SVMacMapAssistantViewController.h"
#include "SVMacMapPanelLayout.h"
#include "SVMacMapSearchView.h"

#include "platform/widgets/HVDisclosureView.h"

#include <QPushButton>
#include <QVBoxLayout>

// hasPoints is moved out of the layout here, so the body must ask m_hasPoints and not
// layout.hasPoints. The other fields are still intact.
SVMacMapPointsPanel::SVMacMapPointsPanel(const std::shared_ptr<Controller> &controller, Layout layout, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_hasPoints(std::move(layout.hasPoints))
{
    setObjectName(layout.objectName);
    QVBoxLayout *column = SVMacMapPanel::panelColumn(this);
    QWidget *body = SVMacMapPanel::body(this);
    body->setContentsMargins(0, 0, 0, 8);
    m_search = new SVMacMapSearchView(controller, false, body);
    body->layout()->addWidget(m_search);

    const std::weak_ptr<Controller> weak = controller;
    // Copied out because the click handler outlives the layout parameter. The flag picks one kind
    // of content and its opposite rules out the other: the route panel calls loadGPX(true, false),
    // the locations panel loadGPX(false, true).
    const bool tracks = layout.importsTracks;
    m_import =
        SVMacMapPanel::button(layout.importKey, layout.objectName + QStringLiteral(".import"), body, [weak, tracks] {
            if (const auto assistant = weak.lock())
                assistant->loadGPX(tracks, !tracks);
        });
    body->layout()->addWidget(m_import);
    for (const Command &command : layout.commands) {
        // The action is copied into the handler for the same reason. The object name joins panel
        // and key, as in "SVMacEditRouteView.Reverse Direction".
        QPushButton *button = SVMacMapPanel::button(command.key, layout.objectName + QStringLiteral(".") + command.key,
                                                    body, [weak, action = command.action] {
                                                        if (const auto assistant = weak.lock())
                                                            action(*assistant);
                                                    });
        body->layout()->addWidget(button);
        m_commands.push_back(button);
    }
    column->addWidget(SVMacMapPanel::section(layout.sectionKey, body, this));
    column->addWidget(SVMacMapPanel::divider(this, 4, 0));
    m_help = new SVMacQuickHelpView(controller, layout.helpKeys, this);
    column->addWidget(m_help);
    // The stretch takes the spare height, so the sections stay together at the top.
    column->addStretch(1);

    if (controller) {
        // refresh() reads the state back from the controller, so it has to run after a value is
        // stored, hence didSet() and not objectWillChange. The handler ignores its arguments,
        // which lets one lambda serve properties of different types.
        const auto later = [this](const auto &...) { refresh(); };
        m_observers.push_back(controller->mapStyle().mapTypeProperty().didSet().sink(later));
        // The first point enables the commands at once, the last one gone disables them.
        m_observers.push_back(controller->route().pointsProperty().didSet().sink(later));
        // Both panels watch both lists; m_hasPoints decides which list counts for this one.
        m_observers.push_back(controller->route().locationsProperty().didSet().sink(later));
    }
    // Sets the buttons for the state the panel is opened in, before anything changes.
    refresh();
}

SVMacMapPointsPanel::~SVMacMapPointsPanel() = default;

// Two independent conditions: search and import need the drawn map, the commands need points. On a
// custom image with a two-point route, the route panel has search and import disabled while
// "Reverse Direction" and "Delete Route" stay enabled.
void SVMacMapPointsPanel::refresh()
{
    const auto controller = m_controller.lock();
    if (!controller)
        return;
    const bool drawnMap = !controller->mapStyle().isCustom();
    m_search->setEnabled(drawnMap);
    m_import->setEnabled(drawnMap);
    // Calling an empty std::function throws, so it is tested first; a layout without the predicate
    // counts as having no points.
    const bool hasPoints = m_hasPoints && m_hasPoints(*controller);
    for (QPushButton *button : m_commands)
        button->setEnabled(hasPoints);
}

// The values are positional and must keep the order of Layout's fields. "Delete All" asks the user
// first, so a click may leave the list, and with it the button, as it was.
SVMacEditLocationsView::SVMacEditLocationsView(const std::shared_ptr<Controller> &controller, QWidget *parent)
    : SVMacMapPointsPanel(controller,
                          {QStringLiteral("SVMacEditLocationsView"),
                           QStringLiteral("Locations"),
                           QStringLiteral("Import GPX Waypoints"),
                           false,
                           {{QStringLiteral("Delete All"), [](Controller &c) { c.deleAllLocations(); }}},
                           [](const Controller &c) { return c.route().hasLocations(); },
                           {QStringLiteral("EditLocations.help.1"), QStringLiteral("EditLocations.help.2"),
                            QStringLiteral("EditLocations.help.3")}},
                          parent)
{
}

// The predicate looks at route points alone, so placed locations do not enable these commands.
// Reversing takes effect at once, while deleting asks first.
SVMacEditRouteView::SVMacEditRouteView(const std::shared_ptr<Controller> &controller, QWidget *parent)
    : SVMacMapPointsPanel(
          controller,
          {QStringLiteral("SVMacEditRouteView"),
           QStringLiteral("Route"),
           QStringLiteral("Import GPX Track"),
           true,
           {{QStringLiteral("Reverse Direction"), [](Controller &c) { c.reverseRoute(); }},
            {QStringLiteral("Delete Route"), [](Controller &c) { c.clearRoute(); }}},
           [](const Controller &c) { return c.route().hasPoints(); },
           {QStringLiteral("EditRoute.help.1"), QStringLiteral("EditRoute.help.2"), QStringLiteral("EditRoute.help.3"),
            QStringLiteral("EditRoute.help.4"), QStringLiteral("EditRoute.help.5")}},
          parent)
{
}
