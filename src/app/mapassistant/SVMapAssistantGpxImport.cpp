/*
 * Loads the tracks of a GPX file as the route and its waypoints as the locations. The first
 * loadGPX() only lets the user pick a file and passes its path to the second, which reads it,
 * checks that it holds something asked for, and replaces the route or the locations. Both failures
 * show an alert and return before anything has changed.
 */
#include "SVMacMapAssistantViewController.h"

#include "pane/SVMacModalPrompts.h"

#include "editingrenderers/SVGpxDocument.h"
#include "editingrenderers/SVMapRouteImport.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/widgets/HVOpenPanel.h"

void SVMacMapAssistantViewController::loadGPX(bool loadTracks, bool loadWaypoints)
{
    platform::HVOpenPanel::Options options;
    options.title = localizedString(QStringLiteral("GPX.select.title"));
    options.buttonLabel = localizedString(QStringLiteral("GPX.select.button"));
    // Both spellings are listed for file dialogs that match patterns by case.
    options.allowedNameFilters = {QStringLiteral("*.gpx"), QStringLiteral("*.GPX")};
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    // The panel's callback holds the controller weakly, so an open panel does not keep it alive
    // and a choice made after its end does nothing.
    const std::weak_ptr<platform::ViewController> weak = weak_from_this();
    platform::HVOpenPanel::presentModal(
        alertParent(), options, [weak, loadTracks, loadWaypoints](const QList<QUrl> &urls) {
            const auto controller = std::static_pointer_cast<SVMacMapAssistantViewController>(weak.lock());
            if (controller && !urls.isEmpty())
                controller->loadGPX(urls.first().toLocalFile(), loadTracks, loadWaypoints);
        });
}

SVMacMapAssistantViewController::GpxResult SVMacMapAssistantViewController::loadGPX(const QString &path,
                                                                                    bool loadTracks, bool loadWaypoints)
{
    // Both failures share this alert; they fill in only the identifier and the informative text.
    SVMacModalPrompts::Alert alert;
    alert.icon = QMessageBox::Critical;
    alert.message = localizedString(QStringLiteral("GPX.invalid.title"));
    alert.buttons = {QStringLiteral("OK")};
    alert.parent = alertParent();

    SVGpxDocument document;
    try {
        document = SVGpxDocument::read(path);
    } catch (const std::exception &error) {
        // Say why, rather than doing nothing without a word.
        alert.identifier = QStringLiteral("mapAssistant.gpxUnreadable");
        alert.informativeText = localizedString(QStringLiteral("GPX.unreadable.message")).arg(path) +
                                QStringLiteral("\n") + QString::fromUtf8(error.what());
        SVMacModalPrompts::runAlert(alert);
        return GpxResult::unreadable;
    }

    // A kind that was not asked for stays empty, so a file that holds only that kind counts as
    // having nothing to load.
    const RoutePoints locations = loadWaypoints ? SVMapRouteImport::locations(document) : RoutePoints();
    const RoutePoints points = loadTracks ? SVMapRouteImport::routePoints(document) : RoutePoints();
    if (locations.empty() && points.empty()) {
        alert.identifier = QStringLiteral("mapAssistant.gpxInvalid");
        const QString key = loadTracks && !loadWaypoints   ? QStringLiteral("GPX.invalid.message2")
                            : !loadTracks && loadWaypoints ? QStringLiteral("GPX.invalid.message3")
                                                           : QStringLiteral("GPX.invalid.message1");
        alert.informativeText = localizedString(key);
        SVMacModalPrompts::runAlert(alert);
        return GpxResult::nothingToLoad;
    }

    // One step, named by what was loaded (the fitting of the area that follows is part of it).
    platform::UndoGroupGuard step(undoManager(), QString(), platform::UndoGroupGuard::Placement::ownStep);
    // Asking for one kind alone removes the other. When both are asked for and the file has only
    // waypoints, the existing route stays.
    if (!locations.empty()) {
        setLocations(locations);
        if (!loadTracks)
            setRoutePoints(std::nullopt);
    }
    if (!points.empty()) {
        setRoutePoints(points);
        if (!loadWaypoints)
            setLocations(std::nullopt);
    }
    // Comes after both lists are set, so that the area is fitted to the new content.
    setEnclosingMapRectForRoute();
    // The step's name is known only now; a file that gave both kinds is named after the route.
    step.setActionName(
        localizedString(!points.empty() ? QStringLiteral("Load Travel Route") : QStringLiteral("Load Locations")));
    return GpxResult::loaded;
}
