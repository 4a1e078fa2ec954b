/*
 * Builds a context menu piece by piece: a caller takes an empty menu and appends items and
 * submenus to it, which belong to that menu.
 */
#include "SVMacStageMenu.h"

#include <QAction>
#include <QMenu>

namespace SVMacStageMenu {

QMenu *makeMenu()
{
    return new QMenu;
}

QAction *addItem(QMenu &menu, Item item)
{
    auto *action = menu.addAction(item.title);
    if (!item.image.isNull())
        action->setIcon(item.image);
    action->setShortcut(item.key);
    // The key is shown as a hint; the main menu owns the shortcuts themselves.
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setEnabled(item.enabled);
    // An off item stays uncheckable. A mixed one becomes checkable but unchecked, which alone
    // would not tell it from an unticked item, so the exact state is kept in the property below.
    if (item.state != HVMenuItemHandler::State::off) {
        action->setCheckable(true);
        action->setChecked(item.state == HVMenuItemHandler::State::on);
    }
    action->setProperty(stateProperty, static_cast<int>(item.state));
    action->setProperty(indentationProperty, item.indentation);
    if (item.action)
        QObject::connect(action, &QAction::triggered, action, [work = std::move(item.action)] { work(); });
    return action;
}

QMenu *addSubMenu(QMenu &menu, const QString &title)
{
    auto *submenu = new QMenu(title, &menu);
    menu.addMenu(submenu);
    return submenu;
}

} // namespace SVMacStageMenu
