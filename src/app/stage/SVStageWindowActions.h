#pragma once

#include <QString>
#include <functional>
#include <memory>

class SVMapObject;
class SVMediaFileCommands;

// What the stages ask of the other areas of their window that the pane context does not give: the options
// sidebar, the assistants, the media file commands and telling the user of a problem. The window controller
// sets them on the stage container with the document; an unset one does nothing.
struct SVStageWindowActions {
    // The sidebar expanded, showing the options tab.
    std::function<void()> showOptionsSidebar;
    std::function<void()> showAnimationAssistant;
    std::function<void(const std::shared_ptr<SVMapObject> &map)> showMapAssistant;
    // The window's media file commands; none once the document is gone.
    std::function<std::shared_ptr<SVMediaFileCommands>()> mediaFileCommands;
    // Takes the report of why a command could not do all of its work; false when the window leaves telling the
    // user to the stage.
    std::function<bool(const QString &message)> reportProblem;
};
