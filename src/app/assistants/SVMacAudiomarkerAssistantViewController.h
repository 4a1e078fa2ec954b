#pragma once

#include "platform/widgets/HVMenuItemHandler.h"

#include <memory>

class SVAudioObject;
struct SVPaneContext;

// The assistant that places audio markers. Its menu items come with the sheet itself; until then it serves none.
class SVMacAudiomarkerAssistantViewController {
public:
    // The assistant as a sheet over the window of the audio object's document; nothing for an object of no
    // document with a window. Until the assistant itself exists the request is only logged, with its usage
    // event.
    static void showSheet(const std::shared_ptr<SVAudioObject> &audioObject);
    static HVMenuItemHandlers menuItemHandlers(const SVPaneContext &context);
};
