#pragma once

#include "SVMacAuthoringDocument.h"

#include "pane/SVPaneHandlers.h"

#include <functional>
#include <memory>
#include <optional>

// Builds the handlers of the document's own command groups. Each holds the document weakly: once it is
// gone the item is disabled, off, untitled and does nothing.
namespace commandhandlers {

using State = panehandlers::State;
using WeakDocument = std::weak_ptr<SVMacAuthoringDocument>;

inline WeakDocument weakDocument(SVMacAuthoringDocument &document)
{
    return std::static_pointer_cast<SVMacAuthoringDocument>(document.shared_from_this());
}

// Unset functions leave the record's defaults: enabled, off, the item's own title and image.
inline HVMenuItemHandler
handler(const WeakDocument &weak, const QString &identifier,
        std::function<void(SVMacAuthoringDocument &, QAction &)> action,
        std::function<bool(SVMacAuthoringDocument &, QAction &)> enabled = {},
        std::function<State(SVMacAuthoringDocument &, QAction &)> state = {},
        std::function<std::optional<QString>(SVMacAuthoringDocument &, QAction &)> title = {})
{
    return panehandlers::lockingHandler<SVMacAuthoringDocument>([weak] { return weak.lock(); }, identifier,
                                                                std::move(action), std::move(enabled), std::move(state),
                                                                std::move(title));
}

} // namespace commandhandlers
