/*
 * Shows a route point's marker and keeps it in step with the annotation's waypoint flag. Setting
 * an annotation subscribes to the flag and draws at once; a later change only queues a render on
 * the main queue, which reads the flag afresh. The edit mode affects only the opacity, not the
 * image.
 */
#include "SVRoutePointAnnotationView.h"

#include "SVMapAssistantImages.h"
#include "SVRoutePointAnnotation.h"

#include "platform/foundation/DispatchQueue.h"

SVRoutePointAnnotationView::SVRoutePointAnnotationView(std::shared_ptr<SVMapPointAnnotation> annotation,
                                                       QString reuseIdentifier)
    : SVMapAnnotationView(nullptr, std::move(reuseIdentifier))
{
    // The base starts with no annotation so that this class's own override runs here, which also
    // subscribes to the flag and draws the first marker.
    setAnnotation(std::move(annotation));
}

void SVRoutePointAnnotationView::setAnnotation(std::shared_ptr<SVMapPointAnnotation> annotation)
{
    SVMapAnnotationView::setAnnotation(annotation);
    const auto point = std::dynamic_pointer_cast<SVRoutePointAnnotation>(annotation);
    if (!point)
        return;
    // Replacing the token ends the subscription to the annotation shown before.
    m_observer = point->isWaypointProperty().sink(
        [later = laterRender()](const bool &) { platform::DispatchQueue::main().async(later); });
    render();
}

void SVRoutePointAnnotationView::render()
{
    const auto point = std::dynamic_pointer_cast<SVRoutePointAnnotation>(annotation());
    if (!point)
        return;
    // The flag as stored now, whatever the announcement that scheduled this said.
    setImage(SVMapAssistantImages::image(point->isWaypoint() ? QStringLiteral("map-assistant-way-point")
                                                             : QStringLiteral("map-assistant-track-point")));
    setCenterOffset({0.0, 0.0});
}

double SVRoutePointAnnotationView::alpha(EditMode mode) const
{
    return mode == EditMode::route ? activeAlpha : inactiveAlpha;
}
