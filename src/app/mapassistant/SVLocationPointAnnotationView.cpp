/*
 * Gives a location's view its way-point picture, with no offset from the point, and its opacity by
 * edit mode.
 */
#include "SVLocationPointAnnotationView.h"

#include "SVMapAssistantImages.h"

void SVLocationPointAnnotationView::render()
{
    setImage(SVMapAssistantImages::image(QStringLiteral("map-assistant-way-point")));
    setCenterOffset({0.0, 0.0});
}

double SVLocationPointAnnotationView::alpha(EditMode mode) const
{
    return mode == EditMode::locations ? 1.0 : 0.16;
}
