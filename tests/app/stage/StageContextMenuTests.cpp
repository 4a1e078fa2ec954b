/*
 * Checks the context menus of the stages' layers, background and foreground included: which
 * sections and items they hold, which are enabled or checked, and what the items do to the
 * document. MenuStage builds a slide with two overlapping layers, and its menuFor finds the
 * layer's renderer, makes the context gesture for it and passes it a right press, so a test gets
 * the menu without showing it. The tests then look up items by title path, trigger them and read
 * the model and the undo stack. The fixture empties that stack last.
 */
#include "PasteboardFixtures.h"
#include "PlaybackFixtures.h"

#include "importviews/SVMediaFileCommands.h"
#include "importviews/SVMediaFileInfoView.h"
#include "menu/SVMacMainMenu.h"
#include "stage/SVMacAuthoringStageContainerViewController.h"
#include "stage/SVMacAuthoringStageView.h"
#include "stage/SVMacAuthoringStageViewController.h"
#include "stage/SVMacStageGesture.h"
#include "stage/SVMacStageMenu.h"
#include "window/SVMacDocumentWindowController.h"

#include "SVMaskPresets.h"

#include "controllers/SVVisualObjectsController.h"
#include "editingrenderers/SVAuthoringBackgroundLayerRenderer.h"
#include "editingrenderers/SVAuthoringForegroundLayerRenderer.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/ChildObjects.h"
#include "platform/foundation/UndoManager.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using playbackfixtures::WindowShow;
using Stage = SVMacAuthoringStageViewController;
using MenuPointer = std::unique_ptr<QMenu>;

// A photo covering the stage below a quarter-size layer at x 500 (a photo unless the test gives another
// kind), on a 1088 x 668 view; the top layer is selected.
struct MenuStage {
    // Members are made in this order and destroyed in reverse, so the clipboard guard spans the
    // whole life of the document, and show exists before the members that are read from it.
    pasteboardfixtures::ClipboardGuard clipboard;
    WindowShow show{1};
    std::shared_ptr<Stage> stage = show.document->windowController()->leftStageViewController();
    std::shared_ptr<Stage> finishStage = show.document->windowController()->rightStageViewController();
    std::shared_ptr<SVMacAuthoringStageContainerViewController> container =
        show.document->windowController()->authoringStageContainerViewController();
    std::shared_ptr<SVSlideObject> slide = show.controller().slideObjects()[0];
    std::shared_ptr<SVVisualObject> bottom = slide->visualObjects().front();
    std::shared_ptr<SVVisualObject> top;

    // A null layer stands for the default photo. The image is 1920 x 1080, so at zoom 0.25 and x
    // 500 it covers 260 to 740 across and -135 to 135 down, around a stage origin in the middle;
    // the points in the tests count on this. The start and finish transforms begin equal.
    explicit MenuStage(std::shared_ptr<SVImageObject> layer = nullptr)
    {
        show.controller().setPlayhead(0, false, false);
        if (!layer)
            layer = authoringfixtures::photo(*show.document, QStringLiteral("context-top.jpg"));
        layer->setImageValues(SVImageObject::ImageValues{QSizeF(1920, 1080), 0});
        layer->setStoredTransforms(
            {SVModelObject::make<SVTransform>(500.0, 0.0, 0.25), SVModelObject::make<SVTransform>(500.0, 0.0, 0.25)});
        top = layer;
        show.controller().insert(top, slide, 1);
        for (const auto &view : {stage, finishStage})
            view->view()->resize(1088, 668);
        show.selectLayers({top});
        // Insertion and selection leave the history too, so the first undo step a test finds is
        // its own.
        undo().removeAllActions();
    }
    platform::UndoManager &undo() const { return *show.document->undoManager(); }

    // The layer's own context gesture asked as a right press at the stage point asks it.
    MenuPointer menuFor(const std::shared_ptr<SVVisualObject> &layer, QPointF at, Stage *on = nullptr) const
    {
        // Without a given stage the start stage is asked. The stage's keyframe index picks the
        // transform: 0 for the start, 1 for the finish.
        Stage &view = on ? *on : *stage;
        for (const auto &entry : view.layerRenderers()) {
            if (entry.layer.lock() != layer)
                continue;
            const auto transform = layer->objectInTransformsAtIndex(view.keyframeIndex());
            const auto gesture = SVMacStageLayerGestures::layerContextMenuGesture(
                std::static_pointer_cast<Stage>(view.shared_from_this()), entry.renderer, layer, transform);
            const QPointF point = view.viewPoint(at);
            QMouseEvent press(QEvent::MouseButtonPress, point, point, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
            // Null stands for no gesture, no menu callback or a callback that offers no menu here,
            // and below for a layer this stage has no renderer for. The caller owns the returned
            // menu.
            return MenuPointer(gesture && gesture->contextMenu ? gesture->contextMenu(press) : nullptr);
        }
        return nullptr;
    }
    MenuPointer menu() const { return menuFor(top, {500, 0}); }
};

QStringList titles(const QMenu &menu)
{
    // Separators are listed as "-", so that comparing two lists checks the grouping along with the
    // titles.
    QStringList list;
    for (const QAction *action : menu.actions())
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

QMenu *submenu(QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

// "Zoom/Bigger" is the item in a submenu, "Locked" an item of the menu itself (the last one of that title).
QAction *item(QMenu &menu, const QString &path)
{
    // Exactly two parts mean a submenu and an item; anything else is looked up in the menu itself
    // by the last part. Titles that contain a slash cannot be reached this way.
    const QStringList parts = path.split(u'/');
    QMenu *holder = parts.size() == 2 ? submenu(menu, parts[0]) : &menu;
    if (!holder)
        return nullptr;
    QAction *found = nullptr;
    // There is no break, so a later item of the same title wins. Entries that open a submenu are
    // passed over, so "Mask" finds nothing and gives null.
    for (QAction *action : holder->actions())
        if (!action->menu() && action->text() == parts.back())
            found = action;
    return found;
}

TEST(StageContextMenu, TheSectionsFollowTheLayerKind)
{
    const QStringList common{"Animation", "Zoom",           "Layer",         "Mask",           "File",
                             "-",         "Edit Geometry…", "Copy Geometry", "Paste Geometry", "Sync Geometry",
                             "-",         "Cut Layer",      "Copy Layer",    "Paste Layer",    "Delete Layer",
                             "-",         "Locked"};
    const struct {
        const char *kind;
        // A null result lets MenuStage make its own photo; the other kinds hand in a layer of
        // their own.
        std::function<std::shared_ptr<SVImageObject>()> make;
        bool map;
    } cases[] = {{"photo", [] { return std::shared_ptr<SVImageObject>(); }, false},
                 {"text", [] { return SVModelObject::make<SVTextObject>(nullptr, nullptr); }, false},
                 {"map", [] { return SVModelObject::make<SVMapObject>(nullptr, nullptr); }, true}};
    for (const auto &row : cases) {
        MenuStage fixture(row.make());
        const MenuPointer menu = fixture.menu();
        ASSERT_TRUE(menu) << row.kind;
        QStringList expected = common;
        if (row.map)
            expected.prepend(QStringLiteral("Map"));
        EXPECT_EQ(titles(*menu), expected) << row.kind;
        EXPECT_TRUE(item(*menu, QStringLiteral("Layer/Find Point of Interest [AI]"))) << row.kind;
        EXPECT_EQ(titles(*submenu(*menu, QStringLiteral("Animation"))),
                  (QStringList{"Assistant…", "Enabled", "Reverse", "-", "Default", "Zoom In", "Zoom Out", "Pan"}));
        EXPECT_EQ(titles(*submenu(*menu, QStringLiteral("Zoom"))),
                  (QStringList{"Fill Stage", "Fit to Stage", "-", "Smaller", "Bigger"}));
        const QStringList mask = titles(*submenu(*menu, QStringLiteral("Mask")));
        // The 16 entries are 13 masks and 3 separators.
        EXPECT_EQ(mask.size(), 16);
        for (const QString &title : mask)
            EXPECT_TRUE(title == QLatin1String("-") || title.startsWith(u' ')) << title.toStdString();
        EXPECT_EQ(titles(*submenu(*menu, QStringLiteral("File"))).back(), QStringLiteral("Is Placeholder"));
    }
}

// The ready-made masks come from one table: the context menu and the menu bar list them alike, in its
// order and groups, the context menu's titles set off by a space before the picture.
TEST(StageContextMenu, TheMaskPresetsTableMakesTheContextMenuAndTheMenuBarAlike)
{
    MenuStage fixture;
    // Both menus are compared with lists built from the table itself, so a mask added there is
    // expected in both; only the counts, 13 here and 16 in the test above, have to be changed by
    // hand.
    QStringList expected;
    QStringList identifiers;
    for (const SVMaskPreset &preset : SVMaskPreset::all()) {
        if (preset.startsGroup)
            expected << QStringLiteral("-");
        expected << QString::fromUtf8(preset.title);
        identifiers << QString::fromLatin1(preset.identifier);
    }
    ASSERT_EQ(identifiers.size(), 13);

    const MenuPointer menu = fixture.menu();
    ASSERT_TRUE(menu);
    QStringList context = titles(*submenu(*menu, QStringLiteral("Mask")));
    for (QString &title : context) {
        if (title == QLatin1String("-"))
            continue;
        EXPECT_TRUE(title.startsWith(u' ')) << title.toStdString();
        title = title.mid(1);
    }
    EXPECT_EQ(context, expected);

    QMenu *bar = SVMacMainMenu::menu(*fixture.show.document->windowController()->window()->menuBar(),
                                     QStringLiteral("slideshow.mask"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(titles(*bar), expected);
    // The object names of the menu bar's actions are the table's identifiers, in the table's
    // order.
    QStringList barIdentifiers;
    for (const QAction *action : bar->actions())
        if (!action->isSeparator())
            barIdentifiers << action->objectName();
    EXPECT_EQ(barIdentifiers, identifiers);
}

TEST(StageContextMenu, ARightPressOnTheStagePopsUpTheMenuOfTheTopmostLayerUnderIt)
{
    MenuStage fixture;
    // With nothing selected, the selection found afterwards must come from the press. The bottom
    // photo lies under the point as well, so finding the top layer selected shows that the upper
    // one won.
    fixture.show.selectLayers({});
    const QPointF point = fixture.stage->viewPoint({500, 0});
    QMouseEvent press(QEvent::MouseButtonPress, point, point, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.stage->stageView().get(), &press);
    // The QPointer turns null when the menu is destroyed, which the last check reads after the
    // drain has let a deferred deletion run.
    QPointer<QMenu> shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(shown);
    EXPECT_EQ(titles(*shown).back(), QStringLiteral("Locked"));
    EXPECT_TRUE(fixture.show.controller().isSelected(fixture.top));
    EXPECT_FALSE(fixture.stage->stageView()->activeGesture()) << "the menu's gesture takes no press";
    shown->close();
    testsupport::drainMainQueue();
    EXPECT_FALSE(shown) << "the menu goes once closed";
}

TEST(StageContextMenu, AClickOutsideTheLayerOrItsEnabledMaskOpensNoMenu)
{
    MenuStage fixture;
    // 900 lies past the layer's right edge at 740, while 730, 120 is just inside its corner at
    // 740, 135. The second check also proves that the layer has a renderer here, so the null
    // before it means a refused press.
    EXPECT_FALSE(fixture.menuFor(fixture.top, {900, 0})) << "outside the layer";
    EXPECT_TRUE(fixture.menuFor(fixture.top, {730, 120}));
    const auto mask = fixture.top->effectMask();
    // The mask is 200 wide and centred on x 500, so it spans 400 to 600 and leaves out the point
    // 730, 120 that opened the menu before.
    mask->setWidth(200);
    mask->setHeight(200);
    mask->setMaskType(SVMaskType::rect);
    // Masks are placed in stage units: this one covers the middle of the layer.
    mask->objectInTransformsAtIndex(0)->setX(500);
    mask->setEnabled(true);
    testsupport::drainMainQueue();
    EXPECT_FALSE(fixture.menuFor(fixture.top, {730, 120})) << "inside the layer, outside its mask";
    EXPECT_TRUE(fixture.menuFor(fixture.top, {500, 0}));
}

TEST(StageContextMenu, OpeningSelectsAnUnselectedLayerAsAnUndoableStepAndKeepsASelectionOfSeveral)
{
    MenuStage fixture;
    fixture.show.selectLayers({fixture.bottom});
    fixture.undo().removeAllActions();
    // The menu made here is deleted at the end of the statement; the selection it caused stays and
    // is an undo step of its own.
    ASSERT_TRUE(fixture.menu());
    EXPECT_TRUE(fixture.show.controller().isSelected(fixture.top));
    EXPECT_FALSE(fixture.show.controller().isSelected(fixture.bottom));
    EXPECT_EQ(fixture.container->targetVisualObject(), fixture.top);
    fixture.undo().undo();
    EXPECT_TRUE(fixture.show.controller().isSelected(fixture.bottom));
    EXPECT_FALSE(fixture.show.controller().isSelected(fixture.top));

    // Both layers are selected now, and opening the menu on one of them must not narrow that down.
    // The items that arrange, cut, copy or delete a layer are off for two layers, while Locked
    // reaches both.
    fixture.show.selectLayers({fixture.top, fixture.bottom});
    const MenuPointer menu = fixture.menu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(fixture.show.controller().visualObjectsController()->selectedObjectCount(), 2);
    for (const char *arrange : {"Layer/Send to Front", "Layer/Send Forward", "Layer/Send Backward",
                                "Layer/Send to Back", "Cut Layer", "Copy Layer", "Delete Layer"})
        EXPECT_FALSE(item(*menu, QString::fromUtf8(arrange))->isEnabled()) << arrange;
    item(*menu, QStringLiteral("Layer/Locked"))->trigger();
    EXPECT_TRUE(fixture.top->locked());
    EXPECT_TRUE(fixture.bottom->locked()) << "the document's command acts on the whole selection";
}

TEST(StageContextMenu, TheFinishStageBecomesTheTargetAndItsZoomItemsChangeTheFinishTransform)
{
    MenuStage fixture;
    fixture.slide->setAnimated(true);
    ASSERT_EQ(fixture.container->targetKeyframeIndex(), 0);
    const MenuPointer menu = fixture.menuFor(fixture.top, {500, 0}, fixture.finishStage.get());
    ASSERT_TRUE(menu);
    // Opening the menu is enough to move the target to the finish stage; no item has been chosen
    // yet.
    EXPECT_EQ(fixture.container->targetKeyframeIndex(), 1);
    // One step is 0.01: the finish zoom goes from 0.25 to 0.26 and the start zoom is left alone.
    item(*menu, QStringLiteral("Zoom/Bigger"))->trigger();
    EXPECT_DOUBLE_EQ(fixture.top->objectInTransformsAtIndex(1)->zoom(), 0.26);
    EXPECT_DOUBLE_EQ(fixture.top->objectInTransformsAtIndex(0)->zoom(), 0.25);
}

TEST(StageContextMenu, SmallerStopsAtOnePercentAndBiggerHasNoLimit)
{
    // Smaller takes off 0.01 but ends at 0.01: 0.015 would give 0.005 and becomes 0.01, and 0.01
    // stays as it is. Bigger adds 0.01 at both of the sizes tried.
    const struct {
        const char *item;
        double before, after;
    } cases[] = {{"Zoom/Smaller", 0.015, 0.01},
                 {"Zoom/Smaller", 0.01, 0.01},
                 {"Zoom/Smaller", 0.5, 0.49},
                 {"Zoom/Bigger", 0.25, 0.26},
                 {"Zoom/Bigger", 40.0, 40.01}};
    for (const auto &row : cases) {
        MenuStage fixture;
        const auto transform = fixture.top->objectInTransformsAtIndex(0);
        transform->setZoom(row.before);
        fixture.undo().removeAllActions();
        const MenuPointer menu = fixture.menu();
        item(*menu, QString::fromUtf8(row.item))->trigger();
        EXPECT_NEAR(transform->zoom(), row.after, 1e-12) << row.item << " " << row.before;
    }
}

TEST(StageContextMenu, EachActionIsOneNamedStepThatUndoRestores)
{
    const struct {
        const char *item;
        const char *undoName;
        // Asked twice, after the action and after the undo, so it has to be false for a fresh
        // MenuStage. That works for Animation/Enabled because the new slide is animated, and for
        // Animation/Default because the start and finish transforms begin equal.
        std::function<bool(const MenuStage &)> changed;
    } cases[] = {
        {"Animation/Enabled", "Animation", [](const MenuStage &f) { return !f.slide->animated(); }},
        {"Animation/Default", "Animation",
         [](const MenuStage &f) {
             return f.top->objectInTransformsAtIndex(1)->values() != f.top->objectInTransformsAtIndex(0)->values();
         }},
        {"Zoom/Bigger", "Zoom", [](const MenuStage &f) { return f.top->objectInTransformsAtIndex(0)->zoom() > 0.25; }},
        {"Zoom/Fill Stage", "Zoom",
         [](const MenuStage &f) { return f.top->objectInTransformsAtIndex(0)->zoom() > 0.25; }},
        {"File/Is Placeholder", "Is Placeholder", [](const MenuStage &f) { return f.top->isPlaceholder(); }},
        {"Locked", "Locked", [](const MenuStage &f) { return f.top->locked(); }},
    };
    for (const auto &row : cases) {
        MenuStage fixture;
        const MenuPointer menu = fixture.menu();
        QAction *action = item(*menu, QString::fromUtf8(row.item));
        ASSERT_TRUE(action) << row.item;
        ASSERT_TRUE(action->isEnabled()) << row.item;
        action->trigger();
        EXPECT_TRUE(row.changed(fixture)) << row.item;
        EXPECT_EQ(fixture.undo().undoActionName(), QString::fromUtf8(row.undoName)) << row.item;
        fixture.undo().undo();
        EXPECT_FALSE(row.changed(fixture)) << row.item;
        // The history began empty and the layer was already selected, so opening the menu added no
        // step; nothing may be left after one undo.
        EXPECT_FALSE(fixture.undo().canUndo()) << row.item << ": one step";
    }
}

TEST(StageContextMenu, GetInfoShowsTheClickedLayersFileThroughTheWindowsMediaFileCommands)
{
    MenuStage fixture;
    const MenuPointer menu = fixture.menu();
    QAction *action = item(*menu, QStringLiteral("File/Get Info"));
    ASSERT_TRUE(action);
    action->trigger();
    QPointer<QWidget> panel = fixture.show.document->windowController()->mediaFileCommands()->infoWindow();
    ASSERT_TRUE(panel);
    const auto *info = platform::childOfType<SVMediaFileInfoView>(*panel);
    ASSERT_TRUE(info);
    // This is the name the fixture gave the top photo, so the panel describes the clicked layer
    // and not the one beneath.
    EXPECT_EQ(info->value(QStringLiteral("Source")), QStringLiteral("context-top.jpg"));
    delete panel.data();
}

TEST(StageContextMenu, ALockedLayerKeepsOnlyItsLockAndFileItemsEnabled)
{
    MenuStage fixture;
    fixture.top->setLocked(true);
    fixture.undo().removeAllActions();
    const MenuPointer menu = fixture.menu();
    ASSERT_TRUE(menu);
    // What stays enabled either changes nothing in the layer (Get Info, Show in File Manager, Copy
    // Geometry), acts on the slide (Animation/Enabled) or takes the lock off again.
    const struct {
        const char *item;
        bool enabled;
    } cases[] = {{"Animation/Assistant…", false},
                 {"Animation/Enabled", true},
                 {"Animation/Reverse", false},
                 {"Animation/Default", false},
                 {"Animation/Pan", false},
                 {"Zoom/Fill Stage", false},
                 {"Zoom/Bigger", false},
                 {"Layer/Scale Down", false},
                 {"Layer/Find Point of Interest [AI]", false},
                 {"Layer/Locked", true},
                 {"Locked", true},
                 {"File/Get Info", true},
                 {"File/Show in File Manager", true},
                 {"File/Replace Media File…", false},
                 {"File/Is Placeholder", false},
                 {"Edit Geometry…", false},
                 {"Copy Geometry", true}};
    for (const auto &row : cases) {
        QAction *action = item(*menu, QString::fromUtf8(row.item));
        ASSERT_TRUE(action) << row.item;
        EXPECT_EQ(action->isEnabled(), row.enabled) << row.item;
    }
    EXPECT_TRUE(item(*menu, QStringLiteral("Locked"))->isChecked());
    for (QAction *action : submenu(*menu, QStringLiteral("Mask"))->actions())
        EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();

    // The slide's lock, not the layer's, governs "Enabled"; "Reverse" needs an animated slide.
    fixture.top->setLocked(false);
    // The locks are now the other way round: the layer is open, and its slide is locked and still.
    // Default stays available, so it goes by the layer's lock.
    fixture.slide->setAnimated(false);
    fixture.slide->setLocked(true);
    const MenuPointer again = fixture.menu();
    EXPECT_FALSE(item(*again, QStringLiteral("Animation/Enabled"))->isEnabled());
    EXPECT_FALSE(item(*again, QStringLiteral("Animation/Reverse"))->isEnabled());
    EXPECT_TRUE(item(*again, QStringLiteral("Animation/Default"))->isEnabled());
}

TEST(StageContextMenu, APlaceholderOffersItsBehavioursWithOneCheckMark)
{
    MenuStage fixture;
    fixture.top->setIsPlaceholder(true);
    // The stored number is the position in the list below: 2 is Fill Stage, and choosing Fit to
    // Stage stores 1.
    fixture.top->setFileReplaceBehavior(2);
    fixture.undo().removeAllActions();
    const MenuPointer menu = fixture.menu();
    QMenu *file = submenu(*menu, QStringLiteral("File"));
    const QStringList behaviours{"Do Nothing",
                                 "Fit to Stage",
                                 "Fill Stage",
                                 "Fit to Layer (Preserving Animation)",
                                 "Fill Layer (Preserving Animation)",
                                 "Fit to Mask",
                                 "Fill Mask"};
    // The first six entries are skipped; for a placeholder, Gray Style, a heading and the
    // behaviours follow them. The heading is an ordinary item that is disabled, and the behaviours
    // are indented one level under it.
    EXPECT_EQ(titles(*file).mid(6), (QStringList{"Gray Style", "When replacing the file"} + behaviours));
    EXPECT_FALSE(item(*menu, QStringLiteral("File/When replacing the file"))->isEnabled());
    for (int raw = 0; raw < behaviours.size(); ++raw) {
        QAction *action = item(*menu, QStringLiteral("File/") + behaviours[raw]);
        EXPECT_EQ(action->isChecked(), raw == 2) << raw;
        EXPECT_EQ(action->property(SVMacStageMenu::indentationProperty).toInt(), 1);
    }
    item(*menu, QStringLiteral("File/Fit to Stage"))->trigger();
    EXPECT_EQ(fixture.top->fileReplaceBehavior(), 1);
    EXPECT_EQ(fixture.undo().undoActionName(), QStringLiteral("Placeholder Behavior"));
    fixture.undo().undo();
    EXPECT_EQ(fixture.top->fileReplaceBehavior(), 2);
}

TEST(StageContextMenu, CopyAndPasteLayerItemsAddACopyOnTop)
{
    MenuStage fixture;
    MenuPointer menu = fixture.menu();
    EXPECT_FALSE(item(*menu, QStringLiteral("Paste Layer"))->isEnabled());
    item(*menu, QStringLiteral("Copy Layer"))->trigger();
    // The menu is made again after the copy, so its Paste Layer item is judged against the
    // clipboard as it is then.
    menu = fixture.menu();
    ASSERT_TRUE(item(*menu, QStringLiteral("Paste Layer"))->isEnabled());
    item(*menu, QStringLiteral("Paste Layer"))->trigger();
    // Bottom, top and the copy make three. The list runs from back to front, so the last one is
    // the topmost, and it must be a new object, not the layer copied.
    ASSERT_EQ(fixture.slide->countOfVisualObjects(), 3);
    EXPECT_NE(fixture.slide->visualObjects().back(), fixture.top);
    EXPECT_EQ(fixture.undo().undoActionName(), QStringLiteral("Paste Layer"));
    fixture.undo().undo();
    EXPECT_EQ(fixture.slide->countOfVisualObjects(), 2);
}

TEST(StageContextMenu, BackgroundAndForegroundMenusToggleTheirOwnFlags)
{
    // The rows hold pointers to getters of SVSettings, so one loop serves both menus. otherLocked
    // belongs to the opposite layer and has to stay false when this one is locked.
    const struct {
        bool foreground;
        bool (SVSettings::*locked)() const;
        bool (SVSettings::*hidden)() const;
        bool (SVSettings::*otherLocked)() const;
    } cases[] = {{false, &SVSettings::backgroundLocked, &SVSettings::backgroundHidden, &SVSettings::foregroundLocked},
                 {true, &SVSettings::foregroundLocked, &SVSettings::foregroundHidden, &SVSettings::backgroundLocked}};
    for (const auto &row : cases) {
        MenuStage fixture;
        const auto settings = fixture.show.document->settings();
        std::shared_ptr<SVLayerRendererProtocol> renderer;
        if (row.foreground)
            renderer = std::make_shared<SVAuthoringForegroundLayerRenderer>(settings->values());
        else
            renderer = std::make_shared<SVAuthoringBackgroundLayerRenderer>(settings->values());
        // The cast to a reference throws std::bad_cast if the renderer lacks the mixin, so a wrong
        // renderer type ends the test here.
        dynamic_cast<SVAuthoringLayerRendererMixin &>(*renderer).setSettings(settings);
        fixture.container->setTargetKeyframeIndex(1);
        fixture.undo().removeAllActions();
        const auto gesture = SVMacStageLayerGestures::backgroundLayerContextMenuGesture(
            fixture.finishStage, renderer, SVModelObject::make<SVTransform>(), QSizeF(1920, 1080), row.foreground);
        ASSERT_TRUE(gesture && gesture->contextMenu);
        // The gesture gets a size of 1920 x 1080 and a default transform, so the layer ends at x
        // 960 and 1500 lies outside it.
        const QPointF outside = fixture.finishStage->viewPoint({1500, 0});
        QMouseEvent far(QEvent::MouseButtonPress, outside, outside, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        EXPECT_FALSE(MenuPointer(gesture->contextMenu(far)));

        const QPointF point = fixture.finishStage->viewPoint({0, 0});
        QMouseEvent press(QEvent::MouseButtonPress, point, point, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        const MenuPointer menu(gesture->contextMenu(press));
        ASSERT_TRUE(menu);
        EXPECT_EQ(fixture.container->targetKeyframeIndex(), 1);
        EXPECT_EQ(titles(*menu), (QStringList{"Locked", "Hidden"}));
        item(*menu, QStringLiteral("Locked"))->trigger();
        EXPECT_TRUE(((*settings).*row.locked)());
        EXPECT_FALSE(((*settings).*row.otherLocked)());
        EXPECT_EQ(fixture.undo().undoActionName(), QStringLiteral("Locked"));
        item(*menu, QStringLiteral("Hidden"))->trigger();
        EXPECT_TRUE(((*settings).*row.hidden)());
        EXPECT_EQ(fixture.undo().undoActionName(), QStringLiteral("Hidden"));
        // Two undos, as Locked and Hidden are separate steps; Hidden goes first.
        fixture.undo().undo();
        fixture.undo().undo();
        EXPECT_FALSE(((*settings).*row.locked)());
        EXPECT_FALSE(((*settings).*row.hidden)());
        // A new menu is asked for, so the check mark is read against the flags as they are after
        // the undo.
        const MenuPointer reopened(gesture->contextMenu(press));
        EXPECT_FALSE(item(*reopened, QStringLiteral("Locked"))->isChecked());
    }
}

} // namespace
