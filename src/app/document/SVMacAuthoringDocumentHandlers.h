#pragma once

#include "SVMacAuthoringDocument.h"

#include <functional>
#include <memory>
#include <optional>

// Builds the handlers of the document's own command groups. Each holds the document weakly: once it is
// gone the item is disabled, off, untitled and does nothing.
namespace commandhandlers {

using State = HVMenuItemHandler::State;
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
    HVMenuItemHandler entry;
    entry.identifier = identifier;
    entry.action = [weak, action](QAction &item) {
        if (const auto document = weak.lock())
            action(*document, item);
    };
    entry.isEnabled = [weak, enabled](QAction &item) {
        const auto document = weak.lock();
        return document && (!enabled || enabled(*document, item));
    };
    entry.state = [weak, state](QAction &item) {
        const auto document = weak.lock();
        return document && state ? state(*document, item) : State::off;
    };
    if (title) {
        entry.title = [weak, title](QAction &item) -> std::optional<QString> {
            const auto document = weak.lock();
            return document ? title(*document, item) : std::nullopt;
        };
    }
    return entry;
}

} // namespace commandhandlers
