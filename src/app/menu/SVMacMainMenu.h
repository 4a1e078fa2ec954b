#pragma once

#include <QString>
#include <functional>
#include <memory>

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QWidget;

// The program's main menu: File, Edit, Slideshow, Playback, Share, Window, Debug and Help, each item
// carrying its identifier (objectName), its tag (data) and, for the platform's standard actions, the name
// of that action. Each document window gets its own copy, bound to the window's document through a
// target: items are validated whenever their menu is about to show and again when they are chosen
// (shortcuts reach items whose menu has not been opened since their state changed).
class SVMacMainMenu {
public:
    // Items with this tag or a greater one are generated and replaced when their menu is rebuilt; fixed
    // items of menus that hold generated ones carry a negative tag.
    static constexpr int fixedItemTag = -1;
    // The property naming an item's standard action ("cut", "selectAll", "save" …); absent: the item's
    // action is the window menu table's execute().
    static constexpr const char *standardActionProperty = "svStandardAction";
    // Set on generated items (the chapters): they carry their own action and are not validated.
    static constexpr const char *generatedItemProperty = "svGeneratedItem";

    struct Target {
        std::function<bool(QAction &item)> validate;
        // Runs the item's action (its standard action, or the menu table's).
        std::function<void(QAction &item)> perform;
        // Before a menu shows: its generated items can be rebuilt.
        std::function<void(QMenu &menu)> menuNeedsUpdate;
    };

    // A menu bar whose titles stay legible on the window's themed background.
    static QMenuBar *makeMenuBar(QWidget *parent = nullptr);
    // Fills the menu bar (emptied first) and binds it to the target.
    static void install(QMenuBar &menuBar, Target target);
    // Validates every item of the menu; used when the menu is about to show.
    static void validate(QMenu &menu, const Target &target);
    // Runs a chosen item: validated again first, so a stale item does nothing.
    static void choose(QAction &item, const Target &target);
    // The menu of the menu bar (at any depth) with the identifier; null when there is none.
    static QMenu *menu(const QMenuBar &menuBar, const QString &identifier);
    // Shows or hides the Debug menu in every window's menu bar. Menu bars show it while the preference
    // "showDebugMenu" is on and follow its changes on the main queue.
    static void setDebugMenuShown(bool shown);
    static bool isDebugMenuShown(const QMenuBar &menuBar);
    // Gives the item with the identifier, in every window's menu bar, these keys (none: no keys).
    static void setKeyEquivalent(const QString &identifier, const QKeySequence &keys);
    // The item of the menu bar whose keys these are, as the menu bar makes it (identifier, tag, keys and
    // standard action) but in no menu, for a window without a menu bar of its own to validate and run; none
    // when no item has these keys.
    static std::unique_ptr<QAction> itemForKeys(const QKeySequence &keys);
};
