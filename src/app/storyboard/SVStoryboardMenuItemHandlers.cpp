/*
 * Builds menu handlers that forward to the storyboard pane, holding the panes weakly. The chapter
 * items share two helpers that look up the panes anew at every call, one that also needs the
 * stage's current slide and one that needs the storyboard alone. Running, validating and titling
 * an item go through the same helper, so they agree on what they work on. When something is
 * absent, a helper answers with the default value of the result type.
 */
#include "SVStoryboardMenuItemHandlers.h"

#include "SVMacStoryboardViewController.h"
#include "pane/SVPaneHandlers.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"

#include "SVAuthoringDocument.h"

#include "slideshow/SVSlideObject.h"

// The rebuild calls the pane's own handler for a changed slideshow, so it takes the same path as a
// real change. Validation looks just at whether the pane is still alive.
HVMenuItemHandlers storyboardMenuItemHandlers(const SVPaneContext &context,
                                              const std::shared_ptr<SVMacStoryboardViewController> &storyboard)
{
    const std::weak_ptr<SVMacStoryboardViewController> weak = storyboard;
    return {panehandlers::handler(
        context, QStringLiteral("debug.rebuild-storyboard"),
        [weak](const SVPaneContext &, QAction &) {
            if (const auto pane = weak.lock())
                pane->didChangeSlideshow();
        },
        [weak](const SVPaneContext &, QAction &) { return !weak.expired(); })};
}

HVMenuItemHandlers
storyboardChapterMenuItemHandlers(const SVPaneContext &context,
                                  const std::shared_ptr<SVMacStoryboardViewController> &storyboard,
                                  const std::shared_ptr<SVMacAuthoringStageContainerViewController> &container)
{
    using panehandlers::handler;
    using Storyboard = std::shared_ptr<SVMacStoryboardViewController>;
    using Slide = std::shared_ptr<SVSlideObject>;
    const std::weak_ptr<SVMacStoryboardViewController> weakStoryboard = storyboard;
    const std::weak_ptr<SVMacAuthoringStageContainerViewController> weakContainer = container;
    // Each chapter item works on the slide the stage shows at the moment it is validated or chosen, through the
    // panes while they serve the document.
    const auto withSlide = [weakStoryboard, weakContainer](const SVPaneContext &kept, auto &&use) {
        // The document and both panes are held by strong pointers until `use` returns, so an
        // action that closes something cannot pull them away in mid-call.
        const auto document = kept.lockedDocument();
        const Storyboard pane = servingPane(document.get(), weakStoryboard.lock());
        const auto stage = servingPane(document.get(), weakContainer.lock());
        // The slide also depends on the authoring controller, so without one the item has nothing
        // to work on even while both panes are there.
        const Slide slide = kept.authoringController() && stage ? stage->slideObject() : nullptr;
        return pane && slide ? use(*pane, slide) : decltype(use(*pane, slide))();
    };
    // For the items that concern all chapters: it asks for no slide, so they work even when the
    // stage shows none.
    const auto withStoryboard = [weakStoryboard](const SVPaneContext &kept, auto &&use) {
        const Storyboard pane = servingPane(kept.lockedDocument().get(), weakStoryboard.lock());
        return pane ? use(*pane) : decltype(use(*pane))();
    };
    // The order here is the menu's order. In each entry the action comes first, then the
    // validation, and a function for the title comes last where the title changes with the slide.
    // An empty pair of braces leaves that place without a function of its own.
    return {
        handler(
            context, QStringLiteral("slideshow.chapter.add"),
            [withSlide](const SVPaneContext &kept, QAction &) {
                withSlide(kept, [](SVMacStoryboardViewController &pane, const Slide &slide) {
                    pane.selection().addRemoveChapter(slide);
                });
            },
            {}, {},
            [withSlide](const SVPaneContext &kept, QAction &) {
                // The return type is spelled out so that the fallback of withSlide is "no title"
                // and not an empty string, which would be a title of its own.
                return withSlide(kept,
                                 [](SVMacStoryboardViewController &pane, const Slide &slide) -> std::optional<QString> {
                                     return pane.selection().addRemoveChapterMenuItemTitle(slide);
                                 });
            }),
        handler(
            context, QStringLiteral("slideshow.chapter.options"),
            [withSlide](const SVPaneContext &kept, QAction &) {
                withSlide(kept, [](SVMacStoryboardViewController &pane, const Slide &slide) {
                    pane.selection().showChapterOptions(slide);
                });
            },
            [withSlide](const SVPaneContext &kept, QAction &) {
                return withSlide(kept, [](SVMacStoryboardViewController &pane, const Slide &slide) {
                    return pane.selection().canShowChapterOptions(slide);
                });
            }),
        handler(
            context, QStringLiteral("slideshow.chapter.toggle"),
            [withSlide](const SVPaneContext &kept, QAction &) {
                withSlide(kept, [](SVMacStoryboardViewController &pane, const Slide &slide) {
                    pane.selection().toggleChapter(slide);
                });
            },
            [withSlide](const SVPaneContext &kept, QAction &) {
                // Without a pane or slide the default is false, so the item is disabled without a
                // check of its own here.
                return withSlide(kept, [](SVMacStoryboardViewController &pane, const Slide &slide) {
                    return pane.selection().canToggleChapter(slide);
                });
            },
            {},
            [withSlide](const SVPaneContext &kept, QAction &) {
                return withSlide(kept,
                                 [](SVMacStoryboardViewController &pane, const Slide &slide) -> std::optional<QString> {
                                     return pane.selection().toggleChapterMenuItemTitle(slide);
                                 });
            }),
        handler(
            context, QStringLiteral("slideshow.chapter.expand-all"),
            [withStoryboard](const SVPaneContext &kept, QAction &) {
                // Acts through the pane's selection object, like the items for one slide, but on
                // the chapters of the whole show.
                withStoryboard(kept, [](SVMacStoryboardViewController &pane) { pane.selection().expandAllChapters(); });
            },
            [withStoryboard](const SVPaneContext &kept, QAction &) {
                return withStoryboard(
                    kept, [](SVMacStoryboardViewController &pane) { return pane.selection().canExpandAllChapters(); });
            }),
        handler(
            context, QStringLiteral("slideshow.chapter.collapse-all"),
            [withStoryboard](const SVPaneContext &kept, QAction &) {
                withStoryboard(kept,
                               [](SVMacStoryboardViewController &pane) { pane.selection().collapseAllChapters(); });
            },
            [withStoryboard](const SVPaneContext &kept, QAction &) {
                return withStoryboard(kept, [](SVMacStoryboardViewController &pane) {
                    return pane.selection().canCollapseAllChapters();
                });
            }),
    };
}
