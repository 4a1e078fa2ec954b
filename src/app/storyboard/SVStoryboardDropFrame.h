#pragma once

#include "SVMacStoryboardRootView.h"

#include <QString>
#include <functional>

namespace platform {
class UndoManager;
}

// The frame the drop handlers of the storyboard's root item are built in, the files' and the storyboard
// objects' alike: the handler's start and its yield, and the one step its drop's insertion is.
namespace svstoryboarddrops {

using Start = SVMacStoryboardRootView::DropHandlerStart;

// A drop handler started through the root item under the name (taking the drags whose files `recognizeFiles`
// accepts and marking the locations `locate` finds, where given), its steps set by `steps` from the start's
// handles; the empty handler without an authoring document.
SVMacDropHandler build(SVMacStoryboardRootView &root, const QString &name, const std::function<void(Start &)> &steps,
                       const SVMacStoryboardRootView::FileRecognizer &recognizeFiles = {},
                       const SVMacStoryboardRootView::Locate &locate = {});

// Runs a drop's changes as one local undo group of the manager, named `name` after it closes where one is
// given; as they are without a manager.
void insertAsOneStep(platform::UndoManager *undo, const std::function<void()> &changes, const QString &name = {});

} // namespace svstoryboarddrops
