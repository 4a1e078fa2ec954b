#pragma once

// What the tests of the map assistant's controller and state share: an opened slideshow with a stage of a
// chosen size and the assistant over it, the remembered defaults put back afterwards, and answers to the
// assistant's alerts and open panels.

#include "AuthoringFixtures.h"
#include "MenuFixtures.h"

#include "mapassistant/SVMacMapAssistantViewController.h"
#include "mapassistant/SVMapAssistantPreferences.h"
#include "pane/SVMacModalPrompts.h"

#include "slideshow/SVSettings.h"

#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace mapstatefixtures {

using Controller = SVMacMapAssistantViewController;
using RoutePoint = SVMapObject::RoutePoint;
using RoutePoints = SVMapObject::RoutePoints;
using platform::MapRect;

constexpr double world = MapRect::worldSize;

// The assistant's remembered defaults are removed for the test and put back after it.
struct CleanDefaults {
    menufixtures::RestoredDefault zoomRange{SVMapAssistantPreferences::shared().defaultZoomRange.key};
    menufixtures::RestoredDefault mapType{SVMapAssistantPreferences::shared().defaultMapType.key};
    menufixtures::RestoredDefault showPOI{SVMapAssistantPreferences::shared().defaultShowPOI.key};
    menufixtures::RestoredDefault quickHelp{SVMapAssistantPreferences::shared().isQuickHelpExpanded.key};
    menufixtures::RestoredDefault mapRect{SVMapAssistantPreferences::shared().mapRect.key};

    CleanDefaults()
    {
        for (const auto &row : SVMapAssistantPreferences::shared().rows())
            platform::prefs().removeObject(row.key);
    }
};

// Every alert the assistant shows, answered with `answer` (0 is the first button: "Delete", "OK").
struct Alerts {
    std::vector<SVMacModalPrompts::Alert> shown;
    int answer = 0;

    Alerts()
    {
        SVMacModalPrompts::answerers().alert = [this](const SVMacModalPrompts::Alert &alert) {
            shown.push_back(alert);
            return answer;
        };
    }
    ~Alerts() { SVMacModalPrompts::answerers().alert = {}; }
    Alerts(const Alerts &) = delete;
    Alerts &operator=(const Alerts &) = delete;

    QStringList identifiers() const
    {
        QStringList names;
        for (const auto &alert : shown)
            names.append(alert.identifier);
        return names;
    }
};

// The open panel answered with a file (none: cancelled); the options it was shown with are kept.
struct OpenPanel {
    std::optional<platform::HVOpenPanel::Options> shown;

    explicit OpenPanel(std::optional<QString> path)
    {
        platform::HVOpenPanel::setRunner(
            [this, path](QWidget *, const platform::HVOpenPanel::Options &options) -> std::optional<QList<QUrl>> {
                shown = options;
                if (!path)
                    return std::nullopt;
                return QList<QUrl>{QUrl::fromLocalFile(*path)};
            });
    }
    ~OpenPanel() { platform::HVOpenPanel::setRunner({}); }
    OpenPanel(const OpenPanel &) = delete;
    OpenPanel &operator=(const OpenPanel &) = delete;
};

// An opened slideshow of one slide whose stage is `width` × `height`, and the assistant over it for
// `layer` (a new map without one).
struct MapAssistant {
    CleanDefaults defaults;
    authoringfixtures::Show show;
    std::shared_ptr<Controller> controller;

    explicit MapAssistant(const std::shared_ptr<SVMapObject> &layer = nullptr, qint64 width = 1920,
                          qint64 height = 1080)
    {
        show.build({1});
        setStage(width, height);
        if (layer)
            show.slide(0)->insertObjectInVisualObjects(layer, 0);
        show.undo().removeAllActions();
        controller = Controller::make(layer, show.document);
    }

    void setStage(qint64 width, qint64 height) const
    {
        show.document->settings()->setWidth(width);
        show.document->settings()->setHeight(height);
    }
    // The assistant made anew over the same slideshow (after the defaults changed).
    void reopen(const std::shared_ptr<SVMapObject> &layer = nullptr)
    {
        controller = Controller::make(layer, show.document);
    }

    platform::UndoManager &undo() const { return *controller->undoManager(); }
    Controller::MapArea &area() const { return controller->mapArea(); }
    RoutePoints points() const { return controller->route().points().value_or(RoutePoints()); }
    RoutePoints locations() const { return controller->route().locations().value_or(RoutePoints()); }
};

// A geographic point as the map views pass it.
inline RoutePoint polar(double latitude, double longitude)
{
    return RoutePoint::polar(latitude, longitude);
}

// A custom map point at a map position (the projection skipped): the hit tests compare map points.
inline RoutePoint at(double x, double y)
{
    return RoutePoint::custom(x, y);
}

inline RoutePoints pointsAt(std::initializer_list<std::pair<double, double>> positions)
{
    RoutePoints points;
    for (const auto &[x, y] : positions)
        points.push_back(RoutePoint::custom(x, y));
    return points;
}

inline MapRect centred(double cx, double cy, double width, double height)
{
    return MapRect{cx - width / 2.0, cy - height / 2.0, width, height};
}

} // namespace mapstatefixtures
