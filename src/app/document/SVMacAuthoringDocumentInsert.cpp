#include "SVMacAuthoringDocument.h"
#include "SVMacAuthoringDocumentHandlers.h"

#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "storyboard/SVMacStoryboardViewController.h"
#include "storyboard/SVStoryboardInsertCommands.h"

#include "SVAuthoringSlideshowController.h"
#include "SVLayerCommands.h"

#include "slideshow/SVSlideObject.h"

#include "platform/foundation/LogCategories.h"

#include <QMessageBox>

// ---- Shared lookups ----

std::vector<std::shared_ptr<SVVisualObject>> SVMacAuthoringDocument::selectedLayers() const
{
    return SVLayerCommands(*this).selectedLayers();
}

std::shared_ptr<SVSlideObject> SVMacAuthoringDocument::currentStageSlide() const
{
    const auto controller = authoringController();
    const auto container = authoringStageContainerViewController();
    if (!controller || !container)
        return nullptr;
    return container->slideObject();
}

void SVMacAuthoringDocument::tellCommandProblem(const QString &message)
{
    platform::logStoryboard().warning(message);
    if (reportCommandProblem)
        reportCommandProblem(message);
    else
        QMessageBox::information(window(), QString(), message);
}

// ---- Inserting ----

std::shared_ptr<SVStoryboardInsertCommands> SVMacAuthoringDocument::insertCommands()
{
    if (!m_insertCommands) {
        mediaImporter();
        const std::weak_ptr<SVMacAuthoringDocument> weak = weakSelf();
        m_insertCommands = std::make_shared<SVStoryboardInsertCommands>(
            paneContext(), m_mediaImporter, storyboardViewController(), [weak](const QString &message) {
                if (const auto document = weak.lock())
                    document->tellCommandProblem(message);
            });
    }
    return m_insertCommands;
}

void SVMacAuthoringDocument::insertBlankSlide()
{
    insertCommands()->insertBlankSlide();
}

void SVMacAuthoringDocument::addText()
{
    insertCommands()->addText();
}

// ---- Handler lists ----

namespace {

using commandhandlers::handler;
using commandhandlers::WeakDocument;

} // namespace

HVMenuItemHandlers SVMacAuthoringDocument::menuItemHandlers_Slideshow_Chapter()
{
    const WeakDocument weak = commandhandlers::weakDocument(*this);
    // Each chapter item works on the slide the stage shows at the moment it is validated or chosen.
    using Storyboard = std::shared_ptr<SVMacStoryboardViewController>;
    using Slide = std::shared_ptr<SVSlideObject>;
    const auto withSlide = [](const SVMacAuthoringDocument &document, auto &&use) {
        const Storyboard storyboard = document.storyboardViewController();
        const Slide slide = document.currentStageSlide();
        return storyboard && slide ? use(*storyboard, slide) : decltype(use(*storyboard, slide))();
    };
    return {
        handler(
            weak, QStringLiteral("slideshow.chapter.add"),
            [withSlide](SVMacAuthoringDocument &document, QAction &) {
                withSlide(document, [](SVMacStoryboardViewController &storyboard, const Slide &slide) {
                    storyboard.addRemoveChapter(slide);
                });
            },
            {}, {},
            [withSlide](const SVMacAuthoringDocument &document, QAction &) {
                return withSlide(
                    document,
                    [](SVMacStoryboardViewController &storyboard, const Slide &slide) -> std::optional<QString> {
                        return storyboard.addRemoveChapterMenuItemTitle(slide);
                    });
            }),
        handler(
            weak, QStringLiteral("slideshow.chapter.options"),
            [withSlide](SVMacAuthoringDocument &document, QAction &) {
                withSlide(document, [](SVMacStoryboardViewController &storyboard, const Slide &slide) {
                    storyboard.showChapterOptions(slide);
                });
            },
            [withSlide](const SVMacAuthoringDocument &document, QAction &) {
                return withSlide(document, [](SVMacStoryboardViewController &storyboard, const Slide &slide) {
                    return storyboard.canShowChapterOptions(slide);
                });
            }),
        handler(
            weak, QStringLiteral("slideshow.chapter.toggle"),
            [withSlide](SVMacAuthoringDocument &document, QAction &) {
                withSlide(document, [](SVMacStoryboardViewController &storyboard, const Slide &slide) {
                    storyboard.toggleChapter(slide);
                });
            },
            [withSlide](const SVMacAuthoringDocument &document, QAction &) {
                return withSlide(document, [](SVMacStoryboardViewController &storyboard, const Slide &slide) {
                    return storyboard.canToggleChapter(slide);
                });
            },
            {},
            [withSlide](const SVMacAuthoringDocument &document, QAction &) {
                return withSlide(
                    document,
                    [](SVMacStoryboardViewController &storyboard, const Slide &slide) -> std::optional<QString> {
                        return storyboard.toggleChapterMenuItemTitle(slide);
                    });
            }),
        handler(
            weak, QStringLiteral("slideshow.chapter.expand-all"),
            [](SVMacAuthoringDocument &document, QAction &) {
                if (const auto storyboard = document.storyboardViewController())
                    storyboard->expandAllChapters();
            },
            [](const SVMacAuthoringDocument &document, QAction &) {
                const auto storyboard = document.storyboardViewController();
                return storyboard && storyboard->canExpandAllChapters();
            }),
        handler(
            weak, QStringLiteral("slideshow.chapter.collapse-all"),
            [](SVMacAuthoringDocument &document, QAction &) {
                if (const auto storyboard = document.storyboardViewController())
                    storyboard->collapseAllChapters();
            },
            [](const SVMacAuthoringDocument &document, QAction &) {
                const auto storyboard = document.storyboardViewController();
                return storyboard && storyboard->canCollapseAllChapters();
            }),
    };
}
