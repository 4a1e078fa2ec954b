/*
 * Builds two menu entries that act on the selected transitions: one opens the panel of random
 * candidates, the other writes the item's type. Both take the selection from the context whenever
 * they are asked, so the state and the action follow what is selected at that moment. The item's
 * data holds the raw type value, which gives the title, the picture, the state and the value to
 * write.
 */
#include "SVOptionsMenuItemHandlers.h"

#include "optionsviews/SVMacRandomTransitionView.h"
#include "pane/SVPaneHandlers.h"

#include "controllers/SVSlideshowController.h"
#include "controllers/SVTransitionObjectsController.h"
#include "slideshow/SVTransitionObject.h"
#include "slideshow/SVTransitionType.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"

#include <QPixmap>
#include <algorithm>

namespace {

using panehandlers::handler;
using State = HVMenuItemHandler::State;
using Transitions = std::vector<std::shared_ptr<SVTransitionObject>>;

// A transition type that a menu item may write: a real type or a random pick; the pseudo types that stand
// for a mixed selection or the number of types are none.
std::optional<SVTransitionType> writableTransitionType(QAction &item)
{
    bool ok = false;
    const int tag = item.data().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const auto type = SVTransitionType::fromRawValue(tag);
    if (!type || *type == SVTransitionType::multiple || *type == SVTransitionType::count)
        return std::nullopt;
    return type;
}

// Empty when the context has no slideshow controller any more; hasSelectedTransition() then gives
// false and typeState() gives off.
Transitions selectedTransitions(const SVPaneContext &context)
{
    const auto controller = context.slideshowController();
    if (!controller)
        return {};
    return controller->transitionObjectsController()->selectedObjectsOf<SVTransitionObject>();
}

bool hasSelectedTransition(const SVPaneContext &context, QAction &)
{
    return !selectedTransitions(context).empty();
}

State typeState(const SVPaneContext &context, QAction &item)
{
    bool ok = false;
    const qint64 tag = item.data().toLongLong(&ok);
    // Holds each type once, so a single entry means that the whole selection shares it. Selected
    // types 3, 3 and 5 give {3, 5}: the item of 3 is mixed, that of 7 off; with 3 and 3 the item
    // of 3 is on.
    std::vector<qint64> types;
    for (const auto &transition : selectedTransitions(context)) {
        if (std::find(types.begin(), types.end(), transition->typeValue()) == types.end())
            types.push_back(transition->typeValue());
    }
    if (!ok || std::find(types.begin(), types.end(), tag) == types.end())
        return State::off;
    return types.size() == 1 ? State::on : State::mixed;
}

// The item shows the type its tag names, by title and picture.
HVMenuItemHandler titledByType(HVMenuItemHandler entry)
{
    // Title and picture need no selection, so the item can be named even when nothing is selected.
    entry.title = [](QAction &item) -> std::optional<QString> {
        const auto type = writableTransitionType(item);
        return type ? std::optional<QString>(type->displayName()) : std::nullopt;
    };
    entry.image = [](QAction &item) -> std::optional<QIcon> {
        const auto type = writableTransitionType(item);
        const auto icon = type ? type->selectedIcon() : std::nullopt;
        return icon ? std::optional<QIcon>(QIcon(QPixmap::fromImage(*icon))) : std::nullopt;
    };
    return entry;
}

} // namespace

HVMenuItemHandlers optionsTransitionMenuItemHandlers(const SVPaneContext &context)
{
    if (!context.slideshowController())
        return {};
    return {
        titledByType(handler(
            context, QStringLiteral("slideshow.transition.random"),
            [](const SVPaneContext &kept, QAction &) {
                SVMacRandomTransitionView::present(kept.window, selectedTransitions(kept));
            },
            hasSelectedTransition, typeState)),
        titledByType(handler(
            context, QStringLiteral("slideshow.transition.*"),
            [](const SVPaneContext &kept, QAction &item) {
                // An item whose tag names no type has nothing to write.
                const auto type = writableTransitionType(item);
                const auto chosen = selectedTransitions(kept);
                // Both tests come before the group is opened, so that an action with nothing to
                // write opens no undo group.
                if (!type || chosen.empty())
                    return;
                // The guard keeps its group open until the end of the block, so four selected
                // transitions are changed back by one undo.
                platform::UndoGroupGuard group(
                    kept.undoManager(),
                    platform::localized(QStringLiteral("Transition"), QStringLiteral("SVMacTransitionOptionsView")));
                for (const auto &transition : chosen)
                    transition->setTypeValue(type->rawValue());
            },
            hasSelectedTransition, typeState)),
    };
}
