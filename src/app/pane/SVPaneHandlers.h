#pragma once

#include "SVPaneContext.h"

#include "platform/widgets/HVMenuItemHandler.h"

#include <functional>
#include <memory>
#include <optional>

// Builders of menu item handlers whose functions need something that may be gone by the time the item is
// validated or chosen: once it is, the item is disabled, off, untitled and does nothing.
namespace panehandlers {

using State = HVMenuItemHandler::State;

// `lock` is asked anew at every call and answers a shared pointer to the target, or none once it is gone;
// the pointer keeps the target alive while the function runs. Unset functions leave the record's defaults:
// enabled, off, the item's own title and image.
template <class Target, class Lock>
HVMenuItemHandler lockingHandler(Lock lock, const QString &identifier, std::function<void(Target &, QAction &)> action,
                                 std::function<bool(Target &, QAction &)> enabled = {},
                                 std::function<State(Target &, QAction &)> state = {},
                                 std::function<std::optional<QString>(Target &, QAction &)> title = {})
{
    HVMenuItemHandler entry;
    entry.identifier = identifier;
    entry.action = [lock, action](QAction &item) {
        if (const auto target = lock())
            action(*target, item);
    };
    entry.isEnabled = [lock, enabled](QAction &item) {
        const auto target = lock();
        return target && (!enabled || enabled(*target, item));
    };
    entry.state = [lock, state](QAction &item) {
        const auto target = lock();
        return target && state ? state(*target, item) : State::off;
    };
    if (title) {
        entry.title = [lock, title](QAction &item) -> std::optional<QString> {
            const auto target = lock();
            return target ? title(*target, item) : std::nullopt;
        };
    }
    return entry;
}

using PaneAction = std::function<void(const SVPaneContext &, QAction &)>;
using PaneTest = std::function<bool(const SVPaneContext &, QAction &)>;
using PaneState = std::function<State(const SVPaneContext &, QAction &)>;
using PaneTitle = std::function<std::optional<QString>(const SVPaneContext &, QAction &)>;

// A window area's handler over its pane context. The handler keeps its own copy of the context; the
// functions run while the context's document is there, and the document is kept alive while they run.
inline HVMenuItemHandler handler(const SVPaneContext &context, const QString &identifier, PaneAction action,
                                 PaneTest enabled = {}, PaneState state = {}, PaneTitle title = {})
{
    const auto kept = std::make_shared<const SVPaneContext>(context);
    // Points at the kept context and shares the ownership of the document.
    const auto lock = [kept]() -> std::shared_ptr<const SVPaneContext> {
        auto document = kept->lockedDocument();
        return document ? std::shared_ptr<const SVPaneContext>(std::move(document), kept.get()) : nullptr;
    };
    return lockingHandler<const SVPaneContext>(lock, identifier, std::move(action), std::move(enabled),
                                               std::move(state), std::move(title));
}

} // namespace panehandlers
