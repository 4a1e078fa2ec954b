/*
 * Ties a plain widget to its layer's warning: the state is worked out by the storyboard cell's
 * shared function and read back from the layer, so clickAlertIcon() goes by whatever
 * updateAuthoringState() or others last left there.
 */
#include "SVMacStoryboardVisualView.h"

#include "SVMacStoryboardLayerView.h"

#include "stage/SVMacZoomWarningPopoverView.h"

#include "layers/SVVideoObject.h"

SVMacStoryboardVisualView::SVMacStoryboardVisualView(const std::shared_ptr<SVVisualObject> &visualObject,
                                                     QWidget *parent)
    : QWidget(parent), m_visualObject(visualObject)
{
    setObjectName(QStringLiteral("SVMacStoryboardVisualView"));
}

void SVMacStoryboardVisualView::updateAuthoringState()
{
    // Only pictures here: a video's warning needs its cell's measure of the slide.
    if (m_visualObject && !dynamic_cast<SVVideoObject *>(m_visualObject.get()))
        SVMacStoryboardLayerView::updateAuthoringState(*m_visualObject, 1.0);
}

platform::HVPopover *SVMacStoryboardVisualView::clickAlertIcon()
{
    // Without a layer, or in another state, no popover opens.
    if (!m_visualObject || m_visualObject->authoringState() != SVMediaObject::AuthoringState::zoomWarning)
        return nullptr;
    return SVMacZoomWarningPopoverView::showPopover(m_visualObject, *this);
}
