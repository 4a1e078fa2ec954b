/*
 * Turns clicks, menu commands and chapter actions on the storyboard into calls on the slideshow's
 * selection controllers, the edit and chapter commands and the preview panel. The only state kept
 * between calls is the slide range of the last click, which a Shift-click extends, and the preview
 * object, made on first use. Edit and chapter command objects are built anew for each call, so
 * they work on the document and controller the host has at that moment. Chapter changes ask the
 * host for a refresh only when the command reports true, while edits reach the scene through a
 * layout callback.
 */
#include "SVStoryboardSelectionCommands.h"

#include "SVMacStoryboardQuickLook.h"
#include "SVMacStoryboardSlideView.h"
#include "SVStoryboardEditCommands.h"
#include "SVStoryboardHost.h"
#include "SVStoryboardScene.h"
#include "pane/SVMacDocumentViewController.h"

#include "SVAuthoringSlideshowController.h"
#include "SVSlideshowSelectionController.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "layers/SVMediaObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"

#include <algorithm>

namespace {

// Titles are looked up under the name SVMacStoryboardViewController, not under this class's name.
QString localized(const QString &key)
{
    return platform::localized(key, QStringLiteral("SVMacStoryboardViewController"));
}

} // namespace

// Pane, host and scene are kept as plain references, so all three must outlive this object. It
// must also be owned by a shared_ptr: otherwise weak_from_this() is empty and the menu handlers
// never get any commands.
SVStoryboardSelectionCommands::SVStoryboardSelectionCommands(SVMacDocumentViewController &pane, SVStoryboardHost &host,
                                                             SVStoryboardScene &scene)
    : m_pane(pane), m_host(host), m_scene(scene)
{
}

SVStoryboardSelectionCommands::~SVStoryboardSelectionCommands() = default;

// ---- Selection ----

void SVStoryboardSelectionCommands::modifySelection(const std::vector<std::shared_ptr<SVModelObject>> &objects,
                                                    qsizetype clickedIndex, Qt::KeyboardModifiers modifiers)
{
    // Without a controller the click is dropped whole, and the remembered range stays as it was.
    const auto controller = m_host.slideshowController();
    if (!controller)
        return;
    auto range = platform::ClosedRange<qsizetype>{clickedIndex, clickedIndex};
    // Ctrl is tested first, so Ctrl and Shift together toggle. A Shift-click with no remembered
    // range falls through to the plain selection.
    if (modifiers.testFlag(Qt::ControlModifier)) {
        controller->selectionController()->toggleSelection(objects);
    } else if (modifiers.testFlag(Qt::ShiftModifier) && m_lastShiftSelectRange) {
        // The union of the old range and the clicked column: with 3…5 remembered, Shift at 8 gives
        // 3…8 and then Shift at 1 gives 1…8. A Shift-click inside the range leaves it unchanged.
        // The passed objects play no part here, as the selection goes by slide index.
        range = {std::min(clickedIndex, m_lastShiftSelectRange->lowerBound),
                 std::max(clickedIndex, m_lastShiftSelectRange->upperBound)};
        controller->selectionController()->selectSlideObjectsInRange(range);
    } else {
        controller->select(objects, true);
    }
    // After a toggle this is the clicked column alone, even if the toggle has just deselected it.
    m_lastShiftSelectRange = range;
}

std::vector<std::shared_ptr<SVMediaObject>> SVStoryboardSelectionCommands::selectedMediaObjects() const
{
    std::vector<std::shared_ptr<SVMediaObject>> objects;
    const auto controller = m_host.slideshowController();
    if (!controller)
        return objects;
    // Layers come before audio items in the result. The casts to the common base let one loop run
    // over both controllers.
    for (const auto &selection :
         {std::static_pointer_cast<HVSelectionController>(controller->visualObjectsController()),
          std::static_pointer_cast<HVSelectionController>(controller->audioObjectsController())}) {
        for (const auto &object : selection->selectedObjects()) {
            // Selected objects of other types give null here and are left out.
            if (auto media = std::dynamic_pointer_cast<SVMediaObject>(object))
                objects.push_back(std::move(media));
        }
    }
    return objects;
}

// ---- Edit commands ----

SVStoryboardEditCommands SVStoryboardSelectionCommands::editCommands() const
{
    SVStoryboardEditCommands::Environment environment = SVStoryboardEditCommands::environmentOf(m_pane);
    // The callback is stored in the commands and may be called after the scene has gone, so it
    // holds the scene weakly and then does nothing.
    std::weak_ptr<SVStoryboardScene> weakScene = m_scene.weak_from_this();
    environment.layoutDidChange = [weakScene](qsizetype fromSlideIndex) {
        if (const auto scene = weakScene.lock())
            scene->invalidateHorizontalLayout(fromSlideIndex);
    };
    return SVStoryboardEditCommands(m_host.storyboardDocument(), std::move(environment));
}

HVMenuItemHandlers SVStoryboardSelectionCommands::menuItemHandlers() const
{
    // The handlers outlive no document: they reach the storyboard weakly and go quiet once it is gone.
    std::weak_ptr<const SVStoryboardSelectionCommands> weak = weak_from_this();
    // The commands are made when a handler asks for them, not when the menu is built; nullopt
    // means that this object no longer exists.
    return SVStoryboardEditCommands::menuItemHandlers([weak]() -> std::optional<SVStoryboardEditCommands> {
        const auto self = weak.lock();
        return self ? std::optional<SVStoryboardEditCommands>(self->editCommands()) : std::nullopt;
    });
}

bool SVStoryboardSelectionCommands::canDelete() const
{
    return editCommands().canDelete();
}

void SVStoryboardSelectionCommands::deleteSelection()
{
    editCommands().remove();
}

// ---- Chapters ----

SVChapterCommands SVStoryboardSelectionCommands::chapterCommands() const
{
    const auto document = m_host.storyboardDocument();
    return SVChapterCommands(m_host.slideshowController(), document ? document->undoManager() : nullptr);
}

QString SVStoryboardSelectionCommands::addRemoveChapterMenuItemTitle(const std::shared_ptr<SVSlideObject> &slide) const
{
    // Tests the slide's own chapter, not its current one, which may belong to another slide. A
    // null slide gives the "Add…" title.
    return slide && slide->chapterObject() ? localized(QStringLiteral("Remove")) : localized(QStringLiteral("Add…"));
}

void SVStoryboardSelectionCommands::addRemoveChapter(const std::shared_ptr<SVSlideObject> &slide)
{
    if (chapterCommands().addRemoveChapter(slide))
        m_host.scheduleRefresh();
}

bool SVStoryboardSelectionCommands::canExpandAllChapters() const
{
    return chapterCommands().canExpandAll();
}

bool SVStoryboardSelectionCommands::canCollapseAllChapters() const
{
    return chapterCommands().canCollapseAll();
}

void SVStoryboardSelectionCommands::setChaptersExpanded(bool expanded)
{
    if (chapterCommands().setAllExpanded(expanded))
        m_host.scheduleRefresh();
}

void SVStoryboardSelectionCommands::expandAllChapters()
{
    setChaptersExpanded(true);
}

void SVStoryboardSelectionCommands::collapseAllChapters()
{
    setChaptersExpanded(false);
}

bool SVStoryboardSelectionCommands::canShowChapterOptions(const std::shared_ptr<SVSlideObject> &slide) const
{
    return SVChapterCommands::canToggle(slide);
}

void SVStoryboardSelectionCommands::showChapterOptions(const std::shared_ptr<SVSlideObject> &slide)
{
    const auto chapter = slide ? slide->currentChapter() : nullptr;
    // A null slide, no current chapter or a parent that is not a slide leaves this null, and the
    // call then does nothing.
    const auto owner = chapter ? std::dynamic_pointer_cast<SVSlideObject>(chapter->parent()) : nullptr;
    // The chapter's own slide shows them, which need not be the slide asked about.
    if (SVMacStoryboardSlideView *tile = owner ? m_scene.slideView(owner) : nullptr)
        tile->showChapterOptions(chapter);
}

bool SVStoryboardSelectionCommands::canToggleChapter(const std::shared_ptr<SVSlideObject> &slide) const
{
    return canShowChapterOptions(slide);
}

void SVStoryboardSelectionCommands::toggleChapter(const std::shared_ptr<SVSlideObject> &slide)
{
    // The document is tested first, so without one the chapter is not toggled at all.
    if (m_host.storyboardDocument() && chapterCommands().toggle(slide))
        m_host.scheduleRefresh();
}

QString SVStoryboardSelectionCommands::toggleChapterMenuItemTitle(const std::shared_ptr<SVSlideObject> &slide) const
{
    const auto chapter = slide ? slide->currentChapter() : nullptr;
    return chapter && !chapter->expanded() ? localized(QStringLiteral("Expand"))
                                           : localized(QStringLiteral("Collapse"));
}

// ---- Quick Look ----

SVMacStoryboardQuickLook &SVStoryboardSelectionCommands::quickLook()
{
    // Made once and then kept, so showing and toggling act on the same preview object.
    if (!m_quickLook)
        m_quickLook = std::make_shared<SVMacStoryboardQuickLook>(m_pane);
    return *m_quickLook;
}

void SVStoryboardSelectionCommands::showQuicklookPanel()
{
    quickLook().show();
}

void SVStoryboardSelectionCommands::toggleQuicklookPanel()
{
    quickLook().toggle();
}
