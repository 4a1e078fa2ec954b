#pragma once

#include "HVScriptCommand.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

// Frames one item of a window's toolbar (found by its identifier, see toolbarItemView) or takes the frame
// away again.
struct HVScriptCommand_hiliteToolbarItem
    : HVScriptCommandImpl<HVScriptCommand_hiliteToolbarItem, HVScriptCommandCancellable> {
    static inline const QString frameLayerName = QStringLiteral("HVScriptCommand_hiliteToolbarItem.frame");

    QString id;
    bool visible = true;
    std::function<QWidget *()> window;
    // Inside the item's view on every side.
    double inset = 0;
    double cornerRadius = 0;

    void execute() override;
    void cancel() override { cleanup(); }

    // The view of a toolbar item: the widget of the first action of a tool bar of the window whose
    // identifier (objectName) it is and that has a widget, else the first view of that identifier inside a
    // tool bar view of the window (the document window draws its own); none without one.
    static QWidget *toolbarItemView(QWidget *window, const QString &identifier);

private:
    void show() const;
    void cleanup() const;
};

// Opens a menu of the window's menu bar under its title, as a click on it would, and frames one of its items
// in a small floating panel over the open menu; the message window can be placed beside the framed item. The
// command completes when the menu closes, whether an item was chosen or not; while a modal window is open it
// opens nothing and completes at once. While the menu is open, a press on a button of the tutorial's panel
// and the Quit keys close it and act as they do without it.
struct HVScriptCommand_hiliteMenuItem
    : HVScriptCommandImpl<HVScriptCommand_hiliteMenuItem, HVScriptCommandCancellable> {
    // The identifier of the item to frame; a final "*" makes it a prefix.
    QString itemID;
    // The identifier of the menu's title in the menu bar.
    QString menuID;
    double cornerRadius = 4;
    // Puts the message window this far right of the framed item.
    std::optional<double> attachMessageWithGap;

    void execute() override;
    // Takes the frame away; the open menu stays.
    void cancel() override;

    // The frame panel once it shows.
    static QWidget *framePanel();
    // Whether the frame is still to come (it waits for the menu to have opened).
    static bool isFramePending();
    static constexpr int frameDelayMilliseconds = 200;

    // The menu bar of the active window, else of the first shown window that has one.
    static QMenuBar *mainMenuBar();
    // The items of a menu and its submenus whose identifiers match (see itemID), in menu order, a submenu's
    // right after its own item.
    static std::vector<QAction *> menuItems(QMenu *menu, const QString &pattern);
    // The screen frame of the item with that identifier in an open menu, or of the menu title in a menu bar,
    // grown by 3 on the left and right and 5 at the top and bottom; empty when none is shown.
    static QRectF menuItemFrame(const QString &identifier);
};

namespace HVScriptCommands {

HVAnyScriptCommand hiliteToolbarItem(const QString &identifier, std::function<QWidget *()> window, bool visible,
                                     double inset = 0, double cornerRadius = 0);
HVAnyScriptCommand hiliteMenuItem(const QString &itemID, const QString &menuID, double cornerRadius = 4,
                                  std::optional<double> attachMessageWithGap = std::nullopt);

} // namespace HVScriptCommands
