#pragma once

#include "SVChapterCommands.h"

#include "platform/foundation/ClosedRange.h"
#include "platform/widgets/HVMenuItemHandler.h"

#include <QString>
#include <Qt>
#include <memory>
#include <optional>
#include <vector>

class SVMacDocumentViewController;
class SVMacStoryboardQuickLook;
class SVMediaObject;
class SVModelObject;
class SVSlideObject;
class SVStoryboardEditCommands;
class SVStoryboardHost;
class SVStoryboardScene;

// What the storyboard does with its selection: a click's selection with its remembered Shift range, the
// Edit commands over it, the chapter commands of a slide and the preview window of the selected media.
class SVStoryboardSelectionCommands : public std::enable_shared_from_this<SVStoryboardSelectionCommands> {
public:
    // The pane's window carries the commands' alerts and the preview window.
    SVStoryboardSelectionCommands(SVMacDocumentViewController &pane, SVStoryboardHost &host, SVStoryboardScene &scene);
    ~SVStoryboardSelectionCommands();

    // ---- Selection ----
    // A click's selection of the objects at the slide column: Ctrl toggles them, Shift (with a remembered
    // range) selects the slides from that range to the column, else the objects become the selection. The
    // column alone (the span with Shift) becomes the remembered range.
    void modifySelection(const std::vector<std::shared_ptr<SVModelObject>> &objects, qsizetype clickedIndex,
                         Qt::KeyboardModifiers modifiers);
    // The slides of the last click, where a Shift-click extends from; none before the first click.
    std::optional<platform::ClosedRange<qsizetype>> lastShiftSelectRange() const { return m_lastShiftSelectRange; }
    // The selected layers and audio items.
    std::vector<std::shared_ptr<SVMediaObject>> selectedMediaObjects() const;

    // ---- Edit commands ----
    // Over the pane's document, telling problems through its window.
    SVStoryboardEditCommands editCommands() const;
    // "edit.cut", "edit.copy", "edit.paste", "edit.paste-on-top", "edit.delete" (SVStoryboardEditCommands).
    HVMenuItemHandlers menuItemHandlers() const;
    bool canDelete() const;
    // Deletes the selection through the authoring controller, asking first about locked items.
    void deleteSelection();

    // ---- Chapters of a slide ----
    // "Add…" for a slide without a chapter, "Remove" for one with a chapter.
    QString addRemoveChapterMenuItemTitle(const std::shared_ptr<SVSlideObject> &slide) const;
    void addRemoveChapter(const std::shared_ptr<SVSlideObject> &slide);
    bool canExpandAllChapters() const;
    void expandAllChapters();
    bool canCollapseAllChapters() const;
    void collapseAllChapters();
    // True when the slide has a current chapter.
    bool canShowChapterOptions(const std::shared_ptr<SVSlideObject> &slide) const;
    // On the tile of the chapter's own slide, which need not be the slide asked about.
    void showChapterOptions(const std::shared_ptr<SVSlideObject> &slide);
    bool canToggleChapter(const std::shared_ptr<SVSlideObject> &slide) const;
    void toggleChapter(const std::shared_ptr<SVSlideObject> &slide);
    // "Expand" for a collapsed current chapter, "Collapse" otherwise.
    QString toggleChapterMenuItemTitle(const std::shared_ptr<SVSlideObject> &slide) const;

    // ---- Quick Look ----
    // The preview window of the selected media (SVMacStoryboardQuickLook).
    void showQuicklookPanel();
    void toggleQuicklookPanel();

private:
    void setChaptersExpanded(bool expanded);
    // Over the pane's controller and its document's undo manager.
    SVChapterCommands chapterCommands() const;
    SVMacStoryboardQuickLook &quickLook();

    SVMacDocumentViewController &m_pane;
    SVStoryboardHost &m_host;
    SVStoryboardScene &m_scene;
    std::optional<platform::ClosedRange<qsizetype>> m_lastShiftSelectRange;
    std::shared_ptr<SVMacStoryboardQuickLook> m_quickLook;
};
