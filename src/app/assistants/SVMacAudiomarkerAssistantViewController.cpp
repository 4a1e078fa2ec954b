/*
 * Takes requests for the audio marker sheet and, when the audio object leads to an authoring
 * document with a window, logs them without opening anything.
 */
#include "SVMacAudiomarkerAssistantViewController.h"

#include "shell/SVMacAuthoringDocument.h"
#include "window/SVMacDocumentWindowController.h"

#include "slideshow/SVAudioObject.h"

#include "platform/foundation/LogCategories.h"

HVMenuItemHandlers SVMacAudiomarkerAssistantViewController::menuItemHandlers(const SVPaneContext &)
{
    return {};
}

void SVMacAudiomarkerAssistantViewController::showSheet(const std::shared_ptr<SVAudioObject> &audioObject)
{
    // A missing audio object and a document of another type both end up as null here, so one test
    // below covers them.
    const auto document =
        audioObject ? std::dynamic_pointer_cast<SVMacAuthoringDocument>(audioObject->document()) : nullptr;
    if (!document || !document->windowController() || !documentWindow(*document))
        return;
    platform::logGeneral().debug(QStringLiteral("usage event show.audioMarkerAssistant"));
    platform::logGeneral().warning(QStringLiteral("The audio marker assistant is not available yet"));
}
