/*
 * Turns the assistant's state into a map layer of the slideshow once the sheet is confirmed. ok()
 * takes one of two ways: a chosen custom image goes straight to setMap() through saveCustomMap(),
 * while a drawn map first passes through renderMap(), which writes a JPEG, and then
 * finishRender(). setMap() adds or edits the layer as one undo step. Failures are kept in
 * m_lastError and shown by presentError() with the sheet still open. m_isRendering spans the time
 * between ok() and finishRender() and keeps a second run from starting.
 */
#include "SVMacMapAssistantViewController.h"

#include "pane/SVMacModalPrompts.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "gpustage/SVTextureTileCache.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>

namespace {

// One runner for all controllers, returned by reference so that setSnapshotRunner() can replace
// it. While it tests false, renderMap() uses the platform's snapshotter.
SVMacMapAssistantViewController::SnapshotRunner &snapshotRunner()
{
    static SVMacMapAssistantViewController::SnapshotRunner runner;
    return runner;
}

// The tile cache is off while a map layer is added or edited, however the call ends.
class TextureTileCachePause {
public:
    TextureTileCachePause() { SVTextureTileCache::shared().setEnabled(false); }
    ~TextureTileCachePause() { SVTextureTileCache::shared().setEnabled(true); }
    TextureTileCachePause(const TextureTileCachePause &) = delete;
    TextureTileCachePause &operator=(const TextureTileCachePause &) = delete;
};

} // namespace

void SVMacMapAssistantViewController::setSnapshotRunner(SnapshotRunner runner)
{
    snapshotRunner() = std::move(runner);
}

// A custom map keeps the pixel size of its image; a drawn one gets its size from the stage, the
// map area and the zoom range.
QSize SVMacMapAssistantViewController::renderSize() const
{
    if (m_mapStyle.isCustom())
        return customMapSize();
    return m_mapArea.renderSize();
}

// Collects what the layer remembers of a drawn map, so that it can be edited again later. The
// rectangle is read once, so its four edges belong together. Custom images get their values in
// saveCustomMap().
SVMapObject::MapValues SVMacMapAssistantViewController::mapValues() const
{
    SVMapObject::MapValues values;
    const MapRect rect = m_mapArea.mapRect();
    values.map.sourceType = SVMapObject::MapLayerValues::SourceType::appleMapKit;
    values.map.mapType = m_mapStyle.mapType();
    values.map.showPOI = m_mapStyle.showPOI();
    values.map.zoomRange = m_mapArea.zoomRange();
    values.map.minX = rect.minX();
    values.map.maxX = rect.maxX();
    values.map.minY = rect.minY();
    values.map.maxY = rect.maxY();
    values.route.points = m_route.points();
    values.route.locations = m_route.locations();
    return values;
}

platform::MapSnapshotter::Options SVMacMapAssistantViewController::snapshotOptions(const MapRect &area,
                                                                                   const QSize &size, SVMapType type,
                                                                                   bool showsPointsOfInterest)
{
    platform::MapSnapshotter::Options options;
    options.rect = area;
    options.size = size;
    options.style = SVMapAssistantMapStyle::tileStyle(type);
    options.showsPointsOfInterest = showsPointsOfInterest;
    // The picture is drawn as a map of half its size in points at twice the resolution: names and lines
    // large enough to read on the stage, the detail of the area as the assistant showed it.
    options.pixelRatio = 2.0;
    return options;
}

// Draws an area at once and returns it, without touching the assistant's state. The zoom range of
// 0 means no room around the stage area: the whole of `area` counts as what fills the stage. An
// empty size or a failed drawing gives a null image, the latter with a log entry.
QImage SVMacMapAssistantViewController::drawMapPicture(const MapRect &area, SVMapType type, const QSizeF &stage)
{
    const QSize size = MapArea::renderSize(area, stage, 0.0);
    if (size.isEmpty())
        return {};
    QString error;
    const QImage picture = platform::MapSnapshotter::render(snapshotOptions(area, size, type, false),
                                                            *platform::OfflineWorldMap::shared(), &error);
    if (picture.isNull())
        platform::logGeneral().warning(QStringLiteral("A map's picture is not drawn: ") + error);
    return picture;
}

void SVMacMapAssistantViewController::renderMap(RenderCompletion completion)
{
    m_mapArea.saveToPrefs();
    const QSize size = m_mapArea.renderSize();
    // Taken together with the options before drawing starts, so the stored values describe the
    // picture that was drawn even if the user changes the map meanwhile.
    const SVMapObject::MapValues values = mapValues();
    const platform::MapSnapshotter::Options options =
        snapshotOptions(m_mapArea.mapRect(), size, m_mapStyle.mapType(), m_mapStyle.showPOI());

    // Settles once, on the main thread, whatever the snapshot delivers.
    auto settled = std::make_shared<bool>(false);
    // The callback may be copied, so the flag is shared between the copies; a flag captured by
    // value would let each copy settle once.
    auto finish = [completion = std::move(completion), values, settled](const QImage &image, const QString &error) {
        if (*settled)
            return;
        *settled = true;
        // Looked at before the image, because the branch without a stage size passes a null image
        // along with its own message.
        if (!error.isEmpty()) {
            completion(std::nullopt, Error{Error::Kind::rendering, error});
            return;
        }
        if (image.isNull()) {
            completion(std::nullopt,
                       Error{Error::Kind::rendering, localizedString(QStringLiteral("Nothing was drawn."))});
            return;
        }
        auto folder = std::make_shared<QTemporaryDir>();
        // The file must outlast this callback, since the completion receives only its URL; the
        // folder object would otherwise delete it on going out of scope.
        folder->setAutoRemove(false);
        const QString folderPath = folder->path();
        // The folder goes a while after the render, once the slideshow has copied the picture.
        platform::DispatchQueue::main().asyncAfter(std::chrono::milliseconds(folderRemovalDelayMilliseconds),
                                                   [folderPath] { QDir(folderPath).removeRecursively(); });
        if (!folder->isValid()) {
            completion(std::nullopt, Error{Error::Kind::saving, folder->errorString()});
            return;
        }
        const QString path = QDir(folderPath).filePath(QStringLiteral("Map.jpg"));
        QImageWriter writer(path, "jpg");
        writer.setQuality(jpegQuality);
        if (!writer.write(image)) {
            completion(std::nullopt, Error{Error::Kind::saving, writer.errorString()});
            return;
        }
        completion(RenderResult{QUrl::fromLocalFile(path), values}, std::nullopt);
    };

    if (size.isEmpty()) {
        // Posted rather than called, so that this failure too arrives after renderMap() has
        // returned.
        platform::DispatchQueue::main().async(
            [finish] { finish(QImage(), localizedString(QStringLiteral("The slideshow has no stage size."))); });
        return;
    }
    if (snapshotRunner()) {
        snapshotRunner()(options, finish);
        return;
    }
    // Held as a member so that it outlives this call; finishRender() releases it.
    m_snapshotter = std::make_unique<platform::MapSnapshotter>(options);
    m_snapshotter->start(finish);
}

// Edits the layer when mapObject() gives one and adds a new one otherwise. On false, m_lastError
// says why, which ok() and finishRender() rely on for their alerts.
bool SVMacMapAssistantViewController::setMap(const QUrl &url, const SVMapObject::MapValues &values)
{
    const auto document = this->document();
    const auto controller = document ? document->authoringController() : nullptr;
    if (!controller) {
        m_lastError.set(Error{Error::Kind::importing, localizedString(QStringLiteral("The slideshow is closed."))});
        return false;
    }
    const auto layer = mapObject();
    const TextureTileCachePause pause;
    // Declared after the pause and so destroyed first: the undo group closes while the tile cache
    // is still off.
    platform::UndoGroupGuard step(document->undoManager(), QString(), platform::UndoGroupGuard::Placement::ownStep);
    try {
        if (layer)
            controller->editMapObject(layer, url, values);
        else
            controller->addMapObject(url, values);
    } catch (const std::exception &error) {
        // Nothing was done, so nothing is named.
        m_lastError.set(Error{Error::Kind::importing, QString::fromUtf8(error.what())});
        return false;
    }
    step.setActionName(localizedString(layer ? QStringLiteral("Edit Map") : QStringLiteral("Add Map")));
    return true;
}

// Without a chosen image there is nothing to store, which counts as success and lets ok() close
// the sheet. The area is the whole image in pixels: 800 × 600 gives maxX 800 and maxY 600.
bool SVMacMapAssistantViewController::saveCustomMap()
{
    const auto url = m_mapStyle.customMapURL();
    if (!url)
        return true;
    const QSize size = customMapSize();
    SVMapObject::MapValues values;
    values.map.sourceType = SVMapObject::MapLayerValues::SourceType::customImage;
    values.map.mapType = SVMapType::custom;
    values.map.showPOI = false;
    values.map.minX = 0.0;
    values.map.maxX = size.width();
    values.map.minY = 0.0;
    values.map.maxY = size.height();
    values.route.points = m_route.points();
    values.route.locations = m_route.locations();
    return setMap(*url, values);
}

void SVMacMapAssistantViewController::ok()
{
    if (isRendering())
        return;
    if (QWidget *view = viewIfLoaded()) {
        // A text field that commits on losing focus does so here, before the values are read
        // below.
        if (QWidget *focused = view->window()->focusWidget())
            focused->clearFocus();
    }
    // Cleared first, so that an error found afterwards belongs to this attempt.
    m_lastError.set(std::nullopt);
    if (m_mapStyle.isCustom()) {
        if (saveCustomMap())
            dismiss();
        else if (lastError())
            presentError(*lastError());
        return;
    }
    // Set before renderMap(), because a runner may deliver at once; set afterwards, it would stay
    // true and block every later ok().
    m_isRendering.set(true);
    // A weak reference lets the controller go away during the drawing; the result is then dropped.
    const std::weak_ptr<platform::ViewController> weak = weak_from_this();
    renderMap([weak](const std::optional<RenderResult> &result, const std::optional<Error> &error) {
        if (const auto controller = std::static_pointer_cast<SVMacMapAssistantViewController>(weak.lock()))
            controller->finishRender(result, error);
    });
}

void SVMacMapAssistantViewController::finishRender(const std::optional<RenderResult> &result,
                                                   const std::optional<Error> &error)
{
    // The rendering state ends before the outcome is looked at, so after a failure the user can
    // press OK again.
    m_snapshotter.reset();
    m_isRendering.set(false);
    if (error || !result) {
        // The sheet stays open with the user's edits.
        m_lastError.set(error.value_or(Error{Error::Kind::rendering, QString()}));
        presentError(*lastError());
        return;
    }
    // The picture exists by now, but the layer can still fail, for example when the slideshow was
    // closed during the drawing.
    if (!setMap(result->file, result->values)) {
        presentError(lastError().value_or(Error{Error::Kind::importing, QString()}));
        return;
    }
    dismiss();
}

// The headline is the same for every failure; the error's own message goes into the smaller text.
void SVMacMapAssistantViewController::presentError(const Error &error)
{
    SVMacModalPrompts::Alert alert;
    alert.identifier = QStringLiteral("mapAssistant.okFailed");
    alert.icon = QMessageBox::Critical;
    alert.message = localizedString(QStringLiteral("The map could not be made."));
    alert.informativeText = error.message();
    alert.buttons = {QStringLiteral("OK")};
    alert.parent = alertParent();
    SVMacModalPrompts::runAlert(alert);
}
