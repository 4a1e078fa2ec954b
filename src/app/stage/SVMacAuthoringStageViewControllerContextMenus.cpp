// The sections of a layer's context menu and the toggles of the background and foreground menus.

#include "SVMacAuthoringStageContainerViewController.h"
#include "SVMacAuthoringStageViewController.h"
#include "SVMacStageMenu.h"
#include "SVStageMenuItemHandlers.h"

#include "importviews/SVMediaFileCommands.h"
#include "optionsviews/SVMacEffectMaskButton.h"
#include "pane/SVPaneContext.h"
#include "preferences/SVPrefs.h"

#include "SVAppearance.h"
#include "SVAuthoringDocument.h"
#include "SVSlideshowEditingCommands.h"
#include "animation/SVSlideshowAnimationController.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <algorithm>
#include <set>

namespace {

using State = HVMenuItemHandler::State;
using Item = SVMacStageMenu::Item;

// Table for the titles looked up through menuText, which serve both as menu items and as undo step
// names. The mask, file and cut/copy/paste sections name tables of their own, so a key moved
// between sections has to move between tables too.
const QString menuTable = QStringLiteral("SVMacGesture+ContextMenu");

QString menuText(const QString &key)
{
    return platform::localized(key, menuTable);
}

State state(bool on)
{
    return on ? State::on : State::off;
}

// On when the flag holds for every object, off when for none (or there are none), mixed otherwise.
template <typename Object, typename Flag>
State sharedState(const std::vector<std::shared_ptr<Object>> &objects, Flag flag)
{
    // The zero test has to come first: for an empty list the count and the size are both 0, and
    // testing the size first would report on. With three objects of which two have the flag, the
    // count is 2, neither 0 nor 3, so the result is mixed.
    const auto count = std::count_if(objects.begin(), objects.end(), [&](const auto &each) { return flag(*each); });
    return count == 0 ? State::off : count == qsizetype(objects.size()) ? State::on : State::mixed;
}

// False for an empty list, so items enabled by this are greyed out when there is nothing to act
// on.
bool anyUnlocked(const std::vector<std::shared_ptr<SVVisualObject>> &layers)
{
    return std::any_of(layers.begin(), layers.end(), [](const auto &each) { return !each->locked(); });
}

// By default Qt swaps two modifiers on macOS: ControlModifier is the Command key there and
// MetaModifier the Control key. Read the shortcuts below with that in mind.
QKeySequence key(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return QKeySequence(QKeyCombination(modifiers, key));
}

// A change of the model as one undo step under the name; the context's document may be gone, when the change
// is still made but no step is named.
std::function<void()> namedStep(const SVPaneContext &context, const QString &name, std::function<void()> change)
{
    // The context and the change are copied into the closure, because it runs when the item is
    // triggered, long after the menu was built. The document is looked up at that moment, not when
    // the closure is made.
    return [context, name, change = std::move(change)] {
        // Declared before the group, and so destroyed after it: the document that owns the undo
        // manager is still held while the group closes.
        const auto owner = context.lockedDocument();
        platform::UndoGroupGuard group(owner ? owner->undoManager() : nullptr, name);
        change();
    };
}

// The layer commands of the context's document, which is there.
SVLayerCommands layerCommands(const SVPaneContext &context)
{
    // Callers must have checked lockedDocument() first, since the result is dereferenced untested.
    // The lock taken here ends with the return, so something else has to hold the document for as
    // long as the returned commands are used.
    return SVLayerCommands(*context.lockedDocument());
}

// An action with the layer commands of the document, which does nothing once the document is gone.
std::function<void()> onLayers(const SVPaneContext &context, std::function<void(SVLayerCommands &)> work)
{
    // The commands object is made anew for each trigger, so it works on the document as it is
    // then, and the lock is held until the work is done. Unlike namedStep, this opens no undo
    // group of its own.
    return [context, work = std::move(work)] {
        if (const auto owner = context.lockedDocument()) {
            SVLayerCommands commands(*owner);
            work(commands);
        }
    };
}

// An action with the window's media file commands, which does nothing without them.
std::function<void()> onMediaFiles(const SVStageWindowActions &actions, std::function<void(SVMediaFileCommands &)> work)
{
    // Keeps the function that finds the commands rather than the commands themselves, so they are
    // fetched when the item is triggered. Two things can be absent, the function and its result,
    // and the one test in the condition covers both.
    return [commandsOf = actions.mediaFileCommands, work = std::move(work)] {
        if (const auto commands = commandsOf ? commandsOf() : nullptr)
            work(*commands);
    };
}

} // namespace

// Adds nothing unless the clicked layer is a map that belongs to a document. A null layer is
// covered as well, because casting a null pointer gives null.
void SVMacAuthoringStageViewController::addMapMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &,
                                                   const std::shared_ptr<SVVisualObject> &layer,
                                                   const std::shared_ptr<SVTransform> &)
{
    const auto map = std::dynamic_pointer_cast<SVMapObject>(layer);
    if (!map || !map->document())
        return;
    QMenu *submenu = SVMacStageMenu::addSubMenu(menu, menuText(QStringLiteral("Map")));
    // The item holds the map by shared pointer, so the map lives at least as long as the closure.
    // The window may not have supplied the assistant action, hence the test before the call.
    SVMacStageMenu::addItem(
        *submenu,
        {menuText(QStringLiteral("Assistant…")), {}, State::off, true, [map, show = windowActions().showMapAssistant] {
             if (show)
                 show(map);
         }});
}

// Mixes two sets of targets: Enabled works on the target slides, the other animation items on the
// target layers. Whether those layer items are enabled depends on the lock of the clicked layer
// alone, not on the locks of all targets.
void SVMacAuthoringStageViewController::addAnimationMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                                                         const std::shared_ptr<SVVisualObject> &layer,
                                                         const std::shared_ptr<SVTransform> &,
                                                         const SVLayerMenuTargets &targets)
{
    const SVPaneContext &pane = context();
    const auto animation = pane.animationController();
    if (!animation || !slide || !layer)
        return;
    // Both the title of the submenu and the name of the undo step for each change made from it.
    const QString name = menuText(QStringLiteral("Animation"));
    const bool unlocked = !layer->locked();
    const auto &layers = targets.layers;
    const auto &slides = targets.slides;
    const State animated = sharedState(slides, [](const SVSlideObject &each) { return each.animated(); });
    // With no slides this is false, so Enabled can still be chosen to change the default for new
    // slides.
    const bool allLocked =
        !slides.empty() && sharedState(slides, [](const SVSlideObject &each) { return each.locked(); }) == State::on;
    const auto ctrlCmd = Qt::MetaModifier | Qt::ControlModifier;
    using Direction = SVSlideshowAnimationController::ZoomDirection;

    QMenu *submenu = SVMacStageMenu::addSubMenu(menu, name);
    SVMacStageMenu::addItem(*submenu, {menuText(QStringLiteral("Assistant…")),
                                       key(Qt::AltModifier | Qt::ControlModifier, Qt::Key_1), State::off, unlocked,
                                       [show = windowActions().showAnimationAssistant] {
                                           if (show)
                                               show();
                                       }});
    // Every slide takes the opposite of the value they shared when the menu was built; a mixed one animates them.
    const bool animate = animated != State::on;
    // With slides on, off, on the state is mixed and all three are switched on; when the menu is
    // built again the state is on, and the item switches all three off. With no slides the tick is
    // drawn as mixed, animate is true, the loop does nothing, and only the default can change, if
    // new slides follow.
    SVMacStageMenu::addItem(*submenu,
                            {menuText(QStringLiteral("Enabled")), key(Qt::ControlModifier, Qt::Key_K),
                             slides.empty() ? State::mixed : animated, !allLocked,
                             namedStep(pane, name, [slides, animate, newSlidesFollow = targets.newSlidesFollow] {
                                 for (const auto &each : slides)
                                     each->setAnimated(animate);
                                 if (newSlidesFollow)
                                     SVSlideObject::setDefaultAnimated(animate);
                             })});
    // Whether the layers can be reversed is asked once, while the menu is built. The closure does
    // not ask again.
    SVMacStageMenu::addItem(*submenu,
                            {menuText(QStringLiteral("Reverse")), key(Qt::ControlModifier, Qt::Key_R), State::off,
                             unlocked && animation->canReverseAnimation(layers),
                             namedStep(pane, name, [animation, layers] { animation->reverseAnimation(layers); })});
    submenu->addSeparator();
    // This and the three items below replace the animation of all target layers in one undo step,
    // since the whole list goes to the controller in a single call inside the group.
    SVMacStageMenu::addItem(
        *submenu, {menuText(QStringLiteral("Default")), key(ctrlCmd, Qt::Key_D), State::off, unlocked,
                   namedStep(pane, name, [animation, layers] { animation->applyDefaultAnimation(layers, true); })});
    SVMacStageMenu::addItem(*submenu, {menuText(QStringLiteral("Zoom In")), key(ctrlCmd, Qt::Key_I), State::off,
                                       unlocked, namedStep(pane, name, [animation, layers] {
                                           animation->applyZoomAnimation(layers, Direction::in);
                                       })});
    SVMacStageMenu::addItem(*submenu, {menuText(QStringLiteral("Zoom Out")), key(ctrlCmd, Qt::Key_O), State::off,
                                       unlocked, namedStep(pane, name, [animation, layers] {
                                           animation->applyZoomAnimation(layers, Direction::out);
                                       })});
    SVMacStageMenu::addItem(*submenu,
                            {menuText(QStringLiteral("Pan")), key(ctrlCmd, Qt::Key_P), State::off, unlocked,
                             namedStep(pane, name, [animation, layers] { animation->applyPanAnimation(layers); })});
}

// Works on the clicked layer and its transform alone, unlike the animation section, which takes
// the whole list of targets. Without a transform there is nothing to zoom, and the submenu is left
// out.
void SVMacAuthoringStageViewController::addZoomMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &,
                                                    const std::shared_ptr<SVVisualObject> &layer,
                                                    const std::shared_ptr<SVTransform> &transform)
{
    const SVPaneContext &pane = context();
    const auto animation = pane.animationController();
    if (!animation || !layer || !transform)
        return;
    const QString name = menuText(QStringLiteral("Zoom"));
    const bool unlocked = !layer->locked();
    QMenu *submenu = SVMacStageMenu::addSubMenu(menu, name);
    // The closures share ownership of the layer and the transform, so both can still be
    // dereferenced when the item is triggered.
    SVMacStageMenu::addItem(*submenu, {menuText(QStringLiteral("Fill Stage")),
                                       {},
                                       State::off,
                                       unlocked,
                                       namedStep(pane, name, [animation, layer, transform] {
                                           animation->zoomToFillStage(*layer, *transform);
                                       })});
    SVMacStageMenu::addItem(*submenu, {menuText(QStringLiteral("Fit to Stage")),
                                       {},
                                       State::off,
                                       unlocked,
                                       namedStep(pane, name, [animation, layer, transform] {
                                           animation->zoomToFitStage(*layer, *transform);
                                       })});
    submenu->addSeparator();
    // The zoom is read when the item is triggered, so the step starts from the current value. It
    // is held at 0.01 or more: 0.50 becomes 0.49, while 0.015 would become 0.005 and is raised to
    // 0.01. At 0.01 the item changes nothing more, and the zoom can't reach zero or turn negative.
    SVMacStageMenu::addItem(
        *submenu, {menuText(QStringLiteral("Smaller")), {}, State::off, unlocked, namedStep(pane, name, [transform] {
                       transform->setZoom(std::max(transform->zoom() - 0.01, 0.01));
                   })});
    // The same step upwards, 0.50 to 0.51, with no upper limit set here.
    SVMacStageMenu::addItem(
        *submenu, {menuText(QStringLiteral("Bigger")), {}, State::off, unlocked, namedStep(pane, name, [transform] {
                       transform->setZoom(transform->zoom() + 0.01);
                   })});
}

void SVMacAuthoringStageViewController::addLayerMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &,
                                                     const std::shared_ptr<SVVisualObject> &layer,
                                                     const std::shared_ptr<SVTransform> &,
                                                     const SVLayerMenuTargets &targets)
{
    // The document test must stay ahead of layerCommands below, which dereferences the document
    // without a test of its own.
    const SVPaneContext &pane = context();
    if (!pane.lockedDocument() || !layer)
        return;
    // The layer commands work on the selection, which holds the clicked layer by now.
    QMenu *submenu = SVMacStageMenu::addSubMenu(menu, menuText(QStringLiteral("Layer")));
    using Order = SVLayerCommands::Order;
    using Flag = SVLayerCommands::Flag;
    // Used just to work out states and enabling while the menu is built. The actions don't capture
    // it; each makes its own through onLayers, so this local may go when the method returns.
    const SVLayerCommands commands = layerCommands(pane);
    // The helpers capture locals by reference, which holds because they are called within this
    // method and are not stored. What is stored is the closure from onLayers, which has its own
    // copies of the context and the work.
    const auto addItem = [&](const char *title, State state, bool enabled, std::function<void(SVLayerCommands &)> run) {
        SVMacStageMenu::addItem(*submenu,
                                {menuText(QString::fromLatin1(title)), {}, state, enabled, onLayers(pane, run)});
    };
    const auto addOrder = [&](const char *title, Order order) {
        addItem(title, State::off, commands.canSend(order), [order](SVLayerCommands &c) { c.send(order); });
    };
    // Locked stays enabled on an all-locked selection, so that it can be unlocked.
    const auto addFlag = [&](const char *title, Flag flag) {
        addItem(title, menuState(commands.state(flag)), flag == Flag::locked || commands.canToggle(flag),
                [flag](SVLayerCommands &c) { c.toggle(flag); });
    };
    addOrder("Send to Front", Order::toFront);
    addOrder("Send Forward", Order::forward);
    addOrder("Send Backward", Order::backward);
    addOrder("Send to Back", Order::toBack);
    submenu->addSeparator();
    addFlag("Locked", Flag::locked);
    addFlag("Hidden", Flag::hidden);
    addFlag("Mirrored", Flag::mirrored);
    addFlag("Discardable", Flag::discardable);
    // The preference is read each time the menu is built, so a change shows the next time this
    // section is added.
    if (SVPrefs::shared().showPseudo3D())
        addFlag("Pseudo 3D Stack", Flag::pseudo3DLayer);
    submenu->addSeparator();
    const auto editing = pane.editingCommands();
    const auto animation = pane.animationController();
    const bool unlocked = !layer->locked();
    const QString scaleDown = menuText(QStringLiteral("Scale Down"));
    // Only unlocked layers shown smaller than their file are worth scaling down.
    std::vector<std::shared_ptr<SVVisualObject>> oversized;
    // Collects the images among the targets whether locked or not; the lock test above applies to
    // scaling down alone.
    std::vector<std::shared_ptr<SVImageObject>> images;
    for (const auto &each : targets.layers) {
        if (!each->locked() && each->maxZoom() < 1.0)
            oversized.push_back(each);
        if (auto image = std::dynamic_pointer_cast<SVImageObject>(each))
            images.push_back(std::move(image));
    }
    // Needs the clicked layer to be unlocked as well as at least one oversized target. If the
    // clicked layer is locked, the item stays disabled even when other targets could be scaled
    // down.
    SVMacStageMenu::addItem(
        *submenu,
        {scaleDown, {}, State::off, unlocked && !oversized.empty(), namedStep(pane, scaleDown, [editing, oversized] {
             if (editing)
                 editing->resizeImageFiles(oversized, 0.8, 0.9);
         })});
    // The clicked layer decides whether the item appears, but it then works on all images among
    // the targets. With an image clicked and a map also targeted, the map is left out of the list.
    if (std::dynamic_pointer_cast<SVImageObject>(layer)) {
        const QString title = platform::localized(QStringLiteral("Find Point of Interest [AI]"), menuTable, QString(),
                                                  QStringLiteral("Context Menu Item"), QString());
        // Runs outside namedStep, so no undo group is opened here for the search.
        SVMacStageMenu::addItem(*submenu, {title, {}, State::off, unlocked, [animation, images] {
                                               if (animation)
                                                   animation->findImagePOI(images);
                                           }});
    }
}

void SVMacAuthoringStageViewController::addMaskMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &,
                                                    const std::shared_ptr<SVVisualObject> &layer,
                                                    const std::shared_ptr<SVTransform> &)
{
    const SVPaneContext &pane = context();
    if (!pane.lockedDocument() || !layer)
        return;
    // Held weakly so that a menu item does not keep the container alive. It is locked when the
    // preset is applied, and may be null by then.
    const std::weak_ptr<SVMacAuthoringStageContainerViewController> container = containerViewController();
    const QString maskTable = QStringLiteral("SVMacEffectMaskInspector");
    const bool unlocked = !layer->locked();
    // Read once for the whole submenu, so all preset pictures are drawn for the same colour
    // scheme.
    const SVAppearance::ColorScheme scheme = SVAppearance::shared().colorScheme();
    QMenu *submenu = SVMacStageMenu::addSubMenu(menu, platform::localized(QStringLiteral("Mask"), maskTable));
    for (const SVMaskPreset &preset : SVMaskPreset::all()) {
        if (preset.startsGroup)
            submenu->addSeparator();
        // The English title stands where the string table has none for the key.
        const QString title = platform::localized(preset.titleKey(), maskTable, QStringLiteral("-custom"), QString(),
                                                  QString::fromUtf8(preset.title));
        // The item is built in a variable because its picture is set separately, before it is
        // moved into the menu. The closure copies the preset, so it does not depend on the loop.
        // The pane that receives the mask is looked up on triggering, and onLayers holds the
        // document meanwhile, which keeps the raw document pointer valid.
        Item item{u' ' + title, {}, State::off, unlocked, onLayers(pane, [pane, container, preset](SVLayerCommands &c) {
                      applyMaskPreset(c, servingPane(pane.lockedDocument().get(), container.lock()).get(), preset);
                  })};
        item.image = SVMacEffectMaskButton::presetPicture(preset, scheme);
        SVMacStageMenu::addItem(*submenu, std::move(item));
    }
}

// The first items concern the media file of the clicked layer; those after the separator set
// placeholder options on all target layers.
void SVMacAuthoringStageViewController::addFileMenu(QMenu &menu, const std::shared_ptr<SVSlideObject> &,
                                                    const std::shared_ptr<SVVisualObject> &layer,
                                                    const std::shared_ptr<SVTransform> &,
                                                    const SVLayerMenuTargets &targets)
{
    const SVPaneContext &pane = context();
    if (!pane.lockedDocument() || !layer)
        return;
    const SVStageWindowActions actions = windowActions();
    const QString optionsTable = QStringLiteral("SVMacOptionsView");
    const bool unlocked = !layer->locked();
    QMenu *submenu = SVMacStageMenu::addSubMenu(menu, platform::localized(QStringLiteral("File"), optionsTable));
    // Info, Quick Look and revealing stay enabled on a locked layer because they change nothing in
    // it. Replacing the file needs it unlocked.
    SVMacStageMenu::addItem(
        *submenu,
        {platform::localized(QStringLiteral("Get Info"), optionsTable), key(Qt::ControlModifier, Qt::Key_I), State::off,
         true, onMediaFiles(actions, [layer](SVMediaFileCommands &files) { files.showInfo(layer, nullptr); })});
    SVMacStageMenu::addItem(*submenu,
                            {platform::localized(QStringLiteral("Quick Look"), optionsTable),
                             {},
                             State::off,
                             true,
                             onMediaFiles(actions, [](SVMediaFileCommands &files) { files.showQuicklookPanel(); })});
    SVMacStageMenu::addItem(
        *submenu, {platform::localized(QStringLiteral("Reveal in Finder"), optionsTable, QStringLiteral("-custom"),
                                       QString(), QStringLiteral("Show in File Manager")),
                   {},
                   State::off,
                   true,
                   onMediaFiles(actions, [layer](SVMediaFileCommands &files) { files.revealMediaFile(layer); })});
    SVMacStageMenu::addItem(
        *submenu, {platform::localized(QStringLiteral("Replace Media File…"), optionsTable),
                   {},
                   State::off,
                   unlocked,
                   onMediaFiles(actions, [layer](SVMediaFileCommands &files) { files.replaceMediaFile(layer, {}); })});
    submenu->addSeparator();
    // Each layer turns its own flag over, so layers whose flags differ stay different; the model leaves
    // locked ones alone.
    const auto &layers = targets.layers;
    // One unlocked target is enough to enable the placeholder items, even when the clicked layer
    // is itself locked.
    const bool someUnlocked = anyUnlocked(layers);
    const QString isPlaceholder = menuText(QStringLiteral("Is Placeholder"));
    const auto placeholder = [](const SVVisualObject &each) { return each.isPlaceholder(); };
    // Two unlocked layers with the flag on and off show a mixed state, and triggering turns them
    // to off and on, which is mixed again. This differs from Enabled in the animation section,
    // which gives all its slides one value.
    SVMacStageMenu::addItem(*submenu,
                            {isPlaceholder, key(Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_P),
                             sharedState(layers, placeholder), someUnlocked, namedStep(pane, isPlaceholder, [layers] {
                                 for (const auto &each : layers)
                                     each->setIsPlaceholder(!each->isPlaceholder());
                             })});
    // The remaining items make sense for placeholders alone, so they are left out when no target
    // is one. The test is made while the menu is built, so turning the flag on brings them in the
    // next time.
    if (sharedState(layers, placeholder) == State::off)
        return;
    const QString grayStyle = menuText(QStringLiteral("Gray Style"));
    SVMacStageMenu::addItem(
        *submenu, {grayStyle,
                   {},
                   sharedState(layers, [](const SVVisualObject &each) { return each.applyPlaceholderStyle(); }),
                   someUnlocked,
                   namedStep(pane, grayStyle, [layers] {
                       for (const auto &each : layers)
                           each->setApplyPlaceholderStyle(!each->applyPlaceholderStyle());
                   })});
    // A disabled item without an action, serving as a heading for the choices below it.
    SVMacStageMenu::addItem(*submenu, {menuText(QStringLiteral("When replacing the file")), {}, State::off, false, {}});
    // The position in this array is the value stored in the layer: Do Nothing is 0, Fit to Stage
    // 1, Fill Mask 6. Reordering the titles or inserting one in the middle would change the
    // meaning of values already set, so the order must agree with the model.
    const char *behaviors[] = {"Do Nothing",
                               "Fit to Stage",
                               "Fill Stage",
                               "Fit to Layer (Preserving Animation)",
                               "Fill Layer (Preserving Animation)",
                               "Fit to Mask",
                               "Fill Mask"};
    for (qint64 raw = 0; raw < qint64(std::size(behaviors)); ++raw)
        fileReplaceBehaviorMenuItem(*submenu, layers, menuText(QString::fromLatin1(behaviors[raw])), raw);
}

// Adds one choice of replacement behavior and returns its action. The choices act like radio
// buttons while the layers agree, and several show as mixed when they don't.
QAction *SVMacAuthoringStageViewController::fileReplaceBehaviorMenuItem(
    QMenu &menu, const std::vector<std::shared_ptr<SVVisualObject>> &layers, const QString &title, qint64 behavior)
{
    // A set keeps each value once, so its size tells whether the layers agree. For layers with 1,
    // 1 and 4 it holds two values: items 1 and 4 are mixed, the rest off. For 1 and 1 it holds one
    // value, and item 1 is on. With no layers every item is off and disabled.
    std::set<qint64> behaviors;
    for (const auto &each : layers)
        behaviors.insert(each->fileReplaceBehavior());
    const bool has = behaviors.count(behavior) > 0;
    const State shown = !has ? State::off : behaviors.size() == 1 ? State::on : State::mixed;
    // Choosing an item gives all layers this value instead of toggling it, so a mixed selection
    // ends up uniform and choosing the ticked item again sets the same value. The undo step has
    // the same name whichever behavior is chosen.
    return SVMacStageMenu::addItem(menu, {title,
                                          {},
                                          shown,
                                          anyUnlocked(layers),
                                          namedStep(context(), menuText(QStringLiteral("Placeholder Behavior")),
                                                    [layers, behavior] {
                                                        for (const auto &each : layers)
                                                            each->setFileReplaceBehavior(behavior);
                                                    }),
                                          1});
}

// Adds its items straight to the given menu, after a separator, rather than to a submenu. Editing,
// copying and pasting use the clicked layer's transform, while Sync Geometry goes through the
// layer commands.
void SVMacAuthoringStageViewController::addGeometryItems(QMenu &menu, const std::shared_ptr<SVSlideObject> &,
                                                         const std::shared_ptr<SVVisualObject> &layer,
                                                         const std::shared_ptr<SVTransform> &transform)
{
    const SVPaneContext &context = this->context();
    if (!context.lockedDocument() || !layer || !transform)
        return;
    // shared_from_this requires the controller to be owned by a shared pointer already. The weak
    // pointer lets the actions outlive the controller without keeping it alive.
    const std::weak_ptr<SVMacAuthoringStageViewController> weak =
        std::static_pointer_cast<SVMacAuthoringStageViewController>(shared_from_this());
    // Wraps a call on this controller so that it does nothing once the controller is gone. While
    // the work runs, the locked pointer keeps the controller alive.
    const auto onStage = [weak](std::function<void(SVMacAuthoringStageViewController &)> work) {
        return [weak, work] {
            if (const auto stage = weak.lock())
                work(*stage);
        };
    };
    menu.addSeparator();
    SVMacStageMenu::addItem(menu,
                            {menuText(QStringLiteral("Edit Geometry…")), key(Qt::AltModifier, Qt::Key_E), State::off,
                             !layer->locked(), onStage([transform](auto &stage) { stage.editGeometry(transform); })});
    // Copying leaves the layer as it is, so it is allowed on a locked one; editing above is not.
    SVMacStageMenu::addItem(menu,
                            {menuText(QStringLiteral("Copy Geometry")), key(Qt::AltModifier, Qt::Key_C), State::off,
                             true, onStage([transform](auto &stage) { stage.copyGeometry(transform); })});
    SVMacStageMenu::addItem(menu, {menuText(QStringLiteral("Paste Geometry")), key(Qt::AltModifier, Qt::Key_V),
                                   State::off, canPasteGeometry(),
                                   onStage([transform](auto &stage) { stage.pasteGeometry(transform); })});
    // State and enabling are each read through a temporary commands object, which relies on the
    // document test at the top of the method.
    SVMacStageMenu::addItem(
        menu, {menuText(QStringLiteral("Sync Geometry")),
               {},
               menuState(layerCommands(context).state(SVLayerCommands::Flag::syncGeometry)),
               layerCommands(context).canToggle(SVLayerCommands::Flag::syncGeometry),
               onLayers(context, [](SVLayerCommands &c) { c.toggle(SVLayerCommands::Flag::syncGeometry); })});
}

// Has no test for a null slide or layer: the pointers are captured as given and handed to the
// controller's own methods. Enabling is left to the matching can… methods, asked while the menu is
// built.
void SVMacAuthoringStageViewController::addCopyPasteItems(QMenu &menu, const std::shared_ptr<SVSlideObject> &slide,
                                                          const std::shared_ptr<SVVisualObject> &layer,
                                                          const std::shared_ptr<SVTransform> &)
{
    const std::weak_ptr<SVMacAuthoringStageViewController> weak =
        std::static_pointer_cast<SVMacAuthoringStageViewController>(shared_from_this());
    const auto onStage = [weak](std::function<void(SVMacAuthoringStageViewController &)> work) {
        return [weak, work] {
            if (const auto stage = weak.lock())
                work(*stage);
        };
    };
    const QString table = QStringLiteral("SVMacAuthoringStageViewController");
    menu.addSeparator();
    SVMacStageMenu::addItem(menu, {platform::localized(QStringLiteral("Cut Layer"), table),
                                   {},
                                   State::off,
                                   canCutLayer(),
                                   onStage([layer](auto &stage) { stage.cutLayer(layer); })});
    SVMacStageMenu::addItem(menu, {platform::localized(QStringLiteral("Copy Layer"), table),
                                   {},
                                   State::off,
                                   canCopyLayer(),
                                   onStage([layer](auto &stage) { stage.copyLayer(layer); })});
    // The one item here that takes the slide, since pasting adds to a slide and does not need the
    // clicked layer.
    SVMacStageMenu::addItem(menu, {platform::localized(QStringLiteral("Paste Layer"), table),
                                   {},
                                   State::off,
                                   canPasteLayer(),
                                   onStage([slide](auto &stage) { stage.pasteLayer(slide); })});
    SVMacStageMenu::addItem(menu, {platform::localized(QStringLiteral("Delete Layer"), table),
                                   {},
                                   State::off,
                                   canDeleteLayer(),
                                   onStage([layer](auto &stage) { stage.deleteLayer(layer); })});
}

// Offers the lock directly in the menu, for the clicked layer alone, whereas Locked in the Layer
// submenu goes through the layer commands.
void SVMacAuthoringStageViewController::addMiscItems(QMenu &menu, const std::shared_ptr<SVSlideObject> &,
                                                     const std::shared_ptr<SVVisualObject> &layer,
                                                     const std::shared_ptr<SVTransform> &)
{
    if (!context().lockedDocument() || !layer)
        return;
    const QString locked = menuText(QStringLiteral("Locked"));
    menu.addSeparator();
    // Enabled whatever the lock, as this is also the way to unlock. The tick shows the lock at the
    // time the menu is built, but the closure reads it again, so it flips the value current at the
    // click.
    SVMacStageMenu::addItem(menu, {locked, {}, state(layer->locked()), true, namedStep(context(), locked, [layer] {
                                       layer->setLocked(!layer->locked());
                                   })});
}

// ---- Background and foreground ----

namespace {

// Flips one flag of the settings carried in the action's data, given as a getter and setter pair.
// The name is a key of the menu's string table, not yet translated.
void toggleSetting(SVMacAuthoringStageViewController &stage, QAction *sender, bool (SVSettings::*get)() const,
                   void (SVSettings::*set)(bool), const QString &name)
{
    // The data must hold exactly a shared pointer to SVSettings. For data of another type that
    // can't be converted, QVariant gives a null pointer, so a missing sender, missing data and
    // wrong data all end in doing nothing.
    const auto settings = sender ? sender->data().value<std::shared_ptr<SVSettings>>() : nullptr;
    if (!settings)
        return;
    // Opened after the test, so a click without settings leaves no empty undo step. The group
    // stays open until the function returns, and the setter below has to run within it.
    platform::UndoGroupGuard group(stage.undoManager(), menuText(name));
    ((*settings).*set)(!((*settings).*get)());
}

} // namespace

// The four toggles below differ just in their accessor pair and step name. The getter and setter
// must belong to the same flag, or one flag would be set from the value of another.
void SVMacAuthoringStageViewController::toggleForegroundLayerLocked(QAction *sender)
{
    toggleSetting(*this, sender, &SVSettings::foregroundLocked, &SVSettings::setForegroundLocked,
                  QStringLiteral("Locked"));
}

void SVMacAuthoringStageViewController::toggleForegroundLayerHidden(QAction *sender)
{
    toggleSetting(*this, sender, &SVSettings::foregroundHidden, &SVSettings::setForegroundHidden,
                  QStringLiteral("Hidden"));
}

// Uses the same step name as the foreground toggle, so the undo title does not tell which of the
// two was locked.
void SVMacAuthoringStageViewController::toggleBackgroundLayerLocked(QAction *sender)
{
    toggleSetting(*this, sender, &SVSettings::backgroundLocked, &SVSettings::setBackgroundLocked,
                  QStringLiteral("Locked"));
}

void SVMacAuthoringStageViewController::toggleBackgroundLayerHidden(QAction *sender)
{
    toggleSetting(*this, sender, &SVSettings::backgroundHidden, &SVSettings::setBackgroundHidden,
                  QStringLiteral("Hidden"));
}
