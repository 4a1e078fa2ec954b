#pragma once

#include <memory>

class SVAuthoringDocument;
class SVAuthoringSlideshowController;
class SVSlideObject;
namespace platform {
class UndoManager;
}

// The chapter commands of a slideshow: a chapter added at a slide or removed from it, one chapter or all of
// them expanded or collapsed. Each change is one named undo step.
class SVChapterCommands {
public:
    SVChapterCommands(std::shared_ptr<SVAuthoringSlideshowController> controller, platform::UndoManager *undoManager);
    explicit SVChapterCommands(const SVAuthoringDocument &document);

    // Removes the chapter that starts at the slide, else adds one there: one step "Remove Chapter" or "Add
    // Chapter". False when nothing could change (no controller, no slide).
    bool addRemoveChapter(const std::shared_ptr<SVSlideObject> &slide);
    // The show has a chapter.
    bool canExpandAll() const;
    bool canCollapseAll() const;
    // Every chapter expanded (collapsed) as one step "Expand" ("Collapse"); false without a controller.
    bool setAllExpanded(bool expanded);
    // The slide has a current chapter, which toggles between expanded and collapsed as one step named after
    // what it does ("Collapse", "Expand"); false without one.
    static bool canToggle(const std::shared_ptr<SVSlideObject> &slide);
    bool toggle(const std::shared_ptr<SVSlideObject> &slide);

private:
    std::shared_ptr<SVAuthoringSlideshowController> m_controller;
    platform::UndoManager *m_undoManager = nullptr;
};
