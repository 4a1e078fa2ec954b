#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMenu;
class SVDocument;
class SVMacStoryboardViewController;

namespace platform {
class UndoManager;
}

// What the context menus of the storyboard's tiles and cells share.
namespace SVStoryboardItemMenus {

// Runs the change as one undo step named `name`; a change that wrote nothing leaves no step, and without an
// undo manager the change simply runs.
void performStep(platform::UndoManager *undoManager, const QString &name, const std::function<void()> &change);
void performStep(const std::weak_ptr<SVDocument> &document, const QString &name, const std::function<void()> &change);

// "Cut", "Copy", "Paste", "Paste on Top" (only where it can be done, and only when offered) and "Delete" for
// the storyboard's selection, enabled as the storyboard says now; each a step of its own name ("Copy" none).
void addClipboardItems(QMenu &menu, const std::weak_ptr<SVMacStoryboardViewController> &storyboard,
                       const std::weak_ptr<SVDocument> &document, bool offerPasteOnTop = true);

} // namespace SVStoryboardItemMenus
