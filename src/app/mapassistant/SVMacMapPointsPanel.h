#pragma once

#include "platform/foundation/Cancellable.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class SVMacMapAssistantViewController;
class SVMacMapSearchView;
class SVMacQuickHelpView;

// A panel of the map assistant for a list of points, locations or the route: one section with the place
// search (which moves only the assistant's map, not the layer's area), the GPX import and the commands on
// the whole list, then the help box. The search and the import need a drawn map: both are off while a
// custom image is the map. The commands are on while the list has a point. Main thread only.
class SVMacMapPointsPanel : public QWidget {
public:
    using Controller = SVMacMapAssistantViewController;

    struct Command {
        QString key;
        std::function<void(Controller &)> action;
    };
    struct Layout {
        QString objectName;
        QString sectionKey;
        QString importKey;
        bool importsTracks = false;
        std::vector<Command> commands;
        // Whether the list the commands work on has a point.
        std::function<bool(const Controller &)> hasPoints;
        QStringList helpKeys;
    };

    SVMacMapPointsPanel(const std::shared_ptr<Controller> &controller, Layout layout, QWidget *parent = nullptr);
    ~SVMacMapPointsPanel() override;

    SVMacMapSearchView *searchView() const { return m_search; }
    QPushButton *importButton() const { return m_import; }
    // In the order of the layout's commands.
    const std::vector<QPushButton *> &commandButtons() const { return m_commands; }
    SVMacQuickHelpView *quickHelp() const { return m_help; }
    void refresh();

private:
    std::weak_ptr<Controller> m_controller;
    std::function<bool(const Controller &)> m_hasPoints;
    SVMacMapSearchView *m_search = nullptr;
    QPushButton *m_import = nullptr;
    std::vector<QPushButton *> m_commands;
    SVMacQuickHelpView *m_help = nullptr;
    std::vector<platform::Cancellable> m_observers;
};

// The locations panel: "Import GPX Waypoints" loads a file's waypoints as the locations (and removes the
// route), "Delete All" removes every location after asking.
class SVMacEditLocationsView : public SVMacMapPointsPanel {
public:
    explicit SVMacEditLocationsView(const std::shared_ptr<Controller> &controller, QWidget *parent = nullptr);

    QPushButton *deleteAllButton() const { return commandButtons()[0]; }
};

// The route panel: "Import GPX Track" loads a file's track as the route (and removes the locations),
// "Reverse Direction" turns the route round, "Delete Route" removes it after asking.
class SVMacEditRouteView : public SVMacMapPointsPanel {
public:
    explicit SVMacEditRouteView(const std::shared_ptr<Controller> &controller, QWidget *parent = nullptr);

    QPushButton *reverseButton() const { return commandButtons()[0]; }
    QPushButton *deleteButton() const { return commandButtons()[1]; }
};
