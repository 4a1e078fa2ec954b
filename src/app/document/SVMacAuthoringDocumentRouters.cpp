#include "SVMacAuthoringDocument.h"

#include "bottombar/SVMacBottomBarViewController.h"
#include "remote/SVRemoteWebServer.h"
#include "window/SVMacDocumentWindowController.h"

void SVMacAuthoringDocument::makeRouters()
{
    if (m_windowController)
        m_windowController->makeRouters();
    // Closing the document stops a running playback at once.
    std::weak_ptr<SVMacAuthoringDocument> weak = std::static_pointer_cast<SVMacAuthoringDocument>(shared_from_this());
    stopRunningPlayback = [weak] {
        if (auto document = weak.lock())
            document->stopPlayback();
    };
    // The remote pages' volume slider follows the bottom bar's master volume.
    SVMacBottomBarViewController::setRemoteMasterVolumeHandler(
        [](double volume) { SVRemoteWebServer::shared().updateMasterVolumeSlider(volume); });
}
