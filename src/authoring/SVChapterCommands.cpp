/*
 * Turns the chapter commands into calls on the authoring controller and on the chapters
 * themselves. Each changing method checks its preconditions first, then opens an undo group that
 * stays open until the method returns, so whatever the setters register lands in one step. The
 * queries open no group. Adding and removing go by the chapter object of the slide itself, while
 * toggling goes by the slide's current chapter.
 */
#include "SVChapterCommands.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"

#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"

#include <algorithm>

namespace {

const QString storyboardTable = QStringLiteral("SVMacStoryboardViewController");

QString stepName(const QString &key)
{
    return platform::localized(key, storyboardTable);
}

} // namespace

SVChapterCommands::SVChapterCommands(std::shared_ptr<SVAuthoringSlideshowController> controller,
                                     platform::UndoManager *undoManager)
    : m_controller(std::move(controller)), m_undoManager(undoManager)
{
}

SVChapterCommands::SVChapterCommands(const SVAuthoringDocument &document)
    : SVChapterCommands(document.authoringController(), document.undoManager())
{
}

bool SVChapterCommands::addRemoveChapter(const std::shared_ptr<SVSlideObject> &slide)
{
    if (!m_controller || !slide)
        return false;
    // Read once before anything changes, because both the step's name and the branch below depend
    // on it.
    const bool removing = slide->chapterObject() != nullptr;
    platform::UndoGroupGuard group(
        m_undoManager, stepName(removing ? QStringLiteral("Remove Chapter") : QStringLiteral("Add Chapter")));
    if (removing)
        m_controller->removeChapterObject(slide);
    else
        m_controller->addChapterObject(slide);
    return true;
}

bool SVChapterCommands::canExpandAll() const
{
    return m_controller && !m_controller->allChapterObjects().empty();
}

bool SVChapterCommands::canCollapseAll() const
{
    // Neither query looks at whether chapters are expanded already, so one condition serves both.
    return canExpandAll();
}

bool SVChapterCommands::setAllExpanded(bool expanded)
{
    if (!m_controller)
        return false;
    platform::UndoGroupGuard group(m_undoManager,
                                   stepName(expanded ? QStringLiteral("Expand") : QStringLiteral("Collapse")));
    for (const auto &chapter : m_controller->allChapterObjects()) {
        // Chapters already in the wanted state are left alone, so their setter is not called for
        // nothing.
        if (chapter->expanded() != expanded)
            chapter->setExpanded(expanded);
    }
    return true;
}

bool SVChapterCommands::canToggle(const std::shared_ptr<SVSlideObject> &slide)
{
    return slide && slide->currentChapter();
}

bool SVChapterCommands::toggle(const std::shared_ptr<SVSlideObject> &slide)
{
    const auto chapter = slide ? slide->currentChapter() : nullptr;
    if (!chapter)
        return false;
    platform::UndoGroupGuard group(
        m_undoManager, stepName(chapter->expanded() ? QStringLiteral("Collapse") : QStringLiteral("Expand")));
    // The step was named from the state before this flip: an expanded chapter gives "Collapse".
    chapter->setExpanded(!chapter->expanded());
    return true;
}
