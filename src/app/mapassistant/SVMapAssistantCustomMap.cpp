// The custom map image of the map assistant: choosing it, its size and zoom, turning presses on it into
// editing gestures, and committing it on OK.

#include "SVMapAssistantCustomMap.h"

#include "SVMacMapAssistantViewController.h"
#include "SVMapImageGesture.h"
#include "pane/SVMacModalPrompts.h"

#include "document/SVTypeIdentifier.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace {

using Controller = SVMacMapAssistantViewController;

using ImageFileFacts = SVMapAssistantCustomMap::ImageFileFacts;

// A text of the sheet's table, with its English text for a table that lacks the key.
QString text(const char *key, const char *english)
{
    // The key is looked up with its English text along, so a table without the key still yields a
    // readable sentence.
    return platform::localized(QString::fromLatin1(key), Controller::stringTable, QStringLiteral("-custom"), QString(),
                               QString::fromUtf8(english));
}

void refuseImage(QWidget *parent, const QString &identifier, const QString &message, const QUrl &url)
{
    SVMacModalPrompts::Alert alert;
    alert.identifier = identifier;
    alert.icon = QMessageBox::Critical;
    alert.message = message;
    alert.informativeText = url.toLocalFile();
    alert.buttons = {Controller::localizedString(QStringLiteral("OK"))};
    alert.parent = parent;
    SVMacModalPrompts::runAlert(alert);
}

} // namespace

const QString SVMapAssistantCustomMap::unreadableAlert = QStringLiteral("SVMacMapAssistant.customMap.unreadable");
const QString SVMapAssistantCustomMap::tooLargeAlert = QStringLiteral("SVMacMapAssistant.customMap.tooLarge");
const QString SVMapAssistantCustomMap::replacesRouteAlert = QStringLiteral("SVMacMapAssistant.customMap.replacesRoute");

// Works in two passes: the first asks for the size of each picture, the second decodes only the
// biggest one, and only when the caller wants to know whether it decodes.
SVMapAssistantCustomMap::ImageFileFacts SVMapAssistantCustomMap::imageFileFacts(const QString &path, bool decode)
{
    ImageFileFacts facts;
    QImageReader reader(path);
    // The content decides the format, so a picture with a wrong file suffix is still recognised.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return facts;
    // A count of zero or less, from a format that does not tell it, still leaves the first picture
    // to be looked at.
    const int count = std::max(1, reader.imageCount());
    int biggest = 0;
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        const QSize size = reader.size();
        // The areas are multiplied in 64 bits, as 70000 by 70000 is already beyond an int. Of
        // equally large pictures the first is kept.
        if (size.isValid() && qint64(size.width()) * size.height() > qint64(facts.size.width()) * facts.size.height()) {
            facts.size = size;
            biggest = index;
        }
    }
    if (facts.size.isEmpty()) {
        facts.size = QSize();
        return facts;
    }
    // The reader refuses pictures larger than its allocation limit; the sheet and the stage would too.
    const qint64 bytes = qint64(facts.size.width()) * facts.size.height() * 4;
    // Counted at four bytes a pixel against a limit in megabytes, where 0 means no limit. With a
    // limit of 256, a picture of 8192 by 8192 takes exactly 268435456 bytes and still passes.
    facts.exceedsAllocationLimit =
        QImageReader::allocationLimit() > 0 && bytes > qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (decode && !facts.exceedsAllocationLimit) {
        // A fresh reader, because the loop above may have left the first one at a later picture
        // than the biggest.
        QImageReader decoder(path);
        decoder.setDecideFormatFromContent(true);
        if (biggest > 0)
            decoder.jumpToImage(biggest);
        facts.decodes = !decoder.read().isNull();
    }
    return facts;
}

void SVMacMapAssistantViewController::selectCustomMap()
{
    const SVMapType previous = m_mapStyle.mapType();
    platform::HVOpenPanel::Options options;
    options.title = QStringLiteral("Select Map Image");
    options.buttonLabel = QStringLiteral("Select");
    options.allowedNameFilters = SVTypeIdentifier::namePatterns(SVTypeIdentifier::image);
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    std::optional<QUrl> chosen;
    // The callback writes to locals by reference, so it has to run before presentModal() returns;
    // the check below relies on what it left there.
    platform::HVOpenPanel::presentModal(alertParent(), options, [&](const QList<QUrl> &urls) {
        chosen = urls.first();
        setCustomMapImage(*chosen);
    });
    // Cancelled, or the image was refused: the map stays what it was.
    const bool taken = chosen && m_mapStyle.isCustom() && m_mapStyle.customMapURL() == chosen;
    // The type is put back only if it changed while the panel was open, so a plain Cancel writes
    // nothing.
    if (!taken && m_mapStyle.mapType() != previous)
        m_mapStyle.setMapType(previous);
}

// All checks and the question to the user come before the first change, so a refusal leaves the
// style, the area and the route as they were.
void SVMacMapAssistantViewController::setCustomMapImage(const QUrl &url)
{
    const ImageFileFacts facts = SVMapAssistantCustomMap::imageFileFacts(url.toLocalFile(), true);
    // Tested before `decodes`, which stays false for a picture over the limit because it is never
    // decoded; the other order would report such a file as unreadable.
    if (facts.exceedsAllocationLimit) {
        refuseImage(alertParent(), SVMapAssistantCustomMap::tooLargeAlert,
                    text("CustomMap.tooLarge.message", "The image is too large to be used as a map."), url);
        return;
    }
    if (facts.size.isEmpty() || !facts.decodes) {
        refuseImage(alertParent(), SVMapAssistantCustomMap::unreadableAlert,
                    text("CustomMap.unreadable.message", "The image cannot be read."), url);
        return;
    }
    // Image positions mean nothing on a drawn map and the reverse: the route and the locations go, once the
    // user agrees.
    if (m_route.hasPoints() || m_route.hasLocations()) {
        SVMacModalPrompts::Alert alert;
        alert.identifier = SVMapAssistantCustomMap::replacesRouteAlert;
        alert.icon = QMessageBox::Warning;
        alert.message = text("CustomMap.replacesRoute.title", "Use the image as the map?");
        alert.informativeText = text("CustomMap.replacesRoute.message",
                                     "The route and the locations lie on the drawn map: they are removed.");
        alert.buttons = {text("CustomMap.replacesRoute.button", "Use Image"),
                         localizedString(QStringLiteral("Cancel"))};
        alert.parent = alertParent();
        // Only 0, the place of "Use Image" in the button list, goes on.
        if (SVMacModalPrompts::runAlert(alert) != 0)
            return;
    }
    // The guard lives to the end of the method, so the image, the area and the removal of route
    // and locations are undone together.
    const platform::UndoGroupGuard step(undoManager(), localizedString(QStringLiteral("Custom Map")),
                                        platform::UndoGroupGuard::Placement::ownStep);
    m_mapStyle.setCustomMapURL(url);
    // The room around the stage area first: a change of it fits the map area around the stage area again.
    setZoomRange(0.0);
    // On a custom map the map area is in image pixels: a picture of 4000 by 3000 becomes (0, 0,
    // 4000, 3000). The limits of setMapRect() hold here too, so a side below minimumMapSide is
    // enlarged.
    m_mapArea.setMapRect(MapRect{0.0, 0.0, double(facts.size.width()), double(facts.size.height())});
    // The type last, so that undoing it comes first: leaving the image for the drawn map starts that at its
    // starting area, and the area's own undo then puts back the one from before the image.
    m_mapStyle.setMapType(SVMapType::custom);
    if (m_route.points())
        setRoutePoints(std::nullopt);
    if (m_route.locations())
        setLocations(std::nullopt);
}

// Reads the file again at each call, but without decoding it. A missing URL or an unreadable file
// gives 0 by 0 rather than QSize's invalid -1 by -1.
QSize SVMacMapAssistantViewController::customMapSize() const
{
    const std::optional<QUrl> &url = m_mapStyle.customMapURL();
    if (!url)
        return QSize(0, 0);
    const QSize size = SVMapAssistantCustomMap::imageFileFacts(url->toLocalFile(), false).size;
    return size.isValid() ? size : QSize(0, 0);
}

void SVMacMapAssistantViewController::setIntialZoomScaleForCustomMap()
{
    if (!m_mapStyle.isCustom() || !m_mapStyle.customMapURL())
        return;
    const QSize size = customMapSize();
    // A quotient that is infinite, NaN, zero or negative, as an empty size or frame can give,
    // counts as 1.
    const auto validated = [](double quotient) { return std::isfinite(quotient) && quotient > 0 ? quotient : 1.0; };
    const double sx = validated(scrollViewFrame.width() / size.width());
    const double sy = validated(scrollViewFrame.height() / size.height());
    // The smaller quotient shows the whole image: a frame of 800 by 600 and an image of 4000 by
    // 2000 give 0.2 and 0.3, so the zoom is 0.2.
    setZoomScale(std::min(sx, sy));
}

// The reverse of viewPoint() for a custom map: at zoom 0.5 a press at (200, 100) is the image
// position (400, 200).
QPointF SVMacMapAssistantViewController::imagePoint(const QPointF &viewPoint, bool clippedToValidRange) const
{
    const double zoom = zoomScale();
    QPointF point(viewPoint.x() / zoom, viewPoint.y() / zoom);
    if (clippedToValidRange) {
        const MapRect image = m_mapArea.mapRect();
        // A point outside the image moves to its nearest edge. The extent is kept from going below
        // 0 because std::clamp needs its upper bound not to lie under the lower one.
        point.setX(std::clamp(point.x(), image.x, image.x + std::max(0.0, image.width)));
        point.setY(std::clamp(point.y(), image.y, image.y + std::max(0.0, image.height)));
    }
    return point;
}

// Chooses a gesture from the edit mode, the modifiers and what lies under the press.
// mouseDraggedInCustomMap() and mouseUpInCustomMap() then feed the same gesture until the release
// drops it.
void SVMacMapAssistantViewController::mouseDownInCustomMap(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers)
{
    using Kind = SVMapImageGesture::Kind;
    const QPointF point = imagePoint(viewPoint);
    const RoutePoint position = RoutePoint::custom(point.x(), point.y());
    // Ctrl deletes what is under the press, Alt bends the segment under it.
    const bool deletes = modifiers.testFlag(Qt::ControlModifier);
    const bool bends = modifiers.testFlag(Qt::AltModifier);

    std::optional<std::pair<Kind, qsizetype>> chosen;
    switch (editMode()) {
    case EditMode::locations:
        if (const std::optional<qsizetype> hit = indexForLocation(position)) {
            chosen = {deletes ? Kind::deleteLocation : Kind::moveLocation, *hit};
            locationIndex = *hit;
        } else {
            chosen = {Kind::addLocation, 0};
        }
        break;
    case EditMode::route:
        // Points are tried before segments: a route point also lies on the segments it joins, and
        // would otherwise never be grabbed.
        if (const std::optional<qsizetype> hit = indexForRoutePoint(position)) {
            chosen = {deletes ? Kind::deleteRoutePoint : Kind::moveRoutePoint, *hit};
            routePointIndex = *hit;
        } else if (const std::optional<qsizetype> s = segment(position, segmentTolerance)) {
            // A press on segment 2, which joins points 2 and 3, inserts the new point at index 3,
            // between them. Bending takes the number of the segment itself.
            chosen = bends ? std::pair{Kind::bendRouteSegment, *s} : std::pair{Kind::insertRoutePoint, *s + 1};
        } else {
            chosen = {Kind::addRoutePoint, 0};
        }
        break;
    case EditMode::map:
        break;
    }
    if (chosen)
        customMapGesture = SVMapImageGesture::make(chosen->first, self(), chosen->second);
    // Everything from here to the release is one undo step, in every mode.
    beginEditingGesture();
    // Passed on only after the undo step has begun, so that what the press itself changes belongs
    // to the step.
    if (customMapGesture)
        customMapGesture->mouseDown(point);
}

void SVMacMapAssistantViewController::mouseDraggedInCustomMap(const QPointF &viewPoint)
{
    if (customMapGesture)
        customMapGesture->mouseDragged(imagePoint(viewPoint));
}

// The gesture gets the release first, then the state of this press is cleared, and the undo step
// closes last so that an edit made on release is still part of it.
void SVMacMapAssistantViewController::mouseUpInCustomMap(const QPointF &viewPoint)
{
    if (customMapGesture)
        customMapGesture->mouseUp(imagePoint(viewPoint));
    locationIndex.reset();
    routePointIndex.reset();
    bendSegmentIndex.reset();
    customMapGesture.reset();
    endEditingGesture();
}
