#include "SVMacStoryboardVisualView.h"

#include "stage/SVMacZoomWarningPopoverView.h"

#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"

namespace {

constexpr double zoomWarningLimit = 0.6;

} // namespace

SVMacStoryboardVisualView::SVMacStoryboardVisualView(const std::shared_ptr<SVVisualObject> &visualObject,
                                                     QWidget *parent)
    : QWidget(parent), m_visualObject(visualObject)
{
    setObjectName(QStringLiteral("SVMacStoryboardVisualView"));
}

void SVMacStoryboardVisualView::updateAuthoringState()
{
    SVVisualObject *layer = m_visualObject.get();
    if (!dynamic_cast<SVImageObject *>(layer) || dynamic_cast<SVTextObject *>(layer) ||
        dynamic_cast<SVMapObject *>(layer))
        return;
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(layer->parent());
    if (slide && slide->suppressWarnings())
        return;
    using State = SVMediaObject::AuthoringState;
    if (layer->authoringState() > State::zoomWarning)
        return;
    const bool oversized = layer->maxZoom() < zoomWarningLimit && !layer->isInSmartGroup();
    layer->setAuthoringState(oversized ? State::zoomWarning : State::ok);
}

platform::HVPopover *SVMacStoryboardVisualView::clickAlertIcon()
{
    if (!m_visualObject || m_visualObject->authoringState() != SVMediaObject::AuthoringState::zoomWarning)
        return nullptr;
    return SVMacZoomWarningPopoverView::showPopover(m_visualObject, *this);
}
