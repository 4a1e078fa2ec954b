/*
 * Opens a modal sheet in which a map is made or changed, and holds the sheet's state: map area,
 * map style, route, zoom scale and a private undo manager. The menu handler leads to mapAssistant,
 * which picks the selected map if there is one, then to showSheet, which builds the controller
 * through make and presents it. Values for a new map come from the preferences, and dismiss writes
 * the last zoom range and map type back there for the next one. Changes register themselves
 * through recordUndo under the object they belong to, and dismiss clears the undo manager by those
 * same objects.
 */
#include "SVMacMapAssistantViewController.h"

#include "SVMapAssistantPreferences.h"

#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVPaneContext.h"
#include "pane/SVPaneHandlers.h"
#include "preferences/SVAppPreferences.h"

#include "SVAuthoringDocument.h"
#include "controllers/SVMapObjectsController.h"
#include "controllers/SVSlideshowController.h"
#include "document/SVMediaFileRef.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/maptiles/OnlineMapTileSource.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <algorithm>
#include <cmath>

const QString SVMacMapAssistantViewController::stringTable = QStringLiteral("SVMacMapAssistantViewController");

QString SVMacMapAssistantViewController::localizedString(const QString &key)
{
    return platform::localized(key, stringTable);
}

// The range check comes before the cast, so a raw value such as 3 or -1 gives nullopt and never an
// EditMode without a name.
std::optional<SVMacMapAssistantViewController::EditMode> SVMacMapAssistantViewController::editModeFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<EditMode>(raw);
}

// Joins a translated sentence and, after a space, the underlying error as it stands. With an empty
// underlying error the sentence ends without a trailing space, and a cancelled drawing never shows
// a detail.
QString SVMacMapAssistantViewController::Error::message() const
{
    switch (kind) {
    case Kind::rendering:
        return localizedString(QStringLiteral("The map could not be drawn.")) +
               (underlyingError.isEmpty() ? QString() : QStringLiteral(" ") + underlyingError);
    case Kind::saving:
        return localizedString(QStringLiteral("The map picture could not be saved.")) +
               (underlyingError.isEmpty() ? QString() : QStringLiteral(" ") + underlyingError);
    case Kind::cancelled:
        return localizedString(QStringLiteral("The map was not drawn."));
    case Kind::importing:
        return localizedString(QStringLiteral("The map could not be added to the slideshow.")) +
               (underlyingError.isEmpty() ? QString() : QStringLiteral(" ") + underlyingError);
    }
    return {};
}

// ---- Opening ----

HVMenuItemHandlers SVMacMapAssistantViewController::menuItemHandlers(const SVPaneContext &context)
{
    return {panehandlers::handler(
        context, QStringLiteral("slideshow.map-assistant"), [](const SVPaneContext &context, QAction &) {
            // The cast gives null when the document is gone or of another class, and mapAssistant
            // then returns without opening anything.
            mapAssistant(std::dynamic_pointer_cast<SVMacAuthoringDocument>(context.lockedDocument()));
        })};
}

void SVMacMapAssistantViewController::mapAssistant(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (!document || !document->slideshowController())
        return;
    std::shared_ptr<SVMapObject> map;
    // An existing map is edited when exactly one object is selected and it is an SVMapObject. With
    // none, two or more selected, or an object of another class, map stays null and the sheet
    // starts a new map.
    if (const auto &maps = document->slideshowController()->mapObjectsController();
        maps && maps->selectedObjectCount() == 1) {
        const auto selected = maps->selectedObjects();
        if (!selected.empty())
            map = std::dynamic_pointer_cast<SVMapObject>(selected.front());
    }
    showSheet(map, document);
}

void SVMacMapAssistantViewController::showSheet(const std::shared_ptr<SVMapObject> &mapObject,
                                                const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    if (!document || !document->slideshowController())
        return;
    QWidget *window = documentWindow(*document);
    if (!window)
        return;
    if (document->hooks().reportEvent)
        document->hooks().reportEvent(QStringLiteral("show.mapAssistant"), {});
    platform::logGeneral().debug(QStringLiteral("usage event show.mapAssistant"));
    // The drawn map asks the tile server the preferences name, if any, as the sheet opens; none: the
    // offline world map alone.
    platform::setDefaultOnlineTileTemplate(
        platform::prefs().valueOrDefault(SVAppPreferences::shared().mapTileURLTemplate).toString());
    const auto controller = make(mapObject, document, window);
    controller->presentAsSheet(window);
}

// Construction has two steps because weak_from_this and shared_from_this work only once a
// shared_ptr owns the object. Anything in the set-up that needs them must therefore stay in setUp
// and not move into the constructor.
std::shared_ptr<SVMacMapAssistantViewController>
SVMacMapAssistantViewController::make(const std::shared_ptr<SVMapObject> &mapObject,
                                      const std::shared_ptr<SVAuthoringDocument> &document, QWidget *window)
{
    auto controller = std::make_shared<SVMacMapAssistantViewController>();
    controller->setUp(mapObject, document, window);
    return controller;
}

SVMacMapAssistantViewController::SVMacMapAssistantViewController()
    : m_searchController(std::make_unique<SVMacMapSearchController>()),
      m_undoManager(std::make_shared<platform::UndoManager>())
{
}

SVMacMapAssistantViewController::~SVMacMapAssistantViewController()
{
    // The gesture must not reach for a manager that goes with it.
    if (m_gesture)
        m_gesture->cancel();
    m_gesture.reset();
}

// The shared pointer comes from the base class, hence the cast down. Calling this on a controller
// that no shared_ptr owns, or from the constructor, throws std::bad_weak_ptr.
std::shared_ptr<SVMacMapAssistantViewController> SVMacMapAssistantViewController::self()
{
    return std::static_pointer_cast<SVMacMapAssistantViewController>(shared_from_this());
}

// Fills the state from the given map object, or from the remembered defaults when it is null. That
// null also decides m_isEditing, so it must be settled here, before the view is built.
void SVMacMapAssistantViewController::setUp(const std::shared_ptr<SVMapObject> &mapObject,
                                            const std::shared_ptr<SVAuthoringDocument> &document, QWidget *window)
{
    m_document = document;
    m_mapArea.setDocument(document);
    m_mapObject = mapObject;
    m_isEditing = mapObject != nullptr;
    m_window = window;

    if (mapObject) {
        const auto &map = mapObject->mapValues().map;
        m_mapStyle.setMapType(map.mapType);
        m_mapStyle.setShowPOI(map.showPOI);
        if (map.mapType == SVMapType::custom) {
            // A custom map without a working file gets no URL but keeps its custom type.
            const auto &file = mapObject->workingFileRef();
            m_mapStyle.setCustomMapURL(file ? file->url() : std::nullopt);
        }
    } else {
        SVMapType type = defaultMapType();
        // dismiss remembers whatever type was last in use, custom included, but no image is
        // remembered with it. A new map therefore starts with the standard light style in that
        // case.
        if (type == SVMapType::custom)
            type = SVMapType::standardLight;
        m_mapStyle.setMapType(type);
        m_mapStyle.setShowPOI(defaultShowPOI());
    }
    // A custom image gets no zoom range here. For a drawn map, a missing, infinite or NaN stored
    // range falls back to the remembered default.
    if (!m_mapStyle.isCustom()) {
        const std::optional<double> stored = mapObject ? mapObject->zoomRange() : std::nullopt;
        m_mapArea.setZoomRange(stored && std::isfinite(*stored) ? *stored : defaultZoomRange());
    }
    setInitialMapRect(mapObject, document);
    if (mapObject) {
        m_route.setPoints(mapObject->points());
        m_route.setLocations(mapObject->locations());
    }
    // Last, so that none of the settings above is an undoable change.
    installUndoObserversForMapArea();
    installUndoObserversForMapStyle();
}

QWidget *SVMacMapAssistantViewController::loadView()
{
    QWidget *root = makeMapAssistantRootView(*this);
    // The view takes nine tenths of the document window, with fractions cut off: a window of 1005
    // by 745 gives 904 by 670.
    if (m_window)
        root->resize(int(m_window->width() * 0.9), int(m_window->height() * 0.9));
    // The document window's Edit menu does not reach into the sheet: the sheet undoes its own steps.
    const std::weak_ptr<platform::ViewController> weak = weak_from_this();
    // Each action is a child of the root view and goes with it. It holds the controller weakly, so
    // a shortcut that fires after the controller has gone does nothing, and the view does not keep
    // the controller alive.
    const auto addKey = [root, weak](const char *name, QKeySequence::StandardKey key,
                                     void (SVMacMapAssistantViewController::*perform)()) {
        auto *action = new QAction(root);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        // The shortcut works while the root view or one of its descendants has the focus, which
        // keeps these keys from acting in other windows.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(action, &QAction::triggered, root, [weak, perform] {
            if (const auto controller = std::static_pointer_cast<SVMacMapAssistantViewController>(weak.lock()))
                (controller.get()->*perform)();
        });
        root->addAction(action);
    };
    addKey("SVMacMapAssistantViewController.undo", QKeySequence::Undo, &SVMacMapAssistantViewController::undo);
    addKey("SVMacMapAssistantViewController.redo", QKeySequence::Redo, &SVMacMapAssistantViewController::redo);
    return root;
}

void SVMacMapAssistantViewController::viewWillAppear()
{
    SVModalSheetController::viewWillAppear();
    // loadView sized the root view; this gives the sheet around it the same nine tenths of the
    // document window, measured anew each time the sheet is about to appear.
    if (sheet() && m_window)
        sheet()->resize(int(m_window->width() * 0.9), int(m_window->height() * 0.9));
}

// Once the view is loaded, alerts belong to the window that holds it, so they appear over the
// sheet; before that, the document window takes them.
QWidget *SVMacMapAssistantViewController::alertParent() const
{
    if (QWidget *view = viewIfLoaded())
        return view->window();
    return m_window;
}

// ---- State ----

void SVMacMapAssistantViewController::setZoomScale(double scale)
{
    // Zero, negative and non-finite scales are dropped and the old scale stays. The limits are not
    // applied here; a caller that needs them goes through clampedZoomScale first.
    if (!std::isfinite(scale) || scale <= 0.0)
        return;
    m_zoomScale.set(scale);
}

double SVMacMapAssistantViewController::clampedZoomScale(double scale) const
{
    if (!std::isfinite(scale))
        return zoomScale();
    // std::clamp is undefined when its lower bound exceeds the upper one, so the upper bound is
    // raised to the minimum if need be. With a minimum of 0.5 and a maximum of 0.3, every scale
    // gives 0.5.
    return std::clamp(scale, minZoomScale(), std::max(minZoomScale(), maxZoomScale()));
}

// ---- Remembered defaults ----

double SVMacMapAssistantViewController::defaultZoomRange() const
{
    const auto &rows = SVMapAssistantPreferences::shared();
    bool ok = false;
    const double value = platform::prefs().valueOrDefault(rows.defaultZoomRange).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return MapArea::defaultZoomRange;
    // The setter stores any finite number, so the limits are applied here, on reading.
    return std::clamp(value, MapArea::minimumZoomRange, MapArea::maximumZoomRange);
}

void SVMacMapAssistantViewController::setDefaultZoomRange(double zoomRange)
{
    if (std::isfinite(zoomRange))
        platform::prefs().setValue(SVMapAssistantPreferences::shared().defaultZoomRange, zoomRange);
}

SVMapType SVMacMapAssistantViewController::defaultMapType() const
{
    bool ok = false;
    const qint64 raw =
        platform::prefs().valueOrDefault(SVMapAssistantPreferences::shared().defaultMapType).toLongLong(&ok);
    // A value that is no number, or a number that matches no map type, gives the standard light
    // map.
    return ok ? SVMapType::fromRawValue(raw).value_or(SVMapType::standardLight) : SVMapType::standardLight;
}

void SVMacMapAssistantViewController::setDefaultMapType(SVMapType type)
{
    platform::prefs().setValue(SVMapAssistantPreferences::shared().defaultMapType, type.rawValue());
}

bool SVMacMapAssistantViewController::defaultShowPOI() const
{
    return platform::prefs().valueOrDefault(SVMapAssistantPreferences::shared().defaultShowPOI).toBool();
}

void SVMacMapAssistantViewController::setDefaultShowPOI(bool show)
{
    platform::prefs().setValue(SVMapAssistantPreferences::shared().defaultShowPOI, show);
}

bool SVMacMapAssistantViewController::isQuickHelpExpanded() const
{
    return platform::prefs().valueOrDefault(SVMapAssistantPreferences::shared().isQuickHelpExpanded).toBool();
}

void SVMacMapAssistantViewController::setQuickHelpExpanded(bool expanded)
{
    platform::prefs().setValue(SVMapAssistantPreferences::shared().isQuickHelpExpanded, expanded);
    // The value lives in the preferences and not in a published member, so the change is announced
    // by hand. It is sent after the write, so an observer that reads at once gets the new value.
    objectWillChange.send();
}

// ---- Undo ----

void SVMacMapAssistantViewController::beginEditingGesture()
{
    if (!m_gesture)
        m_gesture.emplace(m_undoManager.get());
    m_gesture->begin();
}

void SVMacMapAssistantViewController::endEditingGesture()
{
    if (!m_gesture)
        return;
    m_gesture->commit();
    m_gesture.reset();
}

void SVMacMapAssistantViewController::cancelEditingGesture()
{
    if (!m_gesture)
        return;
    m_gesture->cancel();
    m_gesture.reset();
}

bool SVMacMapAssistantViewController::isEditingGestureActive() const
{
    return m_gesture && m_gesture->isActive();
}

void SVMacMapAssistantViewController::undo()
{
    replay(true);
}

void SVMacMapAssistantViewController::redo()
{
    replay(false);
}

void SVMacMapAssistantViewController::replay(bool undoing)
{
    // Nothing is replayed in the middle of a gesture, whose undo group is still open, nor while a
    // render is running.
    if (!m_undoManager || isEditingGestureActive() || isRendering())
        return;
    if (undoing ? !m_undoManager->canUndo() : !m_undoManager->canRedo())
        return;
    // Replay is started from a Qt signal, and an exception must not travel through Qt's signal
    // delivery. A failed step is logged and the sheet goes on.
    try {
        if (undoing)
            m_undoManager->undo();
        else
            m_undoManager->redo();
    } catch (const std::exception &error) {
        platform::logGeneral().warning(QStringLiteral("SVMacMapAssistantViewController.replay(undoing:) ") +
                                       QString::fromUtf8(error.what()));
    }
}

// Registers restore as the step that takes a change back. The target matters: dismiss clears the
// actions of this controller, m_mapArea, m_mapStyle and m_route, so a step registered under
// another target would outlive the sheet's clean-up. An empty actionKey leaves the action name
// alone.
void SVMacMapAssistantViewController::recordUndo(const void *target, const QString &tag, const QString &actionKey,
                                                 std::function<void(SVMacMapAssistantViewController &)> restore)
{
    if (!m_undoManager)
        return;
    // The controller owns the undo manager, which keeps this closure; a strong pointer here would
    // form a cycle and neither would be freed.
    const std::weak_ptr<platform::ViewController> weak = weak_from_this();
    m_undoManager->registerUndo(target, tag, [weak, restore = std::move(restore)] {
        if (const auto controller = std::static_pointer_cast<SVMacMapAssistantViewController>(weak.lock()))
            restore(*controller);
    });
    if (!actionKey.isEmpty())
        nameAction(actionKey);
}

void SVMacMapAssistantViewController::nameAction(const QString &key)
{
    if (m_undoManager)
        m_undoManager->setActionName(localizedString(key));
}

// ---- Closing ----

void SVMacMapAssistantViewController::cancel()
{
    SVModalSheetController::ok();
}

void SVMacMapAssistantViewController::dismiss()
{
    m_snapshotter.reset();
    // The open gesture is ended before the actions are removed, so that no group is still being
    // recorded while the manager is cleared.
    cancelEditingGesture();
    if (m_undoManager) {
        m_undoManager->removeAllActions(this);
        m_undoManager->removeAllActions(&m_mapArea);
        m_undoManager->removeAllActions(&m_mapStyle);
        m_undoManager->removeAllActions(&m_route);
    }
    // These two values are what setUp reads for the next new map. They are stored before the base
    // class closes the sheet, while the state is certain to be there.
    setDefaultZoomRange(m_mapArea.zoomRange());
    setDefaultMapType(m_mapStyle.mapType());
    SVModalSheetController::dismiss();
}
