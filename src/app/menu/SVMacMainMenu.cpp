/*
 * Describes the whole menu bar as a tree of entries and turns it into Qt menus. install() shares
 * one Target among the connections it makes: a menu about to open is validated through it, and a
 * chosen item is validated again before it is performed. An entry's identifier becomes the object
 * name, by which later calls find a menu or an item in the open windows to change its shortcut or
 * to show or hide the Debug menu. itemForKeys() searches the same tree without a menu bar and
 * returns a loose action for a shortcut.
 */
#include "SVMacMainMenu.h"

#include "preferences/SVPrefs.h"
#include "slideshow/SVTransitionType.h"

#include "SVMaskPresets.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <vector>

namespace {

// Must equal the identifier of the Debug submenu in menuBarEntries(); with another value the
// lookups find nothing and the menu's visibility no longer follows the preference.
const QString debugMenuIdentifier = QStringLiteral("debug");

// One node of the menu tree, a plain description without Qt objects. The helpers below fill it by
// position, so a field added or moved here must be followed in item(), separator() and submenu().
struct Entry {
    enum class Kind { item, separator, submenu };
    Kind kind = Kind::item;
    // Becomes the action's object name. An item left without one is skipped by validation and
    // cannot be looked up.
    QString identifier;
    QString title;
    QKeySequence shortcut;
    // Kept as the action's data. Its meaning depends on the menu: a printed layout, a transition's
    // raw value, a sidebar's number or a tutorial chapter.
    int tag = 0;
    // Set as a property on the action only when it is not empty, so an item made by item() carries
    // no such property.
    QString standardAction;
    std::vector<Entry> children;
};

Entry item(const char *identifier, const char *title, QKeySequence shortcut = {}, int tag = 0)
{
    // Titles are read as UTF-8 because many contain an ellipsis; identifiers are plain ASCII.
    return Entry{Entry::Kind::item, QString::fromLatin1(identifier), QString::fromUtf8(title), shortcut, tag, {}, {}};
}

Entry standard(const char *identifier, const char *title, const char *action, QKeySequence shortcut = {})
{
    Entry entry = item(identifier, title, shortcut);
    entry.standardAction = QString::fromLatin1(action);
    return entry;
}

Entry separator()
{
    return Entry{Entry::Kind::separator, {}, {}, {}, 0, {}, {}};
}

Entry submenu(const char *identifier, const char *title, std::vector<Entry> children)
{
    return Entry{Entry::Kind::submenu, QString::fromLatin1(identifier), QString::fromUtf8(title), {}, 0, {},
                 std::move(children)};
}

// The ready-made masks, in their table's order and groups.
std::vector<Entry> maskPresetItems()
{
    std::vector<Entry> entries;
    for (const SVMaskPreset &preset : SVMaskPreset::all()) {
        // The separator goes in front of the preset that opens a group, so the groups need no end
        // mark in the table.
        if (preset.startsGroup)
            entries.push_back(separator());
        entries.push_back(item(preset.identifier, preset.title));
    }
    return entries;
}

// The items of a menu that also lists generated items keep a negative tag.
std::vector<Entry> fixed(std::vector<Entry> entries)
{
    // Replaces the tag of the entries at this level only; the children of a submenu in the list
    // would keep theirs.
    for (auto &entry : entries)
        entry.tag = SVMacMainMenu::fixedItemTag;
    return entries;
}

// Takes Qt's portable key names, as in "Ctrl+Shift+Z", for shortcuts that have no standard key or
// should not depend on one.
QKeySequence keys(const char *text)
{
    return QKeySequence(QString::fromLatin1(text));
}

std::vector<Entry> transitionEntries()
{
    std::vector<Entry> entries{item("slideshow.transition.random", "Random…", {}, SVTransitionType::random),
                               separator()};
    // The tag carries the raw value of the type, so one handler can serve the whole menu.
    // Identifier and title come from the type and are filled in after item(), which takes C
    // strings.
    for (const SVTransitionType type : SVTransitionType::allTypes()) {
        Entry entry = item("", "", {}, type.rawValue());
        entry.identifier = QStringLiteral("slideshow.transition.") + type.name();
        entry.title = type.displayName();
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Builds the whole tree anew at each call. install() and itemForKeys() both start from it, so an
// item's identifier, tag and first shortcut are the same in a menu and in a loose action. The
// order here is the order on screen, and also decides which item is found first when two have the
// same keys.
std::vector<Entry> menuBarEntries()
{
    // Tags must agree with the code that reads them. The sidebar items use 0 to 3 for images,
    // videos, audio and snippets, the raw values the media browser's controller expects, so tag 1
    // makes it show the videos; Options has 4, which is no media type.
    return {
        submenu("file", "&File",
                {item("file.new", "New Slideshow", QKeySequence::New), item("file.open", "Open…", QKeySequence::Open),
                 separator(), standard("file.close", "Close", "close", QKeySequence::Close),
                 standard("file.save", "Save", "save", QKeySequence::Save),
                 standard("file.save-as", "Save As…", "saveAs", QKeySequence::SaveAs),
                 standard("file.revert", "Revert to Saved", "revert"), separator(),
                 item("file.save-snippet", "Save as Snippet…"), separator(),
                 // The tag is the printed layout (SVMacPrintingViewController::Layout); no keys, as Ctrl+P is
                 // the stage's Pan and the scrub's poster frame.
                 item("file.print.script", "Print Script…", {}, 0),
                 item("file.print.contact-sheet", "Print Contact Sheet…", {}, 1),
                 item("file.print.shot-list", "Print Shot List…", {}, 2), separator(),
                 item("app.quit", "Quit", QKeySequence::Quit)}),
        submenu("edit", "&Edit",
                {standard("edit.undo", "Undo", "undo", QKeySequence::Undo),
                 standard("edit.redo", "Redo", "redo", keys("Ctrl+Shift+Z")), separator(),
                 standard("edit.cut", "Cut", "cut", QKeySequence::Cut),
                 standard("edit.copy", "Copy", "copy", QKeySequence::Copy),
                 standard("edit.paste", "Paste", "paste", QKeySequence::Paste),
                 item("edit.paste-on-top", "Paste on Top", keys("Ctrl+Alt+V")),
                 standard("edit.delete", "Delete", "delete", QKeySequence::Delete), separator(),
                 standard("edit.select-all", "Select All", "selectAll", QKeySequence::SelectAll),
                 standard("edit.deselect-all", "Deselect All", "deselectAll", keys("Ctrl+Shift+A")), separator(),
                 item("edit.copy-animation", "Copy Animation"), item("edit.paste-animation", "Paste Animation"),
                 item("edit.copy-geometry", "Copy Geometry"), item("edit.paste-geometry", "Paste Geometry"),
                 item("edit.sync-geometry", "Synchronize Geometry"), item("edit.edit-geometry", "Edit Geometry…"),
                 separator(), item("edit.select-counterpart-layer", "Select Counterpart Layer"),
                 item("edit.pin-layer-selection", "Pin Layer Selection"),
                 item("edit.insert.image-credits", "Insert Image Credits"), separator(),
                 standard("edit.show-fonts", "Show Fonts…", "showFontPanel", keys("Ctrl+T")),
                 standard("edit.show-colors", "Show Colors…", "showColorPanel", keys("Ctrl+Shift+C")),
                 // Ctrl+I is Get Info's; it moves to Italic while a text is edited on the stage.
                 submenu("edit.format", "Format",
                         {standard("edit.format.bold", "Bold", "bold", QKeySequence::Bold),
                          standard("edit.format.italic", "Italic", "italic")}),
                 // Qt's standard Preferences keys are the Mac's alone: Ctrl+, as desktop programs have it.
                 separator(), item("slidovia.preferences-general", "Preferences…", keys("Ctrl+,"))}),
        submenu(
            "slideshow", "&Slideshow",
            {item("slideshow.settings", "Slideshow Settings…", keys("Ctrl+Shift+,")), separator(),
             submenu("slideshow.insert", "Insert",
                     {item("slideshow.insert.images", "Images…", keys("Ctrl+Shift+I")),
                      item("slideshow.insert.videos", "Videos…"), item("slideshow.insert.text", "Text…"),
                      item("slideshow.insert.map", "Map…"), item("slideshow.insert.audio", "Audio…"), separator(),
                      item("slideshow.insert.blank-slide", "Blank Slide", keys("Ctrl+Shift+N")),
                      item("slideshow.insert.text-layer", "Text Layer", keys("Ctrl+Shift+T"))}),
             submenu("slideshow.chapter", "Chapter",
                     fixed({item("slideshow.chapter.add", "Add Chapter"),
                            item("slideshow.chapter.options", "Chapter Options…"),
                            item("slideshow.chapter.toggle", "Collapse Chapter"),
                            item("slideshow.chapter.expand-all", "Expand All Chapters"),
                            item("slideshow.chapter.collapse-all", "Collapse All Chapters")})),
             submenu("slideshow.layer", "Layer",
                     {item("slideshow.layer.send-to-front", "Bring to Front", keys("Ctrl+Shift+]")),
                      item("slideshow.layer.send-forward", "Bring Forward", keys("Ctrl+]")),
                      item("slideshow.layer.send-backward", "Send Backward", keys("Ctrl+[")),
                      item("slideshow.layer.send-to-back", "Send to Back", keys("Ctrl+Shift+[")), separator(),
                      item("slideshow.layer.move-left", "Move Left"), item("slideshow.layer.move-right", "Move Right"),
                      item("slideshow.layer.move-up", "Move Up"), item("slideshow.layer.move-down", "Move Down"),
                      separator(), item("slideshow.layer.locked", "Locked", keys("Ctrl+L")),
                      item("slideshow.layer.hidden", "Hidden"), item("slideshow.layer.mirrored", "Mirrored"),
                      item("slideshow.layer.discardable", "Discardable"),
                      item("slideshow.layer.smart-group", "Smart Group"),
                      item("slideshow.layer.pseudo3D", "Pseudo 3D")}),
             submenu("slideshow.mask", "Mask", maskPresetItems()),
             submenu("slideshow.animation", "Animation",
                     {item("slideshow.animation.toggle", "Animated"),
                      item("slideshow.animation.reverse", "Reverse Animation"), separator(),
                      item("slideshow.animation.default", "Default Animation"),
                      item("slideshow.animation.zoom-in", "Zoom In"), item("slideshow.animation.zoom-out", "Zoom Out"),
                      item("slideshow.animation.pan", "Pan")}),
             submenu("slideshow.zoom", "Zoom",
                     {item("slideshow.zoom.fill-stage", "Fill Stage"), item("slideshow.zoom.fit-stage", "Fit Stage"),
                      item("slideshow.zoom.increment", "Zoom In", QKeySequence::ZoomIn),
                      item("slideshow.zoom.decrement", "Zoom Out", QKeySequence::ZoomOut)}),
             submenu("slideshow.transition", "Transition", transitionEntries()),
             submenu("slideshow.match", "Match",
                     {item("slideshow.match.slide-durations-to-audio", "Slide Durations to Audio"),
                      item("slideshow.match.slide-durations-to-markers", "Slide Durations to Audio Markers"),
                      item("slideshow.match.audio-lifetime-to-slides", "Audio Duration to Slides")}),
             separator(), item("slideshow.animation-assistant", "Animation Assistant…"),
             item("slideshow.audiomarker-assistant", "Audio Marker Assistant…"),
             item("slideshow.map-assistant", "Map Assistant…"),
             item("slideshow.narration-assistant", "Record Narration…"),
             item("slideshow.missing-files-assistant", "Locate Missing Files…")}),
        submenu("play", "&Playback",
                {item("play.preview", "Preview", keys("Ctrl+Return")),
                 item("play.fullscreen", "Play Full Screen…", keys("Ctrl+Shift+Return")), item("play.pause", "Pause"),
                 item("play.stop", "Stop", keys("Ctrl+.")), separator(),
                 submenu("play.goto", "Go To",
                         fixed({item("play.goto.start", "First Slide", keys("Ctrl+Home")),
                                item("play.goto.prev-chapter", "Previous Chapter", keys("Ctrl+Shift+Up")),
                                item("play.goto.prev-slide", "Previous Slide", keys("Ctrl+Left")),
                                item("play.goto.succ-slide", "Next Slide", keys("Ctrl+Right")),
                                item("play.goto.succ-chapter", "Next Chapter", keys("Ctrl+Shift+Down")),
                                item("play.goto.end", "End", keys("Ctrl+End"))})),
                 submenu("play.audio", "Mute",
                         {item("play.audio.mute-videos", "Mute Videos"), item("play.audio.mute-music", "Mute Music"),
                          item("play.audio.mute-effects", "Mute Sound Effects"),
                          item("play.audio.mute-narration", "Mute Narration")}),
                 submenu("play.variants", "Playback Variant",
                         {item("play.variants.all", "All Variants"), item("play.variants.A", "Variant A"),
                          item("play.variants.B", "Variant B"), item("play.variants.C", "Variant C")})}),
        // Alt+H is Help's on every desktop: Share takes its first free letter.
        submenu("share", "Sh&are",
                {item("share.player", "Player Application…"), item("share.youtube", "Video Platform…"),
                 item("share.tv", "TV…"), item("share.iPad", "Tablet…"), item("share.iPhone", "Phone…"),
                 item("share.prores", "ProRes Movie…"), item("share.custom", "Custom Movie…")}),
        submenu("window", "&Window",
                {item("view.storyboard-view", "Storyboard", keys("Ctrl+Alt+1")),
                 item("view.timeline-view", "Timeline", keys("Ctrl+Alt+2")), separator(),
                 item("view.stage-grid-regular", "Regular Grid"), item("view.stage-grid-thirds", "Rule of Thirds"),
                 item("view.stage-grid-custom", "Custom Guides"), separator(),
                 item("view.sidebar-images", "Images", {}, 0), item("view.sidebar-videos", "Videos", {}, 1),
                 item("view.sidebar-audio", "Audio", {}, 2), item("view.sidebar-snippets", "Snippets", {}, 3),
                 item("view.sidebar-options", "Options", {}, 4), separator(),
                 item("window.media-browser", "Media Browser"), item("window.get-info", "Get Info", keys("Ctrl+I")),
                 item("window.quicklook", "Preview Media", keys("Ctrl+Y")),
                 item("window.playback-diagnostics", "Playback Diagnostics")}),
        submenu("debug", "&Debug",
                {item("debug.data-model-editor", "Data Model Editor"), item("debug.undo", "Undo Log"),
                 item("debug.log-first-responder", "Log Focus Chain"),
                 item("debug.rebuild-storyboard", "Rebuild Storyboard")}),
        submenu("connect", "&Connect",
                {item("connect.download-snippets", "Download Snippets…"),
                 item("connect.download-demos", "Download Demo Slideshows…"),
                 item("connect.download-tutorials", "Download Tutorials…")}),
        submenu(
            "help", "&Help",
            {item("help.help", "Slidovia Help", QKeySequence::HelpContents), item("help.faq", "Questions and Answers"),
             item("help.support", "Support"), item("help.forum", "Forum"), item("help.news", "News"),
             item("help.version-history", "Version History"), item("help.beta-feedback", "Beta Feedback"), separator(),
             // The getting-started tutorial: each item starts the chapter of its tag.
             submenu("help.tutorials.getting-started", "Getting Started",
                     {item("help.tutorials.getting-started-1", "1. Welcome", {}, 0),
                      item("help.tutorials.getting-started-2", "2. The User Interface", {}, 1),
                      item("help.tutorials.getting-started-3", "3. Adding Images", {}, 2),
                      item("help.tutorials.getting-started-4", "4. Preview Playback", {}, 3),
                      item("help.tutorials.getting-started-5", "5. Changing Options", {}, 4),
                      item("help.tutorials.getting-started-6", "6. Arranging Slides", {}, 5),
                      item("help.tutorials.getting-started-7", "7. Layer Animations", {}, 6),
                      item("help.tutorials.getting-started-8", "8. Audio Tracks", {}, 7),
                      item("help.tutorials.getting-started-9", "9. Using Snippets", {}, 8),
                      item("help.tutorials.getting-started-10", "10. Fullscreen Playback", {}, 9),
                      item("help.tutorials.getting-started-11", "11. Sharing the Slideshow", {}, 10)}),
             separator(), item("app.about", "About Slidovia")}),
    };
}

// The title is the text looked up, including its "&" for the access key. Changing a title in the
// tree therefore changes what is asked of the translations as well.
QString localizedTitle(const QString &title)
{
    return platform::Localization::shared().localized(title, QStringLiteral("SVMacMainMenu"),
                                                      QStringLiteral("-custom"));
}

// Tells which actions the target decides about. Separators, items marked as generated and items
// without an identifier keep the enabled state they have. The action of a submenu does count,
// because add() gives it the submenu's identifier.
bool isValidated(const QAction &action)
{
    return !action.isSeparator() && !action.property(SVMacMainMenu::generatedItemProperty).toBool() &&
           !action.objectName().isEmpty();
}

// An item as its entry names it: identifier, tag, keys and standard action.
void describe(QAction &action, const Entry &entry)
{
    // Used both for menu items and for the loose action of itemForKeys(), so that a target can
    // treat the two alike. The object name is also what setKeyEquivalent() searches for.
    action.setObjectName(entry.identifier);
    action.setData(entry.tag);
    if (!entry.shortcut.isEmpty())
        action.setShortcut(entry.shortcut);
    if (!entry.standardAction.isEmpty())
        action.setProperty(SVMacMainMenu::standardActionProperty, entry.standardAction);
}

// The first item at any depth whose keys are exactly these.
const Entry *entryForKeys(const std::vector<Entry> &entries, const QKeySequence &keys)
{
    // Goes depth first in menu order, and the first match wins. Ctrl+L passes through File and
    // Edit, enters Slideshow and ends at the Locked item of its Layer submenu. The result points
    // into the given entries, which must therefore outlive it.
    for (const Entry &entry : entries) {
        if (entry.kind == Entry::Kind::submenu) {
            if (const Entry *found = entryForKeys(entry.children, keys))
                return found;
        } else if (entry.kind == Entry::Kind::item && !entry.shortcut.isEmpty() &&
                   entry.shortcut.matches(keys) == QKeySequence::ExactMatch) {
            return &entry;
        }
    }
    return nullptr;
}

// Adds one entry and, for a submenu, everything below it. Each connection holds a copy of the
// shared pointer, so the target lives as long as some menu or action may still call it.
void add(QMenu &menu, const Entry &entry, const std::shared_ptr<SVMacMainMenu::Target> &target)
{
    switch (entry.kind) {
    case Entry::Kind::separator:
        menu.addSeparator();
        return;
    case Entry::Kind::submenu: {
        auto *child = new QMenu(localizedTitle(entry.title), &menu);
        // The identifier is set twice for two uses: on the menu, so that menu() can find it, and
        // on the menu's action, so that validating the parent menu can enable or disable the
        // submenu as a whole.
        child->setObjectName(entry.identifier);
        child->menuAction()->setObjectName(entry.identifier);
        child->menuAction()->setData(entry.tag);
        for (const auto &grandchild : entry.children)
            add(*child, grandchild, target);
        // validate() looks only at the direct actions of one menu, so each submenu needs its own
        // connection for when it opens.
        QObject::connect(child, &QMenu::aboutToShow, child,
                         [child, target] { SVMacMainMenu::validate(*child, *target); });
        menu.addMenu(child);
        return;
    }
    case Entry::Kind::item:
        break;
    }
    // The menu owns the new action, which makes it a descendant of the menu bar and lets
    // setKeyEquivalent() reach it.
    auto *action = menu.addAction(localizedTitle(entry.title));
    describe(*action, entry);
    QObject::connect(action, &QAction::triggered, action,
                     [action, target] { SVMacMainMenu::choose(*action, *target); });
}

// Keeps the titles legible on whatever background the window's theme gives the bar: the window sets its
// background colour only, so the text colour follows it here.
class LegibleMenuBar final : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    void changeEvent(QEvent *event) override
    {
        QMenuBar::changeEvent(event);
        // adjustText() sets the palette itself and so causes another event of this type; the
        // second pass finds the colours already right and stops there.
        if (event->type() == QEvent::PaletteChange)
            adjustText();
    }

public:
    void adjustText()
    {
        QPalette colours = palette();
        // Lightness runs from 0 to 255. A background of 40, 40, 40 has 40 and gets the light text;
        // white has 255 and gets the dark one.
        const bool darkBackground = colours.color(QPalette::Window).lightness() < 128;
        const QColor text = darkBackground ? QColor(230, 230, 230) : QColor(20, 20, 20);
        // Ends the cycle of palette change and event. Without this test each setPalette() would
        // lead to the next.
        if (colours.color(QPalette::WindowText) == text && colours.color(QPalette::ButtonText) == text)
            return;
        colours.setColor(QPalette::WindowText, text);
        colours.setColor(QPalette::ButtonText, text);
        setPalette(colours);
    }
};

} // namespace

QMenuBar *SVMacMainMenu::makeMenuBar(QWidget *parent)
{
    auto *bar = new LegibleMenuBar(parent);
    // Gives the bar its first text colour; later ones come through changeEvent(). The parent owns
    // the bar, so a caller that passes null has to delete it.
    bar->adjustText();
    return bar;
}

// Fills the bar from the tree and connects every menu and item to the target. The preference is
// watched through one static subscription, made at the first call and shared by all windows. It
// reads the preference in a block on the main queue, after the notification has returned, and then
// updates the bars of every window.
void SVMacMainMenu::install(QMenuBar &menuBar, Target target)
{
    menuBar.clear();
    // The target moves into one shared object, so all menus of this bar call the same functions
    // and the caller need not keep anything.
    auto shared = std::make_shared<Target>(std::move(target));
    for (const auto &entry : menuBarEntries()) {
        auto *menu = new QMenu(localizedTitle(entry.title), &menuBar);
        menu->setObjectName(entry.identifier);
        menu->menuAction()->setObjectName(entry.identifier);
        for (const auto &child : entry.children)
            add(*menu, child, shared);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, shared] { validate(*menu, *shared); });
        menuBar.addMenu(menu);
    }
    // A menu bar shows a menu by way of its action, so hiding the action takes Debug off the bar
    // while the menu itself stays there to be found and shown later.
    if (QMenu *debug = SVMacMainMenu::menu(menuBar, debugMenuIdentifier))
        debug->menuAction()->setVisible(SVPrefs::shared().showDebugMenu());
    // The Debug menu is for developers and support: every window's follows its preference.
    static const platform::Cancellable followsPreference = SVPrefs::shared().objectWillChange().sink(
        [] { platform::DispatchQueue::main().async([] { setDebugMenuShown(SVPrefs::shared().showDebugMenu()); }); });
}

// Finds the item for a shortcut where no menu bar is at hand. The action returned belongs to the
// caller and has no connections, so triggering it does nothing by itself; it carries identifier,
// tag and standard action for the caller to act on. The search covers the tree, not the installed
// bars, so shortcuts set through setKeyEquivalent() play no part.
std::unique_ptr<QAction> SVMacMainMenu::itemForKeys(const QKeySequence &keys)
{
    if (keys.isEmpty())
        return nullptr;
    // Held in a local because the entry found points into it and is still read when the action is
    // described.
    const std::vector<Entry> entries = menuBarEntries();
    const Entry *entry = entryForKeys(entries, keys);
    if (!entry)
        return nullptr;
    auto item = std::make_unique<QAction>(localizedTitle(entry->title));
    describe(*item, *entry);
    return item;
}

void SVMacMainMenu::setDebugMenuShown(bool shown)
{
    // Goes through the menu bars below every top-level widget, so windows that are hidden at the
    // moment are updated too. A bar without a Debug menu is passed over.
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QMenuBar *menuBar : window->findChildren<QMenuBar *>())
            if (QMenu *debug = menu(*menuBar, debugMenuIdentifier))
                debug->menuAction()->setVisible(shown);
}

bool SVMacMainMenu::isDebugMenuShown(const QMenuBar &menuBar)
{
    const QMenu *debug = menu(menuBar, debugMenuIdentifier);
    // Asks whether the menu is offered on the bar, not whether it is open; a bar without the menu
    // answers false.
    return debug && debug->menuAction()->isVisible();
}

// Runs each time a menu is about to open and sets the state of its direct items. With no validate
// function in the target, all items it decides about are disabled.
void SVMacMainMenu::validate(QMenu &menu, const Target &target)
{
    // Comes before the loop because the target may add or remove items here; reading the actions
    // first would miss the new ones.
    if (target.menuNeedsUpdate)
        target.menuNeedsUpdate(menu);
    for (auto *action : menu.actions()) {
        if (!isValidated(*action))
            continue;
        action->setEnabled(target.validate && target.validate(*action));
    }
    // Shortcuts fire only on enabled items; choosing validates again, so the menu may leave them enabled.
    QObject::connect(
        &menu, &QMenu::aboutToHide, &menu,
        [&menu] {
            // The connection is made anew at each opening and ends after one call, so handlers do
            // not pile up. Actions that open a submenu are left as validated, since they have no
            // shortcut that needs them enabled.
            for (auto *action : menu.actions()) {
                if (isValidated(*action) && !action->menu())
                    action->setEnabled(true);
            }
        },
        Qt::SingleShotConnection);
}

// The way both for a click and for a shortcut. A shortcut can arrive without the menu having been
// opened, so the enabled state may be out of date and the target is asked again. Without a
// validate function nothing is performed.
void SVMacMainMenu::choose(QAction &item, const Target &target)
{
    if (!target.validate || !target.validate(item))
        return;
    if (target.perform)
        target.perform(item);
}

QMenu *SVMacMainMenu::menu(const QMenuBar &menuBar, const QString &identifier)
{
    // Searches at every depth, so "slideshow.layer" is found as well as "file". Asking for a QMenu
    // passes over the menu's action, which has the same name. The result is null when there is no
    // such menu.
    return menuBar.findChild<QMenu *>(identifier);
}

void SVMacMainMenu::setKeyEquivalent(const QString &identifier, const QKeySequence &keys)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QMenuBar *menuBar : window->findChildren<QMenuBar *>())
            for (QAction *item : menuBar->findChildren<QAction *>(identifier))
                item->setShortcut(keys);
}
