/*
 * Looks up a menu item's handler by object name, then validates or executes the item through it.
 * Validation writes title, icon and check mark to the action and keeps the full state in a dynamic
 * property, which state() reads back.
 */
#include "HVMenuItemHandlerMixin.h"

#include <QAction>
#include <QWidget>

namespace {

// Where the state of the last validation is kept: Qt's check mark knows no mixed state.
constexpr const char *statePropertyName = "hvMenuItemState";

} // namespace

const HVMenuItemHandler *HVMenuItemHandlerMixin::handler(const QAction &item) const
{
    return handler(menuItemHandlers(), item.objectName());
}

// The result points into the table passed in, so it holds only while that table lives unchanged.
const HVMenuItemHandler *HVMenuItemHandlerMixin::handler(const HVMenuItemHandlers &handlers, const QString &identifier)
{
    // Without this test a handler named just "*" would serve items that have no identifier.
    if (identifier.isEmpty())
        return nullptr;
    for (const auto &candidate : handlers) {
        if (candidate.serves(identifier))
            return &candidate;
    }
    return nullptr;
}

bool HVMenuItemHandlerMixin::validate(QAction &item, const HVMenuItemHandler &handler)
{
    if (handler.title) {
        if (const auto title = handler.title(item))
            item.setText(*title);
    }
    if (handler.image) {
        if (const auto image = handler.image(item))
            item.setIcon(*image);
    }
    const auto state = handler.state ? handler.state(item) : HVMenuItemHandler::State::off;
    // Mixed leaves the item checkable but unchecked; only the property set above tells it from on.
    item.setProperty(statePropertyName, static_cast<int>(state));
    // Only items that are on (or mixed) show a check box, as a menu shows a check mark only then.
    item.setCheckable(state != HVMenuItemHandler::State::off);
    item.setChecked(state == HVMenuItemHandler::State::on);
    // The flag is only returned; nothing here calls setEnabled(), so applying it is left to the
    // caller.
    return handler.isEnabled ? handler.isEnabled(item) : true;
}

void HVMenuItemHandlerMixin::execute(QAction &item, const HVMenuItemHandler &handler)
{
    if (handler.action)
        handler.action(item);
}

bool HVMenuItemHandlerMixin::validateMenuItem(QAction &item)
{
    const auto *found = handler(item);
    return found && validate(item, *found);
}

void HVMenuItemHandlerMixin::executeMenuItem(QAction *item)
{
    if (!item)
        return;
    if (const auto *found = handler(*item))
        execute(*item, *found);
}

HVMenuItemHandler::State HVMenuItemHandlerMixin::state(const QAction &item)
{
    const QVariant stored = item.property(statePropertyName);
    // An invalid variant means the property was never set, that is, no validation has run.
    return stored.isValid() ? static_cast<HVMenuItemHandler::State>(stored.toInt()) : HVMenuItemHandler::State::off;
}

int HVMenuItemHandlerMixin::tag(const QAction &item)
{
    return item.data().toInt();
}

QList<QAction *> hvMenuItems(const QWidget &menuRoot, const QString &identifier)
{
    QList<QAction *> found;
    // The search follows object ownership at any depth: an action shown in a menu but owned by an
    // object outside the root is not found.
    for (auto *action : menuRoot.findChildren<QAction *>(identifier))
        found.append(action);
    return found;
}
