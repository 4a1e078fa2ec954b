#include "SVMacAuthoringDocument.h"

#include "bottombar/SVMacBottomBarViewController.h"
#include "remote/SVRemoteWebServer.h"
#include "window/SVMacDocumentWindowController.h"

void SVMacAuthoringDocument::makeRouters()
{
    if (m_windowController)
        m_windowController->makeRouters();
    // The remote pages' volume slider follows the bottom bar's master volume.
    SVMacBottomBarViewController::setRemoteMasterVolumeHandler(
        [](double volume) { SVRemoteWebServer::shared().updateMasterVolumeSlider(volume); });
}
